/*
 * Checks sound lookup and muting, the loading bar and scene change of the splash screen, the
 * choice of the first battle, and the rules for frame rate and canvas size. Plain rules are called
 * directly on data filled in by hand, while components are added to the fixture's empty scene and
 * stepped at 1/60 s. The connection probe and the screen size are process-wide, so the tests that
 * change them put them back.
 */
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "data/GameRecords.h"
#include "platform/Input.h"
#include "platform/SceneManager.h"
#include "platform/audio/Audio.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/RectTransform.h"
#include "ui/Sound.h"
#include "ui/Splash.h"

namespace tv::test {
namespace {

TEST(SoundGalleryTest, DuplicateNamesAreKeyedWithTheirIndex) {
    SoundGallery gallery;
    gallery.sounds = {"pop1", "Btn1", "pop1", "pop1", "Btn1"};
    gallery.BuildList();
    // A repeated name gets its position in the list added to its key: the "pop1" at index 2
    // becomes "pop12" and the "Btn1" at index 4 becomes "Btn14". Index 1 is not a "pop1", so
    // "pop11" finds nothing and gives an empty name.
    struct Case { const char* key; const char* clip; };
    const Case cases[] = {{"pop1", "pop1"}, {"Btn1", "Btn1"}, {"pop12", "pop1"}, {"pop13", "pop1"},
                          {"Btn14", "Btn1"}, {"pop11", ""}, {"Coin1", ""}};
    for (const auto& c : cases) EXPECT_EQ(gallery.Resolve(c.key), c.clip) << c.key;
    // All five entries keep a key of their own; none has overwritten another.
    EXPECT_EQ(gallery.SoundList.size(), 5u);
}

class SoundSceneTest : public SceneFixture {};

TEST_F(SoundSceneTest, PlaySoundOfAnUnknownNamePlaysNothing) {
    EXPECT_FALSE(SoundGallery::PlaySound("pop1"));  // no gallery in the scene
    auto* gallery = scene->CreateObject("sounds")->AddComponent<SoundGallery>();
    // The gallery is the main one as soon as it is added, with no frame stepped.
    EXPECT_EQ(SoundGallery::MainSoundGallery, gallery);
    EXPECT_FALSE(gallery->SoundList.empty());  // an empty list takes every clip
    EXPECT_TRUE(SoundGallery::PlaySound("pop1"));
    EXPECT_TRUE(SoundGallery::PlaySound("You Win (5)", 1.2f));
    EXPECT_FALSE(SoundGallery::PlaySound("no such sound"));
}

TEST_F(SoundSceneTest, MutedMusicSilencesEverySound) {
    GameRecords records;
    records.m_DataStorage.MuteMusic = true;
    auto* music = scene->CreateObject("music")->AddComponent<MusicPlayer>();
    music->Musics = {"music_menu"};
    Audio::SetListenerVolume(1);
    // Three frames, or 0.05 s, is too early for the mute. The next six bring the time to 0.15 s,
    // past the 0.1 s mark.
    StepSeconds(0.05f);
    EXPECT_EQ(Audio::ListenerVolume(), 1);  // applied only after 0.1 s
    StepSeconds(0.1f);
    EXPECT_EQ(Audio::ListenerVolume(), 0);
    EXPECT_FALSE(Audio::IsMusicPlaying());

    records.m_DataStorage.MuteMusic = false;
    // Called directly, it brings back the volume and the music at once, without waiting for a
    // step.
    music->HandleMute();
    EXPECT_EQ(Audio::ListenerVolume(), 1);
    EXPECT_EQ(Audio::CurrentMusic(), "music_menu");
    Audio::StopMusic();
}

class SplashTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        SceneManager::RegisterSetup("test-next", [](Scene&) {});
        splash = scene->CreateObject("splash")->AddComponent<SplashScreenControl>();
        splash->m_NextSceneName = "test-next";
        bar = scene->CreateObject("bar")->AddComponent<Image>();
        // Starts partly full, so that the emptying at the start can be seen.
        bar->m_FillAmount = 0.7f;
        splash->m_LoadingBar = bar;
        // The probe reads a member of this fixture, so TearDown must remove it before the fixture
        // is gone.
        Reachability::SetProbe([this] { return online; });
    }
    void TearDown() override {
        Reachability::SetProbe({});
        SceneFixture::TearDown();
    }
    GameRecords records;
    SplashScreenControl* splash = nullptr;
    Image* bar = nullptr;
    bool online = true;
};

TEST_F(SplashTest, WaitsForTheTransferFlagAndTheConnection) {
    StepSeconds(3);
    EXPECT_EQ(bar->m_FillAmount, 0);  // emptied at start, no transfer yet
    EXPECT_EQ(splash->aO, nullptr);

    records.m_GameplayData.m_CheckCompleteDataTransfer = true;
    // One second fills half the bar, so a full load takes two.
    StepSeconds(1);
    EXPECT_NEAR(bar->m_FillAmount, 0.5f, 0.02f);

    online = false;
    // Five seconds would be more than enough to fill the rest, so a bar still at a half shows that
    // the lost connection holds it.
    StepSeconds(5);
    EXPECT_NEAR(bar->m_FillAmount, 0.5f, 0.02f);  // stops where it is
    EXPECT_EQ(SceneManager::ActiveName(), "test-empty");

    online = true;
    // The bar goes on from 0.5 and does not start over: the missing half needs 1 s, and 0.1 s is
    // to spare.
    StepSeconds(1.1f);
    EXPECT_EQ(bar->m_FillAmount, 1);
    // A full bar is not yet a new scene; the change gets three more frames.
    Step(3);
    EXPECT_EQ(SceneManager::ActiveName(), "test-next");
}

TEST_F(SplashTest, LoadNextSceneStartsOnceAndOnlyWhenAllowed) {
    splash->AllowSceneChange = false;
    splash->LoadNextScene();
    EXPECT_EQ(splash->aO, nullptr);
    splash->AllowSceneChange = true;
    splash->LoadNextScene();
    auto first = splash->aO;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "test-next");
    // The same load object must still be there, since a second call may not start another load.
    splash->LoadNextScene();
    EXPECT_EQ(splash->aO, first);
}

TEST_F(SplashTest, MissingNextSceneFallsBack) {
    splash->m_NextSceneName = "NoSuchScene";
    splash->m_FallbackSceneName = "test-next";
    splash->LoadNextScene();
    EXPECT_EQ(splash->aO->name, "test-next");
}

TEST(FirstSceneChoiceTest, FirstRunGoesToTheTutorialLaterRunsToTheNewestLevel) {
    DataStorage storage;
    Contents contents;
    contents.m_Tutorial.m_LevelTheme = 3;
    contents.m_Levels.resize(5);
    // The themes run from 10 to 14, so the field number tells which level was picked: level 2
    // gives 12, and a last level of 9 is held to index 4 and gives 14.
    for (int i = 0; i < 5; ++i) contents.m_Levels[size_t(i)].m_LevelTheme = 10 + i;
    struct Case { bool notFirst; int last; GameModes mode; int level; int field; };
    const Case cases[] = {
        {false, 2, GameModes::Tutorial, 0, 3},
        {true, 2, GameModes::Singleplayer, 2, 12},
        {true, 9, GameModes::Singleplayer, 4, 14},  // past the last authored level: the last one
    };
    for (const auto& c : cases) {
        storage.m_NotFirstTimeInGame = c.notFirst;
        storage.m_LastLevelNum = c.last;
        GameplayData setup;
        // Starts on the other team, so the check for 0 proves that the call sets it.
        setup.m_MyTeam = 1;
        EXPECT_EQ(FirstSceneChoice::PrepareFirstBattle(storage, contents, setup), !c.notFirst);
        EXPECT_EQ(setup.m_GameMode, c.mode);
        EXPECT_EQ(setup.m_MatchMode, MatchModes::Friendly);
        EXPECT_EQ(setup.m_MyTeam, 0);
        EXPECT_EQ(setup.m_FieldNum, c.field);
        if (c.notFirst) EXPECT_EQ(setup.m_LevelNum, c.level);
    }
}

TEST(ScreenFitTest, FrameRateRoundsHalvesToEven) {
    // 60.5 goes down to 60 and 61.5 up to 62, both to the even neighbour. Rounding halves up would
    // give 61 for the first.
    struct Case { float refresh; int target; };
    for (const Case& c : {Case{59.94f, 60}, Case{60.5f, 60}, Case{61.5f, 62}, Case{119.88f, 120}, Case{90, 90}})
        EXPECT_EQ(FixFrameRate::RoundedRate(c.refresh), c.target) << c.refresh;
}

TEST_F(SoundSceneTest, CanvasIs900HighAndAsWideAsTheScreen) {
    int w = Screen::width, h = Screen::height;
    Screen::width = 2400;
    Screen::height = 1200;
    auto* fix = scene->CreateObject("canvas")->AddComponent<CanvasSizeFix>();
    // The height of 1200 is scaled to 900, a factor of 0.75, and the same factor takes the width
    // from 2400 to 1800.
    EXPECT_EQ(fix->GetComponent<RectTransform>()->m_SizeDelta, Vec2(1800, 900));
    Screen::width = w;
    Screen::height = h;
}

}  // namespace
}  // namespace tv::test
