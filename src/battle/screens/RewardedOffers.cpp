#include "battle/screens/RewardedOffers.h"

#include "ads/TapsellPlus.h"

namespace tv::RewardedOffers {

// The callers have checked the network already; a second notice would close at once anyway.
void FreeLife(const Reward& reward) { RewardedVideo::OfferOnce(Placements::kFreeLife, reward); }

void FreeCoin(const Reward& reward) { RewardedVideo::OfferOnce(Placements::kFreeCoin, reward); }

}  // namespace tv::RewardedOffers
