// Script commands for the main menu and its videos (tarvona --headless --script FILE):
//
//   set-progress FIELD VALUE      sets a progress field (Coin, Gem, m_PlayerXP, m_PlayerLevel,
//                                 m_RandomReward, m_RewardWheelCount, VideoCountSeen,
//                                 m_PowersVideoCountSeen, m_NotFirstTimeInGame, m_GotDailyReward,
//                                 m_DayNumInGame, m_MusicVolume, m_SoundVolume, MuteMusic)
//                                 and saves
//   expect-progress FIELD VALUE   fails unless the field holds that value
//   ad-script OUTCOME...          what the next simulated video requests do: fill, nofill, early-close
//   ad-seconds SECONDS            length of the simulated videos
//   wheel-stop DEGREES            stops the open reward wheel at that rotation
#include <charconv>
#include <string>

#include "ads/SimulatedAdSdk.h"
#include "ads/TapsellPlus.h"
#include "data/GameRecords.h"
#include "meta/MetaRules.h"
#include "meta/Rewards.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/ScriptCommands.h"

namespace tv {
namespace {

// The whole word has to be a number: "12x", an empty word, a leading plus sign and a value too
// large for int all fail.
bool ToInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Numeric fields come back as the return value, switches through flag. When both are null the name
// is unknown, so callers have to test the two.
int* ProgressField(GameRecords& r, const std::string& name, bool*& flag) {
    DataStorage& d = r.m_DataStorage;
    flag = nullptr;
    if (name == "Coin") return &d.Coin;
    if (name == "Gem") return &d.Gem;
    if (name == "m_PlayerXP") return &d.m_PlayerXP;
    if (name == "m_PlayerLevel") return &r.m_PlayerData.m_PlayerLevel;
    if (name == "m_RandomReward") return &d.m_RandomReward;
    if (name == "m_RewardWheelCount") return &d.m_RewardWheelCount;
    if (name == "VideoCountSeen") return &d.VideoCountSeen;
    if (name == "m_PowersVideoCountSeen") return &d.m_PowersVideoCountSeen;
    if (name == "m_DayNumInGame") return &d.m_DayNumInGame;
    if (name == "m_MusicVolume") return &d.m_MusicVolume;
    if (name == "m_SoundVolume") return &d.m_SoundVolume;
    if (name == "MuteMusic") flag = &d.MuteMusic;
    if (name == "m_NotFirstTimeInGame") flag = &d.m_NotFirstTimeInGame;
    if (name == "m_GotDailyReward") flag = &d.m_GotDailyReward;
    return nullptr;
}

// w[0] is the command's own name, hence three words for two arguments. An empty result means
// success; any other text is the error message.
std::string SetProgress(ScriptContext&, const ScriptArgs& w) {
    auto* r = GameRecords::Current();
    int value = 0;
    if (!r || w.size() != 3 || !ToInt(w[2], value)) return "usage: set-progress FIELD VALUE";
    bool* flag = nullptr;
    int* field = ProgressField(*r, w[1], flag);
    if (field) *field = value;
    else if (flag) *flag = value != 0;
    else return "unknown progress field " + w[1];
    r->m_DataStorage.AcceptBalances();
    // The player's level is kept in m_PlayerData, apart from the progress record, so it needs a
    // save of its own.
    r->m_PlayerData.SaveData();
    MetaRules::Save(r->m_DataStorage);
    return "";
}

std::string ExpectProgress(ScriptContext&, const ScriptArgs& w) {
    auto* r = GameRecords::Current();
    int value = 0;
    if (!r || w.size() != 3 || !ToInt(w[2], value)) return "usage: expect-progress FIELD VALUE";
    bool* flag = nullptr;
    int* field = ProgressField(*r, w[1], flag);
    // A switch reads as 0 or 1. After "set-progress MuteMusic 5" the value to expect is therefore
    // 1, not 5.
    int now = field ? *field : flag ? int(*flag) : 0;
    if (!field && !flag) return "unknown progress field " + w[1];
    if (now != value) return w[1] + " is " + std::to_string(now) + ", not " + w[2];
    return "";
}

// Null when the SDK in use is of another type, which lets the video commands report an error
// instead of touching a real one.
ads::SimulatedAdSdk* Simulated() { return dynamic_cast<ads::SimulatedAdSdk*>(TapsellPlusControl::Instance().Sdk()); }

std::string AdScript(ScriptContext&, const ScriptArgs& w) {
    auto* sdk = Simulated();
    if (!sdk) return "the simulated video SDK is not in use";
    // Outcomes are appended to those already queued. Words are handled in order, so the ones
    // before an unknown word stay queued although the command fails.
    for (size_t i = 1; i < w.size(); ++i) {
        ads::SimulatedOutcome o;
        if (!ads::SimulatedAdSdk::ParseOutcome(w[i], o)) return "unknown outcome " + w[i] + " (fill, nofill, early-close)";
        sdk->m_Script.push_back(o);
    }
    return "";
}

std::string AdSeconds(ScriptContext&, const ScriptArgs& w) {
    auto* sdk = Simulated();
    int seconds = 0;
    if (!sdk) return "the simulated video SDK is not in use";
    // Only whole seconds from 1 upwards are accepted; 0 and negative lengths get the usage
    // message.
    if (w.size() != 2 || !ToInt(w[1], seconds) || seconds < 1) return "usage: ad-seconds SECONDS";
    sdk->m_VideoSeconds = float(seconds);
    return "";
}

// Needs an active scene with a reward wheel in it, so a script has to open the wheel first.
// Degrees are whole numbers and may be negative.
std::string WheelStop(ScriptContext& run, const ScriptArgs& w) {
    int degrees = 0;
    if (w.size() != 2 || !ToInt(w[1], degrees)) return "usage: wheel-stop DEGREES";
    Scene* scene = SceneManager::Active();
    auto* wheel = scene ? scene->FindComponent<RewardWheelUI>() : nullptr;
    if (!wheel) return "no reward wheel open";
    wheel->StopAt(float(degrees));
    // Runs a frame after the stop, before the script's next command.
    run.Frame();
    return "";
}

}  // namespace

// The handlers are local to this source, so these registrations are what makes them reachable by
// name from a script.
TV_SCRIPT_COMMAND("set-progress", SetProgress);
TV_SCRIPT_COMMAND("expect-progress", ExpectProgress);
TV_SCRIPT_COMMAND("ad-script", AdScript);
TV_SCRIPT_COMMAND("ad-seconds", AdSeconds);
TV_SCRIPT_COMMAND("wheel-stop", WheelStop);

}  // namespace tv
