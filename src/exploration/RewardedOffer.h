#pragma once
// The rewarded videos the map offers, one call site per offer. On this desktop build a video
// counts as watched at once; the ads code takes these calls over on the phone.
#include <functional>

namespace tv::Offers {

// The chest video ("Tapsell_Chest"): `onReward` runs when the video has been watched.
void ChestVideo(std::function<void()> onReward);
// The bonus video inside a chest: watching it pays the chest's amount once more.
void ChestBonusVideo(std::function<void()> onReward);

}  // namespace tv::Offers
