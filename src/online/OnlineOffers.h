#pragma once
// The rewarded videos that online play offers, one call per placement. Until the video
// system installs its handler (SetHandler), there is no video on this build and the reward
// is granted at once. The handler calls `reward` when a video has been watched to the end.
#include <functional>
#include <string_view>

namespace tv::OnlineOffers {

using Reward = std::function<void()>;
using Handler = std::function<void(std::string_view zone, Reward reward)>;

inline constexpr const char* kPowerVideo = "Tapsell_PowerVideo";
inline constexpr const char* kFreeCoin = "Tapsell_FreeCoin";

void Request(std::string_view zone, Reward reward);
void SetHandler(Handler handler);  // empty: back to granting at once

}  // namespace tv::OnlineOffers
