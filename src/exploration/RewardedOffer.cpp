#include "exploration/RewardedOffer.h"

#include "platform/Log.h"

namespace tv::Offers {

void ChestVideo(std::function<void()> onReward) {
    Log::Info("Tapsell_Chest: rewarded at once on this platform");
    if (onReward) onReward();
}

void ChestBonusVideo(std::function<void()> onReward) {
    Log::Info("Tapsell_ChestBonus: rewarded at once on this platform");
    if (onReward) onReward();
}

}  // namespace tv::Offers
