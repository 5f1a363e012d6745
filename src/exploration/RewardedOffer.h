#pragma once
// The rewarded videos the map offers, one call site per offer, through their placements
// ("Tapsell_Chest", "Tapsell_ChestBonus"): `onReward` runs once the video has been watched,
// or at once in a build that shows no videos.
#include <functional>

namespace tv::Offers {

// The chest video ("Tapsell_Chest").
void ChestVideo(std::function<void()> onReward);
// The bonus video inside a chest: watching it pays the chest's amount once more.
void ChestBonusVideo(std::function<void()> onReward);

}  // namespace tv::Offers
