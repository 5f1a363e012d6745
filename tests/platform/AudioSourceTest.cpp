/*
 * Runs the audio source component in a live scene and compares its own IsPlaying with the
 * mixer-wide PlayingCount, since one-shots show up in the count alone. The fixture opens the mixer
 * after the scene is set up and closes it after the scene is torn down, so sources that go away
 * with the scene still find it open. The silent-mode test is the exception and closes it at its
 * start.
 */
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"

namespace tv {
namespace {

class AudioSourceTest : public test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        ASSERT_TRUE(Audio::Init());
    }
    void TearDown() override {
        SceneFixture::TearDown();
        Audio::Shutdown();
    }
    // Loops by default, so a short clip cannot run out before a test has checked that it sounds.
    AudioSource* MakeSource(bool playOnAwake, bool loop = true) {
        GameObject* g = scene->CreateObject("speaker");
        // Added to a live object, it is already awake: play-on-awake needs a later enable.
        auto* s = g->AddComponent<AudioSource>();
        s->m_Clip = "hit";
        s->m_Loop = loop;
        s->m_PlayOnAwake = playOnAwake;
        return s;
    }
};

TEST_F(AudioSourceTest, PlaysStopsAndPlaysAgain) {
    AudioSource* s = MakeSource(false);
    Step();
    EXPECT_FALSE(s->IsPlaying());
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    s->Play();  // a restart, not a second voice
    EXPECT_EQ(Audio::PlayingCount(), 1);
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(Audio::PlayingCount(), 0);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabled) {
    GameObject* g = scene->CreateObject("speaker");
    // Inactive while the component is added and its fields are filled in, so the later
    // SetActive(true) is the enable that acts on m_PlayOnAwake.
    g->SetActive(false);
    auto* s = g->AddComponent<AudioSource>();
    s->m_Clip = "hit";
    s->m_Loop = true;
    s->m_PlayOnAwake = true;
    Step();
    EXPECT_FALSE(s->IsPlaying());
    g->SetActive(true);
    EXPECT_TRUE(s->IsPlaying());
}

TEST_F(AudioSourceTest, DestroyingOrDeactivatingTheObjectStopsItsSound) {
    struct Case { const char* what; bool destroy; };
    for (Case c : {Case{"destroy", true}, Case{"deactivate", false}}) {
        SCOPED_TRACE(c.what);
        AudioSource* s = MakeSource(false);
        Step();
        s->Play();
        ASSERT_EQ(Audio::PlayingCount(), 1);
        if (c.destroy) scene->Destroy(&s->gameObject()); else s->gameObject().SetActive(false);
        Step();
        EXPECT_EQ(Audio::PlayingCount(), 0);
        // A deactivated speaker is still in the scene; it is removed so that it does not outlive
        // its case.
        if (!c.destroy) scene->Destroy(&s->gameObject());
        Step();
    }
}

TEST_F(AudioSourceTest, OneShotsOverlapAndOutliveTheSource) {
    AudioSource* s = MakeSource(false);
    Step();
    s->m_Clip = "music_battle";  // long enough to still sound when checked
    s->PlayOneShot();
    s->PlayOneShot("music_menu");
    EXPECT_EQ(Audio::PlayingCount(), 2);
    EXPECT_FALSE(s->IsPlaying());  // one-shots are not the source's own sound
    scene->Destroy(&s->gameObject());
    Step();
    EXPECT_EQ(Audio::PlayingCount(), 2);
}

TEST_F(AudioSourceTest, SilentModeSourceDoesNothing) {
    // SetUp has already opened the mixer. TearDown calls Shutdown once more, so a second call has
    // to be harmless.
    Audio::Shutdown();  // no Init: silent
    AudioSource* s = MakeSource(true);
    Step();
    s->Play();
    EXPECT_FALSE(s->IsPlaying());
    scene->Destroy(&s->gameObject());
    Step();
}

}  // namespace
}  // namespace tv
