/*
 * Plays the part of an ad network inside the game. A request takes the next scripted outcome and,
 * unless that is a failure, stores a response under a new id. Showing that id uses the response up
 * and hands its zone, length and callbacks to a SimulatedVideoUI. From then on the screen drives
 * the callbacks itself: opened from Start, rewarded and closed from Update or the button, and
 * error if it is destroyed while still open.
 */
#include "ads/SimulatedAdSdk.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "data/NumberText.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Handlers.h"
#include "ui/UISystem.h"

namespace tv::ads {

TV_COMPONENT(SimulatedVideoUI);
TV_HANDLERS(SimulatedVideoUI, {"BtnCloseVideo", &SimulatedVideoUI::BtnCloseVideo});

namespace {
constexpr int kVideoDrawOrder = 500;  // over every screen, box and pop-up
constexpr float kEarlyCloseSeconds = 1;
}  // namespace

// Succeeds in every case and reports it before returning, so the failure callback is left unused.
void SimulatedAdSdk::Initialize(const std::string& appKey, MessageCallback onSuccess, MessageCallback) {
    // The simulated network needs no key; a real key is never logged.
    if (onSuccess) onSuccess(appKey.empty() ? "simulated (no key)" : "simulated");
}

// Words are matched exactly, in lower case, and an unknown word leaves the output argument as it
// was.
bool SimulatedAdSdk::ParseOutcome(const std::string& word, SimulatedOutcome& out) {
    if (word == "fill") out = SimulatedOutcome::Fill;
    else if (word == "nofill") out = SimulatedOutcome::NoFill;
    else if (word == "early-close") out = SimulatedOutcome::EarlyClose;
    else return false;
    return true;
}

void SimulatedAdSdk::RequestRewardedVideo(const std::string& zoneId,
                                          std::function<void(const std::string&, const std::string&)> onResponse,
                                          MessageCallback onError) {
    ++m_Requests;
    SimulatedOutcome outcome = SimulatedOutcome::Fill;
    if (!m_Script.empty()) {
        outcome = m_Script.front();
        m_Script.pop_front();
    }
    if (outcome == SimulatedOutcome::NoFill) {
        // Answers are posted rather than called directly, so the caller's request has returned
        // before either callback runs.
        Engine::Post([onError] {
            if (onError) onError("no ad available");
        });
        return;
    }
    // Only a filled request takes a number: after a fill, a no-fill and another fill the ids are
    // "sim-1" and "sim-2".
    std::string id = "sim-" + std::to_string(m_NextResponse++);
    m_Responses[id] = {zoneId, outcome};
    Engine::Post([onResponse, id, zoneId] {
        if (onResponse) onResponse(id, zoneId);
    });
}

void SimulatedAdSdk::ShowRewardedVideo(const std::string& responseId, ShowCallbacks callbacks) {
    auto it = m_Responses.find(responseId);
    if (it == m_Responses.end()) {
        if (callbacks.error) callbacks.error("unknown response " + responseId);
        return;
    }
    // Copied out of the map, because the erase below destroys the entry. A response can be shown
    // once; a second try with the same id ends in the error above.
    auto [zone, outcome] = it->second;
    m_Responses.erase(it);
    // Without a main UISystem, or if it cannot open the screen, the video is placed straight into
    // the active scene.
    GameObject* screen = UISystem::m_Main ? UISystem::ShowUI(kVideoScreen) : nullptr;
    if (!screen) {
        if (Scene* scene = SceneManager::Active()) screen = scene->Instantiate(kVideoScreen);
        if (screen) screen->name = kVideoScreen;
    }
    auto* video = screen ? screen->GetComponent<SimulatedVideoUI>() : nullptr;
    if (!video) {
        if (callbacks.error) callbacks.error("cannot show a video here");
        return;
    }
    if (auto* canvas = screen->GetComponentInChildren<Canvas>(true)) canvas->m_SortingOrder = kVideoDrawOrder;
    // Start passes the zone to the opened callback, so these fields have to be filled before the
    // component starts.
    video->m_ZoneId = zone;
    video->m_Seconds = m_VideoSeconds;
    // Kept below the video's length so that the close comes before the reward: 5 seconds close at
    // 1, and a video of 1 second closes at 0.5. The value -1 turns this off.
    video->m_AutoCloseAfter = outcome == SimulatedOutcome::EarlyClose ? std::min(kEarlyCloseSeconds, m_VideoSeconds * 0.5f) : -1;
    video->m_Callbacks = std::move(callbacks);
}

// ---- SimulatedVideoUI ----

void SimulatedVideoUI::Reflect(FieldVisitor& v) {
    v.Field("m_CountdownText", m_CountdownText);
    v.Field("m_CloseCaption", m_CloseCaption);
    v.Field("m_ProgressBar", m_ProgressBar);
    v.Field("m_DonePanel", m_DonePanel);
}

void SimulatedVideoUI::Start() {
    if (m_DonePanel) m_DonePanel->SetActive(false);
    if (m_Callbacks.opened) m_Callbacks.opened(m_ZoneId);
}

void SimulatedVideoUI::Update() {
    if (m_Closed) return;
    m_Elapsed += Time::unscaledDeltaTime;
    float left = std::max(0.0f, m_Seconds - m_Elapsed);
    // Rounded up, so 4.2 seconds left reads 5 and 0 appears only when the time is over.
    if (m_CountdownText) m_CountdownText->SetText(NumberText::Number(int(std::ceil(left))));
    if (m_ProgressBar) m_ProgressBar->m_FillAmount = m_Seconds > 0 ? std::min(1.0f, m_Elapsed / m_Seconds) : 1;
    if (!m_Rewarded && left <= 0) {
        // Set before the callback and never cleared, which limits the reward to once per video.
        m_Rewarded = true;
        if (m_DonePanel) m_DonePanel->SetActive(true);
        if (m_CountdownText) m_CountdownText->gameObject().SetActive(false);
        if (m_Callbacks.rewarded) m_Callbacks.rewarded(m_ZoneId);
    }
    if (m_AutoCloseAfter >= 0 && m_Elapsed >= m_AutoCloseAfter) Close();
}

void SimulatedVideoUI::BtnCloseVideo() { Close(); }

void SimulatedVideoUI::Close() {
    if (m_Closed) return;
    // Set before the screen is removed; otherwise OnDestroy would take this ordinary close for a
    // lost scene and report an error too.
    m_Closed = true;
    auto closed = m_Callbacks.closed;
    if (UISystem::IsOpen(&gameObject())) UISystem::RemoveUI(&gameObject());
    else scene().Destroy(&gameObject());
    if (closed) closed(m_ZoneId);
}

void SimulatedVideoUI::OnDestroy() {
    // Gone with its scene before it was closed: reported as an error, so nothing opens in a
    // scene that is going away.
    if (!m_Closed) {
        m_Closed = true;
        if (m_Callbacks.error) m_Callbacks.error("the video's scene closed");
    }
}

}  // namespace tv::ads
