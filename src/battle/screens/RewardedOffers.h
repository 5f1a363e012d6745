#pragma once
// The rewarded-video offers of the battle screens, one call site each, through their
// placements ("Tapsell_FreeLife", "Tapsell_FreeCoin"): `reward` runs once the video has been
// watched to its end, or at once in a build that shows no videos.
#include <functional>

namespace tv::RewardedOffers {

using Reward = std::function<void()>;

// The free life of the battle screen: one more squad heal.
void FreeLife(const Reward& reward);
// The free coins of the level-end screen.
void FreeCoin(const Reward& reward);

}  // namespace tv::RewardedOffers
