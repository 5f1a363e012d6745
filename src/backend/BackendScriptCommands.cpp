// Script commands for sign-in, account and leaderboard runs (tarvona --headless --script FILE).
// Requests to servers take real time while headless frames take none, so the waits here
// step frames at the real pace (one frame per 1/60 s of wall time):
//
//   wait-real SECONDS                      steps frames for that much real time
//   wait-until-scene NAME [SECONDS]        real time until that scene is the active one
//   wait-until-screen-real NAME [SECONDS]  real time until a screen of that name is open
//   open-screen NAME                       opens a screen of the scene's screen manager
//   expect-identity FIELD VALUE            m_PlayerName, m_PlayerEmail or m_UserID of the identity
//   expect-rank-lines TOP [OWN]            the open leaderboard lists TOP players and, with OWN,
//                                          the player's own line with that place (else none)
#include <chrono>
#include <string>
#include <thread>

#include "backend/AccountScreens.h"
#include "data/GameRecords.h"
#include "platform/ScriptCommands.h"
#include "platform/SceneManager.h"
#include "platform/Scene.h"
#include "ui/UISystem.h"

namespace tv {
namespace {

using Clock = std::chrono::steady_clock;

bool ParseSeconds(const std::string& s, float& out) {
    try {
        size_t used = 0;
        out = std::stof(s, &used);
        return used == s.size() && out >= 0;
    } catch (...) {
        return false;
    }
}

// Frames at the real pace until `done` holds or the time is up.
bool RealWait(ScriptContext& run, float seconds, const std::function<bool()>& done) {
    auto end = Clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    auto frame = std::chrono::microseconds(int(ScriptContext::kFrame * 1e6f));
    while (Clock::now() < end) {
        if (done && done()) return true;
        auto next = Clock::now() + frame;
        run.Frame();
        std::this_thread::sleep_until(next);
    }
    return done ? done() : true;
}

std::string ActiveSceneName() {
    Scene* s = SceneManager::Active();
    return s ? s->Name() : "";
}

TV_SCRIPT_COMMAND("wait-real", [](ScriptContext& run, const ScriptArgs& w) -> std::string {
    float s = 0;
    if (w.size() != 2 || !ParseSeconds(w[1], s)) return "usage: wait-real SECONDS";
    RealWait(run, s, {});
    return "";
});

TV_SCRIPT_COMMAND("wait-until-scene", [](ScriptContext& run, const ScriptArgs& w) -> std::string {
    float s = 20;
    if (w.size() < 2 || w.size() > 3 || (w.size() == 3 && !ParseSeconds(w[2], s)))
        return "usage: wait-until-scene NAME [SECONDS]";
    if (RealWait(run, s, [&] { return ActiveSceneName() == w[1]; })) return "";
    return "the scene is still " + ActiveSceneName();
});

TV_SCRIPT_COMMAND("wait-until-screen-real", [](ScriptContext& run, const ScriptArgs& w) -> std::string {
    float s = 20;
    if (w.size() < 2 || w.size() > 3 || (w.size() == 3 && !ParseSeconds(w[2], s)))
        return "usage: wait-until-screen-real NAME [SECONDS]";
    if (RealWait(run, s, [&] { return run.ScreenOpen(w[1]); })) return "";
    return "no screen " + w[1] + " after " + w[w.size() - 1] + " s";
});

TV_SCRIPT_COMMAND("expect-identity", [](ScriptContext&, const ScriptArgs& w) -> std::string {
    if (w.size() != 3) return "usage: expect-identity FIELD VALUE";
    auto* records = GameRecords::Current();
    if (!records) return "no records";
    auto& p = records->m_PlayerData;
    std::string actual;
    if (w[1] == "m_PlayerName") actual = p.m_PlayerName;
    else if (w[1] == "m_PlayerEmail") actual = p.m_PlayerEmail;
    else if (w[1] == "m_UserID") actual = std::to_string(p.m_UserID);
    else return "unknown identity field " + w[1];
    return actual == w[2] ? "" : w[1] + " is " + actual;
});

TV_SCRIPT_COMMAND("expect-rank-lines", [](ScriptContext&, const ScriptArgs& w) -> std::string {
    if (w.size() < 2 || w.size() > 3) return "usage: expect-rank-lines TOP [OWN]";
    auto* ui = PlayerRankingUI::m_Current;
    if (!ui) return "no leaderboard is open";
    std::string top = std::to_string(ui->m_RankButtons.size());
    if (top != w[1]) return "the leaderboard lists " + top + " players";
    auto* own = ui->OwnLine();
    if (w.size() == 2) return own ? "the player's own line is shown" : "";
    if (!own) return "no own line";
    return std::to_string(own->m_Num) == w[2] ? "" : "the own line says " + std::to_string(own->m_Num);
});

}  // namespace
}  // namespace tv
