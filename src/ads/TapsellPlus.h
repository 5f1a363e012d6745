#pragma once
// Rewarded-video placements. TapsellPlusControl (one for the whole process) initialises the
// SDK once and holds one TapsellVideoObject per placement, looked up by key
// ("Tapsell_FreeCoin", ...). Screens add their reward handler to a placement when they open
// and remove it when they go; RequestVideoAd shows the waiting screen, asks the SDK for a
// video (a second attempt after a failed one), shows it, and raises the reward event when
// the video has been watched to its end.
//
// Rewards go to the screen that asked: RequestVideoAd takes the handler id of the asking
// screen, and only that handler runs (every handler runs when the request names none). A
// one-shot reward may be passed instead for callers without a screen of their own.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ads/RewardedVideoSdk.h"
#include "platform/EventList.h"

namespace tv {
using ads::RewardedVideoSdk;
using ads::ShowCallbacks;

namespace Placements {
inline constexpr const char* kFreeCoin = "Tapsell_FreeCoin";
inline constexpr const char* kRewardWheel = "Tapsell_RewardWheel";
inline constexpr const char* kRandomLuckBox = "Tapsell_RandomLuckBox";
inline constexpr const char* kDailyReward = "Tapsell_DailyReward";
inline constexpr const char* kPowers = "Tapsell_Powers";
inline constexpr const char* kPowerVideo = "Tapsell_PowerVideo";
inline constexpr const char* kFreeLife = "Tapsell_FreeLife";
inline constexpr const char* kChest = "Tapsell_Chest";
inline constexpr const char* kChestBonus = "Tapsell_ChestBonus";
// Every placement the game asks for.
const std::vector<std::string>& All();
}  // namespace Placements

class TapsellVideoObject {
public:
    static constexpr int kAttempts = 2;
    static constexpr const char* kWaitingScreen = "VideoWaitingUI";
    static constexpr int kEarlyCloseText = 15;
    static constexpr int kEarlyClosePicture = 14;

    // The reward event: handlers without arguments, by id.
    using RewardEvent = EventList<>;

    std::string m_Name;  // the placement key
    std::string m_VideoZoneID;
    std::string m_VideoResponseID;
    bool m_VideoFound = false;
    bool m_AdCompleteSeen = true;
    RewardEvent OnHandleReward;

    // requester: the id its screen got from OnHandleReward.Add (0: every handler).
    void RequestVideoAd(int requester = 0);
    // For callers that keep no handler: this reward runs instead of the event's handlers.
    void RequestVideoAd(std::function<void()> oneShotReward);
    // Removes the waiting screen.
    void StopRequest();
    // Raises the reward event for the current request.
    void CallOnHandleReward();
    // A request is under way (waiting, ready or playing).
    bool Busy() const { return m_Busy; }
    int Attempts() const { return m_Attempt; }

private:
    friend class TapsellPlusControl;
    void BeginRequest(int requester, std::function<void()> oneShot);
    void Attempt();
    void HandleResponse(const std::string& responseId);
    void HandleRequestError(const std::string& message);
    void Show();
    int m_Attempt = 0;
    int m_Requester = 0;
    std::function<void()> m_OneShot;
    bool m_Busy = false;
    unsigned m_Generation = 0;  // callbacks of an abandoned request are ignored
};

class TapsellPlusControl {
public:
    static inline TapsellPlusControl* m_Current = nullptr;

    std::vector<std::unique_ptr<TapsellVideoObject>> m_VideoObjects;
    std::map<std::string, TapsellVideoObject*, std::less<>> m_VideoObjectsList;

    // The process-wide controller, made (with its placements) on first use.
    static TapsellPlusControl& Instance();
    // Replaces the SDK (the simulated one by default; tests install their own). Initialises it.
    void SetSdk(std::unique_ptr<RewardedVideoSdk> sdk);
    RewardedVideoSdk* Sdk() { return m_Sdk.get(); }
    // nullptr (and a log line) for a key that is not a placement.
    TapsellVideoObject* Find(std::string_view key);

private:
    TapsellPlusControl();
    void Initialize();
    std::unique_ptr<RewardedVideoSdk> m_Sdk;
};

// How this build pays for a rewarded video. With the setting "ads_simulate" on (the desktop
// default) the simulated SDK plays a video; with it off the reward is granted at once.
namespace RewardedVideo {
bool VideosShown();
// Tests and tools choose; nullopt-like reset with ClearOverride.
void OverrideVideosShown(bool shown);
void ClearOverride();

// The whole offer as a screen makes it: without videos grant at once; without a network the
// no-connection notice (closing after noConnectionClose seconds, 0 stays); else ask the
// placement for a video for `requester` (the screen's handler id). False when nothing was
// granted or asked.
bool Offer(std::string_view key, int requester, const std::function<void()>& grantNow, float noConnectionClose = 1);
// The same with a one-shot reward for callers without a handler of their own.
bool OfferOnce(std::string_view key, const std::function<void()>& reward, float noConnectionClose = 1);
}  // namespace RewardedVideo

// A screen's subscription to a placement, removed when it goes out of scope.
class RewardSubscription {
public:
    RewardSubscription() = default;
    RewardSubscription(std::string_view key, std::function<void()> handler);
    ~RewardSubscription();
    RewardSubscription(const RewardSubscription&) = delete;
    RewardSubscription& operator=(const RewardSubscription&) = delete;
    RewardSubscription& operator=(RewardSubscription&& o) noexcept;
    int Id() const { return m_Id; }
    TapsellVideoObject* Placement() const { return m_Placement; }
    void Reset();

private:
    TapsellVideoObject* m_Placement = nullptr;
    int m_Id = 0;
};

}  // namespace tv
