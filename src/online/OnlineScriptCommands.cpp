// Script commands for online play (tarvona --headless --script FILE):
//
//   open-screen NAME              opens a screen of the scene's screen manager
//   set-player ID NAME [TOKEN]    this run's user id and player name (and the player-API
//                                 session that backs the id on the game socket)
//   set-game-mode MODE            None | Multiplayer | MultiplayerAI | Singleplayer
//   online-connect [TIMEOUT]      connects to the game server and waits until introduced
//   wait-online-closed [TIMEOUT]  waits until the game-server connection is closed
//   wait-scene NAME [TIMEOUT]     waits until that scene runs ("!NAME": any scene but that one)
//   expect-lobby-state STATE      the lobby's m_State, e.g. WaitForFriend
//   wait-shown OBJECT [TIMEOUT]   waits until an object of the scene is shown
//   wait-text OBJECT TEXT...      waits (10 s) until the object's text reads TEXT
//   wait-no-screen NAME [TIMEOUT] waits until no screen NAME is open (a battle played again
//                                 replaces the one whose end screen was up)
#include <charconv>
#include <string>

#include "data/GameRecords.h"
#include "online/ClientControl.h"
#include "online/OnlineLobbyControl.h"
#include "platform/ScriptCommands.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/prefs/CredentialStore.h"
#include "platform/ui/Graphics.h"
#include "ui/UISystem.h"

namespace tv {
namespace {

bool ToFloat(const std::string& s, float& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
bool ToInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
float Timeout(const ScriptArgs& w, size_t at, float fallback) {
    float t = fallback;
    if (w.size() > at && !ToFloat(w[at], t)) return -1;
    return t;
}

TV_SCRIPT_COMMAND("open-screen", [](ScriptContext& run, const ScriptArgs& w) -> std::string {
    if (w.size() < 2) return "usage: open-screen NAME";
    if (!UISystem::m_Main) return "this scene has no screen manager";
    if (!UISystem::ShowUI(w[1])) return "there is no screen " + w[1];
    run.Frame();
    return "";
});

TV_SCRIPT_COMMAND("set-player", [](ScriptContext&, const ScriptArgs& w) -> std::string {
    int id = 0;
    if (w.size() < 3 || !ToInt(w[1], id)) return "usage: set-player ID NAME [TOKEN]";
    auto* r = GameRecords::Current();
    if (!r) return "there are no game records in this run";
    r->m_PlayerData.m_UserID = id;
    r->m_PlayerData.m_PlayerName = w[2];
    if (w.size() > 3 && !CredentialStore::Set(ClientControl::kSessionKey, w[3]))
        return "the credential store cannot keep the session";
    return "";
});

TV_SCRIPT_COMMAND("set-game-mode", [](ScriptContext&, const ScriptArgs& w) -> std::string {
    auto* r = GameRecords::Current();
    if (!r) return "there are no game records in this run";
    const char* names[] = {"None", "Tutorial", "Singleplayer", "Multiplayer", "MultiplayerAI"};
    for (int i = 0; i < 5; ++i)
        if (w.size() > 1 && w[1] == names[i]) {
            r->m_GameplayData.m_GameMode = GameModes(i);
            return "";
        }
    return "usage: set-game-mode None|Tutorial|Singleplayer|Multiplayer|MultiplayerAI";
});

TV_SCRIPT_COMMAND("online-connect", [](ScriptContext& run, const ScriptArgs& w) -> std::string {
    float timeout = Timeout(w, 1, 10);
    if (timeout < 0) return "usage: online-connect [TIMEOUT]";
    ClientControl& client = ClientControl::Instance();
    client.StartConnection();
    if (!run.WaitUntil([&] { return client.m_IsConnected; }, timeout))
        return "no connection to " + client.ServerAddress();
    return "";
});

TV_SCRIPT_COMMAND("wait-online-closed", [](ScriptContext& run, const ScriptArgs& w) -> std::string {
    float timeout = Timeout(w, 1, 10);
    if (timeout < 0) return "usage: wait-online-closed [TIMEOUT]";
    if (!run.WaitUntil([] { return !ClientControl::Current || !ClientControl::Current->m_IsConnected; }, timeout))
        return "the game-server connection is still open";
    return "";
});

TV_SCRIPT_COMMAND("wait-scene", [](ScriptContext& run, const ScriptArgs& w) -> std::string {
    float timeout = Timeout(w, 2, 10);
    if (w.size() < 2 || timeout < 0) return "usage: wait-scene NAME [TIMEOUT]";
    bool other = w[1].size() > 1 && w[1][0] == '!';
    std::string name = other ? w[1].substr(1) : w[1];
    if (!run.WaitUntil([&] { return (SceneManager::ActiveName() == name) != other; }, timeout))
        return "the scene is " + SceneManager::ActiveName() + ", not " + w[1];
    return "";
});

TV_SCRIPT_COMMAND("expect-lobby-state", [](ScriptContext&, const ScriptArgs& w) -> std::string {
    if (w.size() < 2) return "usage: expect-lobby-state STATE";
    if (!OnlineLobbyControl::m_Main) return "there is no lobby in this scene";
    if (OnlineLobbyControl::m_Main->m_State != w[1]) return "the lobby is " + OnlineLobbyControl::m_Main->m_State;
    return "";
});

TV_SCRIPT_COMMAND("wait-shown", [](ScriptContext& run, const ScriptArgs& w) -> std::string {
    float timeout = Timeout(w, 2, 10);
    if (w.size() < 2 || timeout < 0) return "usage: wait-shown OBJECT [TIMEOUT]";
    auto shown = [&] {
        Scene* scene = SceneManager::Active();
        GameObject* g = scene ? scene->FindObject(w[1], true) : nullptr;
        return g && g->activeInHierarchy();
    };
    if (!run.WaitUntil(shown, timeout)) return w[1] + " is not shown";
    return "";
});

TV_SCRIPT_COMMAND("wait-no-screen", [](ScriptContext& run, const ScriptArgs& w) -> std::string {
    float timeout = Timeout(w, 2, 10);
    if (w.size() < 2 || timeout < 0) return "usage: wait-no-screen NAME [TIMEOUT]";
    if (!run.WaitUntil([&] { return !UISystem::m_Main || !UISystem::FindOpenUIByName(w[1]); }, timeout))
        return w[1] + " is still open";
    return "";
});

TV_SCRIPT_COMMAND("wait-text", [](ScriptContext& run, const ScriptArgs& w) -> std::string {
    if (w.size() < 3) return "usage: wait-text OBJECT TEXT...";
    std::string want = w[2];
    for (size_t i = 3; i < w.size(); ++i) want += " " + w[i];
    std::string seen;
    auto reads = [&] {
        Scene* scene = SceneManager::Active();
        GameObject* g = scene ? scene->FindObject(w[1], true) : nullptr;
        UIText* t = g ? g->GetComponent<UIText>() : nullptr;
        seen = t ? t->text() : "(no text " + w[1] + ")";
        return seen == want;
    };
    if (!run.WaitUntil(reads, 10)) return w[1] + " reads \"" + seen + "\"";
    return "";
});

}  // namespace
}  // namespace tv
