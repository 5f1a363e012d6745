#pragma once
// The music and sound volumes and the hub's mute switch, kept in agreement: the switch means
// both volumes are 0. What the player hears (and the settings screen shows) is Heard(); the
// stored levels survive a mute so that unmuting gives them back.
#include "data/DataStorage.h"

namespace tv::SoundLevels {

enum class Channel { Music, Sound };

// 0..DataStorage::kMaxVolume; 0 whenever muted.
int Heard(const DataStorage& storage, Channel channel);
// Sets one volume as the player sees it. Raising one while muted unmutes with the other
// at 0 (as it was shown); both at 0 turn the switch on.
void SetHeard(DataStorage& storage, Channel channel, int volume);
// The hub's switch. Unmuting with both levels at 0 brings both back to full.
void ToggleMute(DataStorage& storage);

}  // namespace tv::SoundLevels
