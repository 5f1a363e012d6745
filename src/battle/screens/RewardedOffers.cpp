#include "battle/screens/RewardedOffers.h"

#include "platform/Log.h"

namespace tv::RewardedOffers {

void FreeLife(const Reward& reward) {
    Log::Info("Tapsell_FreeLife: no video on this platform, reward granted");
    if (reward) reward();
}

void FreeCoin(const Reward& reward) {
    Log::Info("Tapsell_FreeCoin: no video on this platform, reward granted");
    if (reward) reward();
}

}  // namespace tv::RewardedOffers
