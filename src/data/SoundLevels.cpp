/*
 * Keeps two stored volumes and one mute flag consistent. Heard reports 0 under mute without
 * touching the stored levels, SetHeard writes a level and then derives the flag again from both,
 * and ToggleMute flips the flag alone unless unmuting would leave silence.
 */
#include "data/SoundLevels.h"

#include <algorithm>

namespace tv::SoundLevels {
namespace {
int& Level(DataStorage& s, Channel c) { return c == Channel::Music ? s.m_MusicVolume : s.m_SoundVolume; }
}  // namespace

int Heard(const DataStorage& storage, Channel channel) {
    if (storage.MuteMusic) return 0;
    return channel == Channel::Music ? storage.m_MusicVolume : storage.m_SoundVolume;
}

void SetHeard(DataStorage& storage, Channel channel, int volume) {
    // The kept levels are dropped even when the new volume is 0: both then stay 0, the flag goes
    // back on below, and the next ToggleMute restores full volume.
    if (storage.MuteMusic) {
        storage.m_MusicVolume = 0;
        storage.m_SoundVolume = 0;
        storage.MuteMusic = false;
    }
    Level(storage, channel) = std::clamp(volume, 0, DataStorage::kMaxVolume);
    storage.MuteMusic = storage.m_MusicVolume == 0 && storage.m_SoundVolume == 0;
}

void ToggleMute(DataStorage& storage) {
    storage.MuteMusic = !storage.MuteMusic;
    if (!storage.MuteMusic && storage.m_MusicVolume == 0 && storage.m_SoundVolume == 0) {
        storage.m_MusicVolume = DataStorage::kMaxVolume;
        storage.m_SoundVolume = DataStorage::kMaxVolume;
    }
}

}  // namespace tv::SoundLevels
