/*
 * Carries a rewarded video from a screen's offer to its payment. Offer and OfferOnce check that
 * videos are on, the connection works and the placement is idle, then start a request on its
 * TapsellVideoObject. That object asks the SDK, retries failures, shows the response and pays
 * through CallOnHandleReward. TapsellPlusControl owns the placements and the SDK, and
 * RewardSubscription ties a handler to a placement for as long as the subscription lives. A
 * generation number in each placement keeps late SDK callbacks from touching a newer request.
 */
#include "ads/TapsellPlus.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "ads/SimulatedAdSdk.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "data/DataStorage.h"
#include "ui/UISystem.h"

namespace tv {

const std::vector<std::string>& Placements::All() {
    static const std::vector<std::string> all = {kFreeCoin,  kRewardWheel, kRandomLuckBox, kDailyReward, kPowers,
                                                 kPowerVideo, kFreeLife,   kChest,         kChestBonus};
    return all;
}

// ---- TapsellVideoObject ----

void TapsellVideoObject::RequestVideoAd(int requester) { BeginRequest(requester, nullptr); }

void TapsellVideoObject::RequestVideoAd(std::function<void()> oneShotReward) { BeginRequest(0, std::move(oneShotReward)); }

// Whom the reward goes to is fixed here: a one-shot function, one subscriber by its id, or, with
// requester 0 and no function, every subscriber. The waiting screen stays up until the video opens
// or the request fails.
void TapsellVideoObject::BeginRequest(int requester, std::function<void()> oneShot) {
    m_Requester = requester;
    m_OneShot = std::move(oneShot);
    UISystem::ShowUI(kWaitingScreen);
    m_Attempt = 0;
    m_Busy = true;
    // Makes callbacks of an earlier request stale, since they carry the old number.
    ++m_Generation;
    Attempt();
}

void TapsellVideoObject::StopRequest() { UISystem::RemoveUI(kWaitingScreen); }

void TapsellVideoObject::CallOnHandleReward() {
    if (m_OneShot) {
        auto reward = std::move(m_OneShot);
        // Emptied before the call, because a moved-from std::function has no defined content and
        // the reward may itself set a new one.
        m_OneShot = nullptr;
        reward();
    } else if (m_Requester != 0) {
        // The asking screen may have closed since; then nobody is paid twice instead.
        if (OnHandleReward.Has(m_Requester)) OnHandleReward.RaiseOne(m_Requester);
        else Log::Infof("{}: the screen that asked for the video is gone", m_Name);
    } else {
        OnHandleReward.Raise();
    }
}

void TapsellVideoObject::Attempt() {
    ++m_Attempt;
    RewardedVideoSdk* sdk = TapsellPlusControl::Instance().Sdk();
    if (!sdk) {
        HandleRequestError("no advertising SDK");
        return;
    }
    // Callbacks keep their own copy to compare. If a request starts as generation 4 and SetSdk
    // raises it to 5, an answer that still carries 4 is dropped.
    unsigned generation = m_Generation;
    sdk->RequestRewardedVideo(
        m_VideoZoneID,
        [this, generation](const std::string& responseId, const std::string&) {
            if (generation == m_Generation) HandleResponse(responseId);
        },
        [this, generation](const std::string& message) {
            if (generation == m_Generation) HandleRequestError(message);
        });
}

void TapsellVideoObject::HandleResponse(const std::string& responseId) {
    Log::Info("on response " + responseId);
    m_VideoFound = true;
    m_VideoResponseID = responseId;
    Show();
}

void TapsellVideoObject::HandleRequestError(const std::string& message) {
    Log::Info("Error " + message);
    // Attempt counts itself before asking, so the first try is 1 and the request is made kAttempts
    // times in total. The same count ends the recursion when there is no SDK and each try fails at
    // once.
    if (m_Attempt < kAttempts) {
        Attempt();
        return;
    }
    StopRequest();
    m_Busy = false;
}

void TapsellVideoObject::Show() {
    if (!m_VideoFound) return;
    RewardedVideoSdk* sdk = TapsellPlusControl::Instance().Sdk();
    if (!sdk) return;
    unsigned generation = m_Generation;
    auto current = [this, generation] { return generation == m_Generation; };
    ShowCallbacks callbacks;
    callbacks.opened = [this, current](const std::string& zone) {
        if (!current()) return;
        StopRequest();
        m_VideoFound = false;
        // Arms both the single reward and the early-close notice for this video.
        m_AdCompleteSeen = false;
        Log::Info("onOpenAd " + zone);
    };
    callbacks.rewarded = [this, current](const std::string& zone) {
        if (!current() || m_AdCompleteSeen) return;  // one reward per video
        // Set before paying, so a reward callback that arrives again during the handler is
        // ignored.
        m_AdCompleteSeen = true;
        CallOnHandleReward();
        Log::Info("onReward " + zone);
    };
    callbacks.closed = [this, current](const std::string& zone) {
        if (!current()) return;
        // No reward has come by the time of closing, so the viewer left early. The SDK must
        // therefore report the reward before the close: afterwards the flag is set and the
        // one-shot is gone.
        if (!m_AdCompleteSeen) {
            UISystem::ShowMessage("UIMessage_A", 1, UISystem::Message(kEarlyCloseText), UISystem::Graphic(kEarlyClosePicture));
            m_AdCompleteSeen = true;  // idle again; the notice shows once
        }
        m_OneShot = nullptr;
        m_Busy = false;
        Log::Info("onCloseAd " + zone);
    };
    // A failure to show ends the request without another attempt; only failed requests are
    // retried.
    callbacks.error = [this, current](const std::string& message) {
        if (!current()) return;
        StopRequest();
        m_VideoFound = false;
        m_Busy = false;
        Log::Info("onError " + message);
    };
    sdk->ShowRewardedVideo(m_VideoResponseID, std::move(callbacks));
}

// ---- TapsellPlusControl ----

namespace {
// Setting names are in lower case, so a key "SomeKey" is looked up as "ad_zone_somekey". The cast
// matters because tolower is undefined for negative char values.
std::string ZoneSetting(const std::string& key) {
    std::string s = "ad_zone_" + key;
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

TapsellPlusControl& TapsellPlusControl::Instance() {
    static TapsellPlusControl control;
    return control;
}

// Runs while the static in Instance() is still being built, so nothing called from here may go
// through Instance().
TapsellPlusControl::TapsellPlusControl() {
    m_Current = this;
    for (const std::string& key : Placements::All()) {
        auto placement = std::make_unique<TapsellVideoObject>();
        placement->m_Name = key;
        placement->m_VideoZoneID = Settings::Get(ZoneSetting(key));
        // A placement without a configured zone uses its own key as the zone id.
        if (placement->m_VideoZoneID.empty()) placement->m_VideoZoneID = key;
        // The map holds plain pointers for lookup by key, while m_VideoObjects owns the
        // placements.
        m_VideoObjectsList[key] = placement.get();
        m_VideoObjects.push_back(std::move(placement));
    }
    m_Sdk = std::make_unique<ads::SimulatedAdSdk>();
    Initialize();
}

// Returns every placement to idle. Answers the old SDK has already posted can still arrive, and
// the raised generation makes them harmless. A null SDK is accepted: requests then fail with "no
// advertising SDK".
void TapsellPlusControl::SetSdk(std::unique_ptr<RewardedVideoSdk> sdk) {
    m_Sdk = std::move(sdk);
    for (auto& p : m_VideoObjects) {
        ++p->m_Generation;
        p->m_Busy = false;
        p->m_VideoFound = false;
        p->m_AdCompleteSeen = true;
        p->m_OneShot = nullptr;
    }
    Initialize();
}

void TapsellPlusControl::Initialize() {
    if (!m_Sdk) return;
    m_Sdk->Initialize(
        Settings::Get("ad_key"), [](const std::string& network) { Log::Info("Tapsell initialised: " + network); },
        [](const std::string& error) { Log::Info("Tapsell initialisation failed: " + error); });
}

TapsellVideoObject* TapsellPlusControl::Find(std::string_view key) {
    auto it = m_VideoObjectsList.find(key);
    if (it != m_VideoObjectsList.end()) return it->second;
    Log::Infof("No rewarded-video placement {}", key);
    return nullptr;
}

// ---- RewardedVideo ----

namespace RewardedVideo {
namespace {
std::optional<bool> g_Override;

bool SettingOn(const std::string& value) {
    std::string v;
    for (char c : value) v += char(std::tolower(static_cast<unsigned char>(c)));
    return v == "1" || v == "true" || v == "on" || v == "yes";
}

// Returns true only with an idle placement ready for a request. With videos off it grants the
// reward on the spot and returns false, so callers have to tell that case from a refusal.
bool Prepare(std::string_view key, const std::function<void()>& grantNow, float noConnectionClose,
             TapsellVideoObject*& placement) {
    placement = nullptr;
    if (!VideosShown()) {
        Log::Infof("{}: videos are off in this build, reward granted", key);
        if (grantNow) grantNow();
        return false;
    }
    if (!DataStorage::CheckInternet()) {
        UISystem::ShowNoConnection(noConnectionClose);
        return false;
    }
    placement = TapsellPlusControl::Instance().Find(key);
    if (placement && placement->Busy()) {
        Log::Infof("{}: a video is already on its way", key);
        placement = nullptr;
    }
    return placement != nullptr;
}
}  // namespace

// An override wins over the setting until ClearOverride, whether it says true or false.
bool VideosShown() {
    if (g_Override) return *g_Override;
    return SettingOn(Settings::Get("ads_simulate", "0"));
}
void OverrideVideosShown(bool shown) { g_Override = shown; }
void ClearOverride() { g_Override.reset(); }

bool Offer(std::string_view key, int requester, const std::function<void()>& grantNow, float noConnectionClose) {
    TapsellVideoObject* placement = nullptr;
    // True here means the videos are off and the reward was already handled; no connection, an
    // unknown key or a busy placement gives false.
    if (!Prepare(key, grantNow, noConnectionClose, placement)) return !VideosShown();
    placement->RequestVideoAd(requester);
    return true;
}

bool OfferOnce(std::string_view key, const std::function<void()>& reward, float noConnectionClose) {
    TapsellVideoObject* placement = nullptr;
    if (!Prepare(key, reward, noConnectionClose, placement)) return !VideosShown();
    // The same function serves both ways of paying, at once in Prepare or after the video. As a
    // one-shot it is paid instead of the placement's subscribers.
    placement->RequestVideoAd(reward);
    return true;
}
}  // namespace RewardedVideo

// ---- RewardSubscription ----

RewardSubscription::RewardSubscription(std::string_view key, std::function<void()> handler) {
    m_Placement = TapsellPlusControl::Instance().Find(key);
    // With an unknown key the handler is dropped and the subscription stays empty.
    if (m_Placement) m_Id = m_Placement->OnHandleReward.Add(std::move(handler));
}

RewardSubscription::~RewardSubscription() { Reset(); }

RewardSubscription& RewardSubscription::operator=(RewardSubscription&& o) noexcept {
    if (this != &o) {
        // Removes the handler held so far before taking over the other one. The source is then
        // emptied, so its destructor cannot remove the handler that moved here.
        Reset();
        m_Placement = o.m_Placement;
        m_Id = o.m_Id;
        o.m_Placement = nullptr;
        o.m_Id = 0;
    }
    return *this;
}

// Can be called repeatedly: once the fields are cleared, a further call does nothing.
void RewardSubscription::Reset() {
    if (m_Placement && m_Id) m_Placement->OnHandleReward.Remove(m_Id);
    m_Placement = nullptr;
    m_Id = 0;
}

}  // namespace tv
