/*
 * Relays an online battle between two clients: local moves and results become frames sent through
 * ClientControl, and the partner's frames become calls on the local GameControl. The Respond
 * methods parse a payload and hand it to Take, which plays it at once or queues it in m_Held for
 * Update to drain in order. After the battle a set of flags steers playing again, and m_Leaving
 * closes that stage once a new match, a refusal or the way back to the lobby has begun. Awake sets
 * m_Main and the record pointers before Start asks ClientControl for the frames it held back.
 */
#include "online/MatchControl.h"

#include "battle/GameControl.h"
#include "battle/Team.h"
#include "battle/screens/BattleExits.h"
#include "core/Log.h"
#include "core/wire/Frame.h"
#include "data/GameRecords.h"
#include "online/ClientControl.h"
#include "online/OnlineLobbyControl.h"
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
    // Runs during static initialization for its side effect; the bool only gives the lambda
    // something to initialize. A scene without a GameControl gets no relay, and one that brings
    // its own MatchControl gets no second.
    SceneManager::AddLoadedListener([](Scene& scene) {
        if (!scene.FindComponent<GameControl>(true) || scene.FindComponent<MatchControl>(true)) return;
        scene.CreateObject("MatchControl")->AddComponent<MatchControl>();
    });
    return true;
}();

// Missing records read as None, so the mode checks below treat them as a battle that is not
// online.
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
    // The name check keeps a panel that is already open from being shown a second time.
    if ((mode == GameModes::Multiplayer || mode == GameModes::MultiplayerAI) && UISystem::m_Main &&
        !UISystem::FindOpenUIByName("MultiGameUI"))
        UISystem::ShowUI("MultiGameUI");
}

void MatchControl::Update() {
    // Stops at the first frame that cannot play yet, even if a later one could. The question is
    // asked anew for each frame, because playing one may change the battle's state.
    while (!m_Held.empty() && CanPlayNow(m_Held.front())) {
        // The frame leaves the queue before it plays, so no reference into m_Held is in use if the
        // call leads back to Take and the vector grows.
        HeldFrame frame = std::move(m_Held.front());
        m_Held.erase(m_Held.begin());
        Play(frame);
    }
}

void MatchControl::OnDestroy() {
    // An instance that has been replaced as m_Main leaves both m_Main and the installed relay
    // untouched.
    if (m_Main != this) return;
    m_Main = nullptr;
    if (BattleHooks::InstalledRelay() == this) BattleHooks::SetRelay(nullptr);
}

// ------------------------------------------------------------------ sending

void MatchControl::SendGameMessage(const std::string& data) {
    ClientControl* client = ClientControl::Current;
    // Turn, damage, result, chat and quit messages all pass this gate. What fails it is dropped,
    // not kept for later.
    if (!client || !client->CarriesBattle() || Mode(m_GameplayData) != GameModes::Multiplayer) return;
    Log::Info("Send Game Message");
    client->SendMessage1(wire::MakeFrame(ClientControl::MSG_Game, data));
}

// The order of the numbers is the contract with Play on the other client: a call with 1, 0, 2, 35
// arrives there as n[0] = 1, n[1] = 0, n[2] = 2 and n[3] = 35.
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
    // The message has to go out before the close, which takes away the connection it travels on.
    SendGameMessage(std::string(ClientControl::GM_EndGame) + std::to_string(result));
    if (ClientControl::Current) ClientControl::Current->CloseConnection(true);
}

// ------------------------------------------------------------------ receiving

void MatchControl::RespondTurnAction(const std::string& data) {
    // Asking for exactly four numbers is what lets Play index n[0] to n[3] without a check; the
    // other Respond methods ask for two and one in the same way.
    auto n = wire::ReadNumbers(data, 4);
    if (!n) {
        Log::Infof("Ignored turn action \"{}\"", data);
        return;
    }
    Take({HeldFrame::Kind::TurnAction, std::move(*n)});
}

void MatchControl::RespondDamage(const std::string& data) {
    auto n = wire::ReadNumbers(data, 2);
    if (!n) {
        Log::Infof("Ignored damage \"{}\"", data);
        return;
    }
    Take({HeldFrame::Kind::Damage, std::move(*n)});
}

void MatchControl::RespondEndGame(const std::string& data) {
    auto n = wire::ReadNumbers(data, 1);
    // The count is tested before the value is read. Results 0, 1 and 2 pass, while -1 or 3 is
    // logged and dropped.
    if (!n || (*n)[0] < 0 || (*n)[0] > 2 || !m_GameplayData) {
        Log::Infof("Ignored end of game \"{}\"", data);
        return;
    }
    Take({HeldFrame::Kind::EndGame, std::move(*n)});
}

bool MatchControl::CanPlayNow(const HeldFrame& frame) {
    GameControl* gc = GameControl::m_Current;
    if (!gc) return false;
    // Once the fighters stand they stay (the fallen ones too), so this is asked until then.
    if (!m_BattleReady) m_BattleReady = gc->ReadyForMoves();
    if (!m_BattleReady) return false;
    // Only a turn action waits for a running attack. Damage and the end of the game may play
    // during one, unless Take finds an older frame still held.
    return frame.kind != HeldFrame::Kind::TurnAction || gc->m_GameState != GameControl::GameStates::Enganging;
}

void MatchControl::Take(HeldFrame frame) {
    // Behind a held frame everything waits too, so the partner's frames play in their order.
    if (!m_Held.empty() || !CanPlayNow(frame)) {
        m_Held.push_back(std::move(frame));
        return;
    }
    Play(frame);
}

void MatchControl::Play(const HeldFrame& frame) {
    GameControl* gc = GameControl::m_Current;
    if (!gc) return;
    const std::vector<int>& n = frame.numbers;
    switch (frame.kind) {
        case HeldFrame::Kind::TurnAction: gc->HandleOpponentTurn(n[0], n[1], n[2], n[3]); break;
        case HeldFrame::Kind::Damage:
            // Team 0 is the local squad on this client, whichever side of the match m_MyTeam
            // names.
            if (Team* mine = gc->TeamAt(0)) mine->ApplyDamageToPawn(n[0], n[1]);
            break;
        case HeldFrame::Kind::EndGame:
            if (!m_GameplayData) return;
            // HandleGameEnd takes no argument, so the result must be in the records before the
            // call.
            m_GameplayData->m_GameEndResult = n[0];
            gc->HandleGameEnd();
            break;
    }
}

// The same event has two meanings. After the end it marks the partner as gone and sends a player
// who already asked for another match back to the lobby; before the end it makes this player the
// winner, so with m_MyTeam 1 the result becomes 1.
void MatchControl::HandleOtherDisconnected() {
    if (!m_GameplayData) return;
    if (m_GameplayData->m_GameEnded) {
        m_PartnerGone = true;
        if (m_RematchAsked) BackToLobby();
        return;
    }
    m_GameplayData->m_GameEndResult = m_GameplayData->m_MyTeam;
    if (GameControl::m_Current) GameControl::m_Current->HandleGameEnd();
}

// ------------------------------------------------------------------ playing again

void MatchControl::SendNetwork(const char* code) {
    ClientControl* client = ClientControl::Current;
    if (client && client->m_IsConnected) client->SendMessage1(wire::MakeFrame(ClientControl::MSG_Network, code));
}

void MatchControl::AskRematch() {
    // A second press sends nothing more. If the partner is already gone or the connection is down,
    // no answer could come, so the player goes back at once instead of waiting.
    if (m_RematchAsked || m_Leaving) return;
    ClientControl* client = ClientControl::Current;
    if (m_PartnerGone || !client || !client->m_IsConnected) {
        BackToLobby();
        return;
    }
    m_RematchAsked = true;
    Log::Info("Asked the partner to play again");
    SendNetwork(ClientControl::NM_Rematch);
}

// The order of the tests is the priority: a partner who has gone outranks waiting, and waiting
// outranks the partner's request. When both have asked, the result is therefore 90 and not 89.
int MatchControl::RematchNotice() const {
    if (m_Leaving) return -1;
    if (m_PartnerGone) return kRematchDeclinedText;
    if (m_RematchAsked) return kRematchWaitingText;
    return m_PartnerAsked ? kRematchAskedText : -1;
}

void MatchControl::DeclineRematch() {
    if (m_Leaving) return;
    // With m_Leaving set, pairing frames that still arrive start no match, and BackToLobby does
    // nothing.
    m_Leaving = true;
    SendNetwork(ClientControl::NM_RematchDeclined);
}

void MatchControl::HandleRematchAsked() {
    Log::Info("The partner asks to play again");
    // Only after the end: the end screen shows it, without a box over its buttons.
    if (m_GameplayData && m_GameplayData->m_GameEnded) m_PartnerAsked = true;
}

void MatchControl::HandleRematchDeclined() {
    Log::Info("No second match: the partner declined or has gone");
    HandleOtherDisconnected();
}

bool MatchControl::HandleRematchFound(const std::string& profile) {
    // The flags come first, so the profile of an unwanted pairing is not even passed to the lobby.
    return m_RematchAsked && !m_Leaving && OnlineLobbyControl::TakeOpponentProfile(profile);
}

void MatchControl::HandleRematchStart(const std::string& side) {
    if (!m_RematchAsked || m_Leaving) return;
    // m_Leaving is set only when the match really begins; a refused side leaves the rematch state
    // as it was.
    if (OnlineLobbyControl::BeginServerMatch(side)) {
        m_Leaving = true;
        Log::Info("Playing again: a new match");
    }
}

void MatchControl::BackToLobby() {
    if (m_Leaving) return;
    m_Leaving = true;
    // The notice is handed over first, because the next call leaves this battle.
    OnlineLobbyControl::ReturnWithNotice(kRematchDeclinedText);
    BattleExits::ToMainMenu();
}

void MatchControl::HandleConnectionLost() { StartSequence(Co_HandleConnectionLost()); }

Sequence MatchControl::Co_HandleConnectionLost() {
    // After the end there is nothing left to interrupt, so the end screen stays and no message
    // appears.
    if (m_GameplayData && m_GameplayData->m_GameEnded) co_return;
    UISystem::ShowMessage("UIMessage_A", 1, Texts::Get(ClientControl::kLostConnectionKey), {});
    // The pause gives the player time to read the message before the battle is left.
    co_await WaitSeconds(kLostConnectionSeconds);
    BattleExits::ToMainMenu();
}

}  // namespace tv
