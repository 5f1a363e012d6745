#include "online/MatchControl.h"

#include "battle/GameControl.h"
#include "battle/Team.h"
#include "battle/screens/BattleExits.h"
#include "core/Log.h"
#include "core/wire/Frame.h"
#include "data/GameRecords.h"
#include "online/ClientControl.h"
#include "platform/ComponentRegistry.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/text/Texts.h"
#include "ui/UISystem.h"

namespace tv {

TV_COMPONENT(MatchControl);

namespace {
// Every battle scene gets its relay, whatever its file holds.
const bool g_Listening [[maybe_unused]] = [] {
    SceneManager::AddLoadedListener([](Scene& scene) {
        if (!scene.FindComponent<GameControl>(true) || scene.FindComponent<MatchControl>(true)) return;
        scene.CreateObject("MatchControl")->AddComponent<MatchControl>();
    });
    return true;
}();

GameModes Mode(const GameplayData* setup) { return setup ? setup->m_GameMode : GameModes::None; }
}  // namespace

void MatchControl::Awake() {
    if (m_Main && m_Main != this) Log::Error("Error: a second MatchControl in the scene; the newer one relays");
    m_Main = this;
    if (auto* r = GameRecords::Current()) {
        m_PlayerData = &r->m_PlayerData;
        m_GameplayData = &r->m_GameplayData;
    }
    // A relay someone installed on purpose (a test's recorder) keeps its place.
    if (!BattleHooks::InstalledRelay()) BattleHooks::SetRelay(this);
}

void MatchControl::Start() {
    // Game frames that came between the start signal and this scene were held for the relay.
    if (ClientControl::Current) ClientControl::Current->DeliverHeldGameFrames();
    // Online battles get the chat panel over the battle screen.
    GameModes mode = Mode(m_GameplayData);
    if ((mode == GameModes::Multiplayer || mode == GameModes::MultiplayerAI) && UISystem::m_Main &&
        !UISystem::FindOpenUIByName("MultiGameUI"))
        UISystem::ShowUI("MultiGameUI");
}

void MatchControl::Update() {
    GameControl* gc = GameControl::m_Current;
    while (!m_WaitingMoves.empty() && gc && gc->m_GameState != GameControl::GameStates::Enganging) {
        auto move = m_WaitingMoves.front();
        m_WaitingMoves.erase(m_WaitingMoves.begin());
        PlayOpponentTurn(move);
    }
}

void MatchControl::OnDestroy() {
    if (m_Main != this) return;
    m_Main = nullptr;
    if (BattleHooks::InstalledRelay() == this) BattleHooks::SetRelay(nullptr);
}

// ------------------------------------------------------------------ sending

void MatchControl::SendGameMessage(const std::string& data) {
    ClientControl* client = ClientControl::Current;
    if (!client || !client->m_IsConnected || Mode(m_GameplayData) != GameModes::Multiplayer) return;
    Log::Info("Send Game Message");
    client->SendMessage1(wire::MakeFrame(ClientControl::MSG_Game, data));
}

void MatchControl::SendTurnAction(int charNum, int actionNum, int enmeyNum, int damage) {
    SendGameMessage(
        wire::MakeBody(ClientControl::GM_TurnAction, wire::JoinNumbers({charNum, actionNum, enmeyNum, damage})));
}

void MatchControl::SendDamage(int charNum, int damage) {
    SendGameMessage(wire::MakeBody(ClientControl::GM_Damage, wire::JoinNumbers({charNum, damage})));
}

void MatchControl::SendEndGame(int state) {
    SendGameMessage(wire::MakeBody(ClientControl::GM_EndGame, std::to_string(state)));
}

void MatchControl::SendChat(int kind, int num) {
    SendGameMessage(wire::MakeBody(ClientControl::GM_Chat, wire::JoinNumbers({kind, num})));
}

void MatchControl::SendUsePower(int) {}  // "up" is reserved: nothing goes out

void MatchControl::LeaveBattle(int result) {
    SendGameMessage(std::string(ClientControl::GM_EndGame) + std::to_string(result));
    if (ClientControl::Current) ClientControl::Current->CloseConnection(true);
}

// ------------------------------------------------------------------ receiving

void MatchControl::RespondTurnAction(const std::string& data) {
    auto n = wire::ReadNumbers(data, 4);
    if (!n) {
        Log::Infof("Ignored turn action \"{}\"", data);
        return;
    }
    GameControl* gc = GameControl::m_Current;
    if (gc && (gc->m_GameState == GameControl::GameStates::Enganging || !m_WaitingMoves.empty())) {
        m_WaitingMoves.push_back(*n);
        return;
    }
    PlayOpponentTurn(*n);
}

void MatchControl::PlayOpponentTurn(const std::vector<int>& n) {
    if (GameControl::m_Current) GameControl::m_Current->HandleOpponentTurn(n[0], n[1], n[2], n[3]);
}

void MatchControl::RespondDamage(const std::string& data) {
    auto n = wire::ReadNumbers(data, 2);
    if (!n) {
        Log::Infof("Ignored damage \"{}\"", data);
        return;
    }
    GameControl* gc = GameControl::m_Current;
    if (Team* mine = gc ? gc->TeamAt(0) : nullptr) mine->ApplyDamageToPawn((*n)[0], (*n)[1]);
}

void MatchControl::RespondEndGame(const std::string& data) {
    auto n = wire::ReadNumbers(data, 1);
    if (!n || (*n)[0] < 0 || (*n)[0] > 2 || !m_GameplayData) {
        Log::Infof("Ignored end of game \"{}\"", data);
        return;
    }
    m_GameplayData->m_GameEndResult = (*n)[0];
    if (GameControl::m_Current) GameControl::m_Current->HandleGameEnd();
}

void MatchControl::HandleOtherDisconnected() {
    if (!m_GameplayData || m_GameplayData->m_GameEnded) return;
    m_GameplayData->m_GameEndResult = m_GameplayData->m_MyTeam;
    if (GameControl::m_Current) GameControl::m_Current->HandleGameEnd();
}

void MatchControl::HandleConnectionLost() { StartSequence(Co_HandleConnectionLost()); }

Sequence MatchControl::Co_HandleConnectionLost() {
    if (m_GameplayData && m_GameplayData->m_GameEnded) co_return;
    UISystem::ShowMessage("UIMessage_A", 1, Texts::Get(ClientControl::kLostConnectionKey), {});
    co_await WaitSeconds(kLostConnectionSeconds);
    BattleExits::ToMainMenu();
}

}  // namespace tv
