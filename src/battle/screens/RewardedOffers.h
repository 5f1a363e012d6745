#pragma once
// The rewarded-video offers of the battle screens, one call site each. On this desktop build
// there is no video: the reward is granted at once. The ads code reroutes these calls to its
// placements ("Tapsell_FreeLife", "Tapsell_FreeCoin") and calls `reward` when one completes.
#include <functional>

namespace tv::RewardedOffers {

using Reward = std::function<void()>;

// The free life of the battle screen: one more squad heal.
void FreeLife(const Reward& reward);
// The free coins of the level-end screen.
void FreeCoin(const Reward& reward);

}  // namespace tv::RewardedOffers
