#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Assets.h"
#include "core/Log.h"
#include "platform/audio/Audio.h"

namespace tv {
namespace {

// Captures log lines for the life of the fixture; shuts the mixer down after each test so
// every test starts from a closed, default mixer.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetSink([](Log::Level, std::string_view line, void* user) {
            static_cast<AudioTest*>(user)->lines.emplace_back(line);
        }, this);
    }
    void TearDown() override {
        Audio::Shutdown();
        Log::SetSink(nullptr, nullptr);
    }
    // Opens the test device (the dummy driver the test main selects).
    void OpenDevice() { ASSERT_TRUE(Audio::Init()) << "the dummy audio driver should open"; }
    // Forces a failing driver, as on a machine with no sound at all.
    void OpenNoDevice() {
        std::string old = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        EXPECT_FALSE(Audio::Init());
        if (old.empty()) unsetenv("SDL_AUDIODRIVER"); else setenv("SDL_AUDIODRIVER", old.c_str(), 1);
    }
    int LinesMentioning(const std::string& text) const {
        int count = 0;
        for (auto& l : lines) count += l.find(text) != std::string::npos;
        return count;
    }
    std::vector<std::string> lines;
};

TEST_F(AudioTest, SilentModeAcceptsEveryCallAndSaysSoOnce) {
    OpenNoDevice();
    EXPECT_TRUE(Audio::IsSilent());
    EXPECT_EQ(LinesMentioning("silent"), 1);
    EXPECT_FALSE(Audio::Init());  // a second Init neither retries nor logs again
    EXPECT_EQ(LinesMentioning("silent"), 1);

    SoundHandle once = Audio::PlayOneShot("pop1", 0.5f, 1.3f);
    SoundHandle loop = Audio::Play("pop1", 1, 1, true);
    EXPECT_FALSE(once.valid());
    EXPECT_FALSE(Audio::IsPlaying(loop));
    Audio::SetVolume(loop, 0.2f);
    Audio::Stop(loop);
    Audio::StopAllSounds();
    EXPECT_FALSE(Audio::Preload("pop1"));
    EXPECT_EQ(Audio::PlayingCount(), 0);

    // Music keeps its logical state, so screens that ask about it behave as with sound.
    EXPECT_TRUE(Audio::PlayMusic("music_menu", true, 0.5f));
    EXPECT_TRUE(Audio::IsMusicPlaying());
    EXPECT_EQ(Audio::CurrentMusic(), "music_menu");
    Audio::StopMusic(1.0f);
    EXPECT_FALSE(Audio::IsMusicPlaying());
    EXPECT_EQ(Audio::CurrentMusic(), "");

    Audio::SetListenerVolume(0);
    EXPECT_EQ(Audio::ListenerVolume(), 0);
    Audio::SetMusicVolume(0.3f);
    EXPECT_EQ(Audio::QueryMixer().channels, 0);
}

TEST_F(AudioTest, CallsBeforeInitAreSilentToo) {
    EXPECT_TRUE(Audio::IsSilent());
    EXPECT_FALSE(Audio::PlayOneShot("pop1").valid());
    EXPECT_TRUE(Audio::PlayMusic("music_battle"));
    Audio::StopMusic();
}

TEST_F(AudioTest, UnknownSoundIsLoggedOncePerName) {
    // Both with a device and without: a missing clip is a content error either way.
    for (bool device : {true, false}) {
        SCOPED_TRACE(device ? "device" : "silent");
        lines.clear();
        if (device) OpenDevice(); else OpenNoDevice();
        for (int i = 0; i < 3; ++i) {
            Audio::PlayOneShot("no-such-sound");
            Audio::Play("no-such-sound", 1, 1.5f, true);
            EXPECT_FALSE(Audio::PlayMusic("no-such-sound"));
        }
        Audio::PlayOneShot("another-missing-one");
        EXPECT_EQ(LinesMentioning("\"no-such-sound\""), 1);
        EXPECT_EQ(LinesMentioning("\"another-missing-one\""), 1);
        // An empty name (a source with no clip) is not an error.
        Audio::PlayOneShot("");
        EXPECT_EQ(LinesMentioning("unknown"), 2);
        Audio::Shutdown();
    }
}

TEST_F(AudioTest, ListenerVolumeScalesEffectsAndMusic) {
    OpenDevice();
    Audio::SetMusicVolume(0.5f);
    struct Case { float listener; int master; int music; };
    // Mixer volumes run 0..128; the music is its own level times the listener's.
    for (Case c : {Case{0, 0, 0}, Case{1, 128, 64}, Case{0.5f, 64, 32}, Case{-1, 0, 0}, Case{3, 128, 64}}) {
        SCOPED_TRACE(c.listener);
        Audio::SetListenerVolume(c.listener);
        EXPECT_EQ(Audio::QueryMixer().master, c.master);
        EXPECT_EQ(Audio::QueryMixer().music, c.music);
    }
}

TEST_F(AudioTest, EffectsVolumeScalesTheChannelsOnly) {
    OpenDevice();
    Audio::SetMusicVolume(1);
    struct Case { float effects; float listener; int master; int music; };
    // The channels take effects x listener; the music its own level x listener.
    for (Case c : {Case{0.5f, 1, 64, 128}, Case{0, 1, 0, 128}, Case{1, 0.5f, 64, 64}, Case{0.5f, 0, 0, 0}, Case{2, 1, 128, 128}}) {
        SCOPED_TRACE(c.effects);
        Audio::SetEffectsVolume(c.effects);
        Audio::SetListenerVolume(c.listener);
        EXPECT_EQ(Audio::QueryMixer().master, c.master);
        EXPECT_EQ(Audio::QueryMixer().music, c.music);
    }
}

TEST_F(AudioTest, MuteSetBeforeTheDeviceOpensStillApplies) {
    Audio::SetListenerVolume(0);  // the saved music switch is read before audio starts
    OpenDevice();
    EXPECT_EQ(Audio::QueryMixer().master, 0);
    ASSERT_TRUE(Audio::PlayMusic("music_menu", true, 0));
    EXPECT_EQ(Audio::QueryMixer().music, 0);
}

TEST_F(AudioTest, PitchRoundsToBuckets) {
    struct Case { float pitch; float bucket; };
    for (Case c : {Case{1, 1}, Case{1.02f, 1}, Case{1.024f, 1}, Case{1.03f, 1.05f}, Case{0.81f, 0.8f},
                   Case{1.26f, 1.25f}, Case{0, Audio::kMinPitch}, Case{-2, Audio::kMinPitch},
                   Case{10, Audio::kMaxPitch}}) {
        SCOPED_TRACE(c.pitch);
        EXPECT_NEAR(Audio::PitchBucket(c.pitch), c.bucket, 1e-5);
    }
}

TEST_F(AudioTest, PitchedCopiesAreMadeOncePerBucket) {
    OpenDevice();
    // 1 and 1.02 play the clip itself; 1.23/1.24/1.26 share 1.25; 0.8/0.81 share 0.8.
    for (float pitch : {1.0f, 1.02f, 1.23f, 1.24f, 1.26f, 0.8f, 0.81f, 0.8f})
        Audio::PlayOneShot("pop1", 1, pitch);
    EXPECT_EQ(Audio::CachedPitchCount("pop1"), 2);
    Audio::PlayOneShot("pop1", 1, 9.0f);  // clamped to the highest bucket, a third copy
    EXPECT_EQ(Audio::CachedPitchCount("pop1"), 3);
    EXPECT_EQ(Audio::CachedPitchCount("pop4"), 0);
    // A pitched copy plays like the original.
    SoundHandle h = Audio::Play("pop1", 1, 1.5f, true);
    EXPECT_TRUE(Audio::IsPlaying(h));
}

TEST_F(AudioTest, OldHandlesNeverStopANewerSoundOnTheSameChannel) {
    OpenDevice();
    SoundHandle first = Audio::Play("Coin1", 1, 1, true);
    ASSERT_TRUE(Audio::IsPlaying(first));
    Audio::Stop(first);
    EXPECT_FALSE(Audio::IsPlaying(first));
    SoundHandle second = Audio::Play("Coin1", 1, 1, true);
    ASSERT_TRUE(Audio::IsPlaying(second));
    Audio::Stop(first);
    Audio::SetVolume(first, 0);
    EXPECT_TRUE(Audio::IsPlaying(second));
    EXPECT_FALSE(Audio::IsPlaying(first));
}

TEST_F(AudioTest, OverlappingSoundsGetTheirOwnChannels) {
    OpenDevice();
    EXPECT_EQ(Audio::QueryMixer().channels, Audio::kChannels);
    std::vector<SoundHandle> playing;
    for (int i = 0; i < Audio::kChannels; ++i) playing.push_back(Audio::Play("hit", 1, 1, true));
    for (auto& h : playing) EXPECT_TRUE(Audio::IsPlaying(h));
    EXPECT_EQ(Audio::PlayingCount(), Audio::kChannels);
    // With every channel taken a new sound is dropped, not stealing one.
    EXPECT_FALSE(Audio::PlayOneShot("pop1").valid());
    Audio::StopAllSounds();
    EXPECT_EQ(Audio::PlayingCount(), 0);
}

TEST_F(AudioTest, MusicPlaysStopsAndSwitchesDuringAFade) {
    OpenDevice();
    ASSERT_TRUE(Audio::PlayMusic("music_menu", true, 0.2f));
    EXPECT_EQ(Audio::CurrentMusic(), "music_menu");
    Audio::StopMusic(2.0f);
    EXPECT_FALSE(Audio::IsMusicPlaying());  // stopped as far as the game is concerned
    // A new track while the old one still fades out starts at once.
    ASSERT_TRUE(Audio::PlayMusic("music_battle", true, 0));
    EXPECT_EQ(Audio::CurrentMusic(), "music_battle");
    Audio::StopMusic();
    EXPECT_FALSE(Audio::IsMusicPlaying());
}

TEST_F(AudioTest, EverySoundFileLoads) {
    OpenDevice();
    int count = 0;
    for (auto& entry : std::filesystem::directory_iterator(Assets::Path("sounds"))) {
        auto ext = entry.path().extension();
        if (ext != ".wav" && ext != ".ogg") continue;
        std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        EXPECT_TRUE(Audio::Preload(name));
        ++count;
    }
    EXPECT_GT(count, 0);
    EXPECT_EQ(LinesMentioning("cannot load"), 0);
}

TEST_F(AudioTest, EverySoundTheGamePlaysExists) {
    const char* names[] = {
        "Btn1", "Button8", "Click (15)", "Coin1", "FloorButton", "Intro (1)", "LevelLose", "Oriental",
        "Queue", "Special & Powerup (18)", "You Lose (6)", "You Win (1)", "You Win (5)", "beep05",
        "button32", "pop1", "pop4", "win3", "music_menu", "music_battle",
    };
    for (const char* name : names) EXPECT_TRUE(Audio::HasClip(name)) << name;
    EXPECT_FALSE(Audio::HasClip(""));
    EXPECT_FALSE(Audio::HasClip("no-such-sound"));
}

}  // namespace
}  // namespace tv
