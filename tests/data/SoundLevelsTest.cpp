/*
 * Checks the rules that tie the mute switch to the music and sound volumes in a DataStorage: what
 * is heard, what setting a volume as heard leaves behind, and what toggling the switch does. Tests
 * build a record through With and change it through SoundLevels. ExpectLevels then compares all
 * three fields, so a stray change to the other channel fails too.
 */
#include <gtest/gtest.h>

#include "data/SoundLevels.h"

namespace tv {
namespace {

using SoundLevels::Channel;

// Filled by position, so the order of the fields matters: {true, 60, 30} is muted, music 60, sound
// 30.
struct Levels {
    bool muted;
    int music;
    int sound;
};

DataStorage With(Levels l) {
    DataStorage s;
    s.MuteMusic = l.muted;
    s.m_MusicVolume = l.music;
    s.m_SoundVolume = l.sound;
    return s;
}

void ExpectLevels(const DataStorage& s, Levels want) {
    EXPECT_EQ(s.MuteMusic, want.muted);
    EXPECT_EQ(s.m_MusicVolume, want.music);
    EXPECT_EQ(s.m_SoundVolume, want.sound);
}

TEST(SoundLevels, WhatIsHeardIsZeroWhileMuted) {
    DataStorage s = With({false, 60, 30});
    EXPECT_EQ(SoundLevels::Heard(s, Channel::Music), 60);
    EXPECT_EQ(SoundLevels::Heard(s, Channel::Sound), 30);
    s.MuteMusic = true;
    EXPECT_EQ(SoundLevels::Heard(s, Channel::Music), 0);
    EXPECT_EQ(SoundLevels::Heard(s, Channel::Sound), 0);
}

// Setting a volume as the player sees it keeps the switch and the levels in agreement.
TEST(SoundLevels, SettingAVolumeKeepsTheSwitchInAgreement) {
    struct Case {
        const char* what;
        Levels before;
        Channel channel;
        int volume;
        Levels after;
    };
    // In the fourth row both channels are heard as 0 while muted. Raising music to 10 therefore
    // gives {false, 10, 0}: the stored sound level of 30 is dropped, or it would suddenly become
    // audible.
    const Case cases[] = {
        {"an ordinary change", {false, 60, 30}, Channel::Music, 40, {false, 40, 30}},
        {"one at 0 leaves the switch off", {false, 60, 30}, Channel::Sound, 0, {false, 60, 0}},
        {"the last one to 0 turns the switch on", {false, 0, 30}, Channel::Sound, 0, {true, 0, 0}},
        {"raising while muted unmutes with the other at 0, as it was shown", {true, 60, 30}, Channel::Music, 10, {false, 10, 0}},
        {"0 while muted stays muted", {true, 60, 30}, Channel::Sound, 0, {true, 0, 0}},
        {"above full is full", {false, 60, 30}, Channel::Music, 140, {false, 100, 30}},
        {"below 0 is 0", {false, 60, 30}, Channel::Music, -10, {false, 0, 30}},
    };
    for (const Case& c : cases) {
        // Names the row in a failure, which would otherwise point at the same line of ExpectLevels
        // for every case.
        SCOPED_TRACE(c.what);
        DataStorage s = With(c.before);
        SoundLevels::SetHeard(s, c.channel, c.volume);
        ExpectLevels(s, c.after);
    }
}

TEST(SoundLevels, TheHubSwitchKeepsTheLevelsForUnmuting) {
    DataStorage s = With({false, 60, 30});
    SoundLevels::ToggleMute(s);
    ExpectLevels(s, {true, 60, 30});
    SoundLevels::ToggleMute(s);
    ExpectLevels(s, {false, 60, 30});
    // Muted by turning both volumes down: unmuting must make a sound again.
    s = With({true, 0, 0});
    SoundLevels::ToggleMute(s);
    ExpectLevels(s, {false, DataStorage::kMaxVolume, DataStorage::kMaxVolume});
}

}  // namespace
}  // namespace tv
