#pragma once
// The advertising SDK as the rewarded-video wrappers use it: initialise with the app's key,
// request a rewarded video of a zone, show a response. Every callback arrives on the game's
// main loop. On Android a bridge to the real SDK implements it; on the desktop the simulated
// SDK (SimulatedAdSdk.h) plays a stand-in video.
#include <functional>
#include <string>

namespace tv::ads {

using ZoneCallback = std::function<void(const std::string& zoneId)>;
using MessageCallback = std::function<void(const std::string& message)>;

struct ShowCallbacks {
    ZoneCallback opened;
    ZoneCallback rewarded;
    ZoneCallback closed;
    MessageCallback error;
};

class RewardedVideoSdk {
public:
    virtual ~RewardedVideoSdk() = default;
    virtual void Initialize(const std::string& appKey, MessageCallback onSuccess, MessageCallback onFailure) = 0;
    virtual void RequestRewardedVideo(const std::string& zoneId,
                                      std::function<void(const std::string& responseId, const std::string& zoneId)> onResponse,
                                      MessageCallback onError) = 0;
    virtual void ShowRewardedVideo(const std::string& responseId, ShowCallbacks callbacks) = 0;
};

}  // namespace tv::ads
