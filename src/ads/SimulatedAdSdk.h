#pragma once
// The desktop's stand-in for the advertising SDK: a request is answered on the next frame,
// and showing a response opens a full-screen "video" ("SimulatedVideoUI") with a countdown
// and a close button. The video earns its reward when the countdown ends; closing it before
// that earns nothing. Tests and scripts queue what the next requests do (m_Script).
#include <deque>
#include <map>
#include <string>

#include "ads/RewardedVideoSdk.h"
#include "platform/GameObject.h"

namespace tv {
class UIText;
class Image;
}

namespace tv::ads {

enum class SimulatedOutcome {
    Fill,        // a video, watched to its end
    NoFill,      // the request fails ("no ad available")
    EarlyClose,  // a video that the viewer closes one second in
};

class SimulatedAdSdk : public RewardedVideoSdk {
public:
    static constexpr const char* kVideoScreen = "SimulatedVideoUI";
    static constexpr float kDefaultVideoSeconds = 5;

    std::deque<SimulatedOutcome> m_Script;  // consumed one per request; empty: Fill
    float m_VideoSeconds = kDefaultVideoSeconds;
    int m_Requests = 0;  // requests asked so far

    void Initialize(const std::string& appKey, MessageCallback onSuccess, MessageCallback onFailure) override;
    void RequestRewardedVideo(const std::string& zoneId,
                              std::function<void(const std::string&, const std::string&)> onResponse,
                              MessageCallback onError) override;
    void ShowRewardedVideo(const std::string& responseId, ShowCallbacks callbacks) override;

    // "fill", "nofill", "early-close"; false for another word.
    static bool ParseOutcome(const std::string& word, SimulatedOutcome& out);

private:
    int m_NextResponse = 1;
    std::map<std::string, std::pair<std::string, SimulatedOutcome>> m_Responses;  // id -> zone, outcome
};

// The stand-in video on screen. Counts down in real time (a video plays on while the game is
// paused); "BtnCloseVideo" closes it, with the reward only after the countdown.
class SimulatedVideoUI : public Component {
public:
    UIText* m_CountdownText = nullptr;
    UIText* m_CloseCaption = nullptr;
    Image* m_ProgressBar = nullptr;
    GameObject* m_DonePanel = nullptr;  // shown once the reward is earned
    std::string m_ZoneId;
    float m_Seconds = SimulatedAdSdk::kDefaultVideoSeconds;
    float m_AutoCloseAfter = -1;  // >= 0: the viewer closes it after that many seconds
    ShowCallbacks m_Callbacks;

    void Reflect(FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void BtnCloseVideo();
    bool Rewarded() const { return m_Rewarded; }

private:
    void Close();
    float m_Elapsed = 0;
    bool m_Rewarded = false;
    bool m_Closed = false;
};

}  // namespace tv::ads
