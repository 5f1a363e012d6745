/*
 * Binds each map offer to its own placement and hands the reward callback on to
 * RewardedVideo::OfferOnce.
 */
#include "exploration/RewardedOffer.h"

#include "ads/TapsellPlus.h"

namespace tv::Offers {

void ChestVideo(std::function<void()> onReward) { RewardedVideo::OfferOnce(Placements::kChest, onReward); }

void ChestBonusVideo(std::function<void()> onReward) { RewardedVideo::OfferOnce(Placements::kChestBonus, onReward); }

}  // namespace tv::Offers
