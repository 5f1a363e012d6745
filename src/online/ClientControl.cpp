#include "online/ClientControl.h"

#include <chrono>

#include "core/Log.h"
#include "core/Settings.h"
#include "core/wire/Frame.h"
#include "data/GameRecords.h"
#include "data/StoreLinks.h"
#include "online/ConnectLobbyUI.h"
#include "online/EtihadLobby.h"
#include "online/MatchControl.h"
#include "online/MultiGameUI.h"
#include "online/OnlineLobbyControl.h"
#include "online/ReconnectPanel.h"
#include "platform/Engine.h"
#include "platform/SceneManager.h"
#include "platform/net/WebSocket.h"
#include "platform/prefs/CredentialStore.h"
#include "platform/text/Texts.h"
#include "ui/UISystem.h"

namespace tv {
namespace {
// A function-local static is built on first use, so the owner is ready no matter in which order
// static initializers run.
std::unique_ptr<ClientControl>& Owned() {
    static std::unique_ptr<ClientControl> instance;
    return instance;
}

// The instance comes with the first scene and stays for the process.
const bool g_Listening [[maybe_unused]] = [] {
    // The constructor takes pointers into GameRecords, so creation waits for a scene load at which
    // the records exist; once Current is set, later loads do nothing here.
    SceneManager::AddLoadedListener([](Scene&) {
        if (!ClientControl::Current && GameRecords::Current()) ClientControl::Instance();
    });
    return true;
}();

// Codes whose handling needs a payload; without one the frame is ignored.
bool NeedsPayload(const std::string& code) {
    for (const char* c : {ClientControl::NM_FoundMatch, ClientControl::NM_StartMatch, ClientControl::NM_InviteFriend,
                          ClientControl::NM_AppVersion, ClientControl::NM_FoundClan, ClientControl::NM_CheckClanOnline,
                          ClientControl::NM_CheckClanOnlineOpp, ClientControl::GM_TurnAction, ClientControl::GM_Damage,
                          ClientControl::GM_EndGame, ClientControl::GM_Chat, ClientControl::NM_MatchKey,
                          ClientControl::NM_PartnerAway, ClientControl::NM_RejoinAccepted})
        if (code == c) return true;
    return false;
}

// Gives null for an index outside the list, so a stored number that does not fit the contents
// reads as missing.
template <class T>
T* At(std::deque<T>& list, int i) {
    return i >= 0 && i < int(list.size()) ? &list[size_t(i)] : nullptr;
}
}  // namespace

ClientControl::ClientControl() {
    if (Current && Current != this) Log::Error("Error: a second ClientControl was made; the newer one takes over");
    Current = this;
    // These point into the records object rather than copying it, so it has to outlive this
    // instance. Without records they stay null, which is why the methods test them before use.
    if (auto* r = GameRecords::Current()) {
        m_PlayerData = &r->m_PlayerData;
        m_DataStorage = &r->m_DataStorage;
        m_Contents = &r->m_Contents;
        m_GameplayData = &r->m_GameplayData;
    }
    m_EtihadPlayerData = &EtihadPlayerData::Get();
}

ClientControl::~ClientControl() {
    // Closing the socket leaves the server a normal close; nothing is dispatched any more.
    if (websocket && (websocket->GetState() == WebSocket::State::Open)) websocket->Close();
    websocket.reset();
    // A newer instance may already have taken Current over, and the end of the older one must not
    // clear it.
    if (Current == this) Current = nullptr;
}

ClientControl& ClientControl::Instance() {
    if (!Owned()) {
        Owned() = std::make_unique<ClientControl>();
        // The hook is added once per process, not once per instance: after DestroyInstance, a new
        // Instance call would otherwise make Update run twice a frame. It looks Current up each
        // time, so it serves a replacement and idles when there is none.
        static bool hooked = false;
        if (!hooked) {
            hooked = true;
            Engine::AddFrameHook([] {
                if (ClientControl::Current) ClientControl::Current->Update();
            });
        }
        if (Owned()->m_AutoConnect) Owned()->StartConnection();
    }
    return *Owned();
}

void ClientControl::DestroyInstance() { Owned().reset(); }

double ClientControl::SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string ClientControl::ServerAddress() const {
    // m_LocalServer wins over the setting, and an empty setting falls back to the same local
    // address.
    if (m_LocalServer) return kLocalServer;
    std::string url = Settings::Get("game_server_url");
    return url.empty() ? kLocalServer : url;
}

wire::PlayerDataMessage ClientControl::BuildPlayerDataMessage() const {
    wire::PlayerDataMessage m;
    if (m_PlayerData) {
        m.Nm = m_PlayerData->m_PlayerName;
        m.Em = m_PlayerData->m_PlayerEmail;
        m.ID = std::to_string(m_PlayerData->m_UserID);
        m.Lv = m_PlayerData->m_PlayerLevel;
        m.Im = m_PlayerData->m_PlayerImageNum;
        m.AP = m_PlayerData->m_PlayerAvatarParts;
    }
    // The session the player API gave this account: the server believes ID only with it.
    if (CredentialStore::IsOpen()) m.Tk = CredentialStore::Get(kSessionKey).value_or("");
    for (int k = 0; k < 3; ++k) {
        int num = m_DataStorage && k < int(m_DataStorage->m_CharactersNumber.size())
                      ? m_DataStorage->m_CharactersNumber[size_t(k)]
                      : 0;
        const Character* c = m_Contents ? At(m_Contents->m_Characters, num) : nullptr;
        m.Ch.push_back(num);
        m.ChL.push_back(c ? c->m_ItemLevel : 0);
        m.ChS.push_back(c ? c->m_SkinNum : 0);
        m.ChW.push_back(c ? c->m_WeaponNum : 0);
    }
    return m;
}

// ------------------------------------------------------------------ operations

void ClientControl::StartConnection() {
    if (!websocket || !m_IsConnected) {
        websocket = WebSocket::Create(ServerAddress());
        // A network that goes silent in a battle must show as a break well within the
        // server's reconnect window.
        websocket->SetSilenceLimit(std::chrono::milliseconds(
            int64_t(1000 * std::max(0, Settings::GetInt("game_client_silence_seconds", 8)))));
        websocket->OnOpen = [this] { HandleOpen(); };
        websocket->OnError = [this](const std::string& e) { HandleError(e); };
        websocket->OnClose = [this](int code) { HandleClose(code); };
        websocket->OnMessage = [this](const std::string& bytes) { HandleMessage(bytes); };
    }
    websocket->Connect();
}

void ClientControl::SendMessage1(const std::string& text) {
    Log::Infof("Sent Message! ({}) ", text);
    bool game = text.rfind(std::string(MSG_Game) + "*", 0) == 0;
    if (game) m_Return.KeepSent(text);
    // Coming back: game frames wait until the server has said what it got ("rok").
    if (game && m_Return.Returning()) return;
    if (websocket && websocket->GetState() == WebSocket::State::Open) websocket->Send(text);
}

void ClientControl::CloseConnection(bool allowed) {
    // Leaving on purpose: there is no battle to come back to.
    if (allowed && m_Return.Held()) {
        m_Return.Forget();
        ReconnectPanel::Close();
    }
    if (!websocket) return;
    auto state = websocket->GetState();
    // A connection still opening is closed too: a late open must not put a player who has
    // moved on back into the server's queue.
    if (state != WebSocket::State::Open && state != WebSocket::State::Connecting) return;
    if (allowed) DiconnectCause = 1;
    websocket->Close();
}

bool ClientControl::UpdateGameFromStore() {
    if (m_DataStorage) StoreLinks::Open(StoreLinks::GamePage(StoreLinks::OfBuild(*m_DataStorage)));
    return true;
}

bool ClientControl::CloseUpdateMenu() {
    if (OnlineLobbyControl::m_Main) OnlineLobbyControl::m_Main->StopFinding();
    CloseConnection(true);
    if (UISystem::m_Main) {
        UISystem::ShowUI("MainMenuUI");
        UISystem::RemoveUI("FindMatchUI");
        UISystem::RemoveUI("UIMessage_B");
    }
    return true;
}

void ClientControl::Update() {
    if (websocket) websocket->DispatchMessageQueue();
    if (m_Return.Returning()) KeepReturning();
}

// ------------------------------------------------------------------ socket events

void ClientControl::DeliverHeldGameFrames() {
    m_HoldUntilNextBattle = false;
    auto held = std::move(m_HeldGameFrames);
    m_HeldGameFrames.clear();
    for (auto& [code, payload] : held) HandleGame(code, payload);
}

void ClientControl::HandleOpen() {
    DiconnectCause = 0;
    m_HeldGameFrames.clear();
    Log::Info("Connection open!");
    wire::PlayerDataMessage profile = BuildPlayerDataMessage();
    std::string frame = wire::MakeFrame(MSG_PlayerData, PM_GeneralPlayerData, profile.ToJson());
    if (profile.Tk.empty()) {
        SendMessage1(frame);
    } else {
        // The log line shows the introduction without its session token.
        profile.Tk = "(hidden)";
        Log::Infof("Sent Message! ({}) ", wire::MakeFrame(MSG_PlayerData, PM_GeneralPlayerData, profile.ToJson()));
        if (websocket && websocket->GetState() == WebSocket::State::Open) websocket->Send(frame);
    }
    m_IsConnected = true;
    if (m_Return.Returning()) {
        Log::Info("Coming back to the battle");
        SendQuietly(m_Return.RejoinFrame(), wire::MakeFrame(MSG_Network, NM_Rejoin, "(hidden)"));
    }
}

void ClientControl::HandleError(const std::string& error) { Log::Infof("Error! {}", error); }

void ClientControl::HandleClose(int closeCode) {
    Log::Info("Connection closed!");
    m_IsConnected = false;
    if (DiconnectCause != 0) return;
    if (BeginReturn()) return;
    Log::Info("Connection closed2!");
    GameModes mode = m_GameplayData ? m_GameplayData->m_GameMode : GameModes::None;
    if (mode == GameModes::None && UISystem::m_Main) {
        UISystem::ShowMessage("UIMessage_A", 1, Texts::Get(kLostConnectionKey), {});
        UISystem::RemoveUI("FindMatchUI");
        UISystem::ShowUI("MainMenuUI");
    } else if (mode == GameModes::Multiplayer && MatchControl::m_Main) {
        MatchControl::m_Main->HandleConnectionLost();
    }
}

void ClientControl::HandleMessage(const std::string& bytes) {
    // Once this side is closing (the player left, or the server said it drops this client),
    // what still arrives is not acted on: a late "fom" or "od" must not start or end a match.
    if (websocket && websocket->GetState() != WebSocket::State::Open) return;
    // The friends lobby's answers are bare ServerMessage objects, without channel or code.
    if (wire::IsJsonObjectText(bytes)) {
        auto message = wire::ServerMessage::FromJson(bytes);
        if (message && message->t == SM_GetAllPlayers && ConnectLobbyUI::m_Main)
            ConnectLobbyUI::m_Main->HandleListRefresh(message->d);
        return;
    }
    auto frame = wire::ParseFrame(bytes);
    if (!frame) return;
    std::string code(frame->Code);
    std::optional<std::string> payload;
    if (frame->Payload) payload = std::string(*frame->Payload);
    if (frame->Channel == MSG_Game) {
        m_Return.CountReceived();
        Log::Info(payload ? wire::MakeBody(code, *payload) : code);
    }
    if (frame->Channel == MSG_Network) HandleNetwork(code, payload);
    else if (frame->Channel == MSG_Game) HandleGame(code, payload);
}

void ClientControl::HandleNetwork(const std::string& code, const std::optional<std::string>& payload) {
    if (NeedsPayload(code) && !payload) return;
    auto* lobby = OnlineLobbyControl::m_Main;
    auto* clans = EtihadLobby::m_Main;
    auto* relay = MatchControl::m_Main;
    if (code == NM_FoundMatch) {
        m_HeldGameFrames.clear();  // a new pairing: nothing of an earlier match is left to play
        m_Return.Forget();
        bool taken = true;
        if (lobby) lobby->HandleFoundMatch(*payload);
        else taken = relay && relay->HandleRematchFound(*payload);  // both asked to play again
        // Until the new battle's relay starts, the partner's frames are the new match's: the
        // relay of a finished battle that is still on screen must not take them.
        if (taken) m_HoldUntilNextBattle = true;
    } else if (code == NM_StartMatch) {
        if (lobby) lobby->HandleStartMatch(*payload);
        else if (relay) relay->HandleRematchStart(*payload);
    } else if (code == NM_Rematch) {
        if (relay) relay->HandleRematchAsked();
    } else if (code == NM_RematchDeclined) {
        if (relay) relay->HandleRematchDeclined();
    } else if (code == NM_InviteFriend) {
        if (lobby) lobby->HandleInvited(*payload);
    } else if (code == NM_FriendNotFound) {
        if (lobby) lobby->HandleFriendNotFound();
    } else if (code == NM_OtherDisconnected) {
        Log::Info("The partner left the match");
        DiconnectCause = 1;
        m_Return.Forget();
        ReconnectPanel::Close();
        if (relay) relay->HandleOtherDisconnected();
    } else if (code == NM_ConnectionLost) {
        m_Return.Forget();  // the server means it: no coming back
        CloseConnection(false);
    } else if (code == NM_MatchKey) {
        if (!m_Return.Start(*payload)) Log::Info("Ignored an unreadable match key");
    } else if (code == NM_PartnerAway) {
        int seconds = 0;
        auto n = wire::ReadNumbers(*payload, 1);
        if (n) seconds = (*n)[0];
        Log::Infof("The partner's connection broke; the battle waits {} s for it", seconds);
        if (MatchControl::m_Main && m_GameplayData && !m_GameplayData->m_GameEnded)
            ReconnectPanel::Show(ReconnectPanel::Kind::PartnerAway, seconds);
    } else if (code == NM_PartnerBack) {
        Log::Info("The partner is back");
        ReconnectPanel::Close();
    } else if (code == NM_RejoinAccepted) {
        if (m_Return.Returning()) FinishReturn(*payload);
    } else if (code == NM_RejoinRefused) {
        if (m_Return.Returning()) GiveUpReturn();
    } else if (code == NM_AppVersion) {
        Log::Infof("{} :verrrrr", *payload);
    } else if (code == NM_FoundClan) {
        if (clans) clans->HandleFoundClan(*payload);
    } else if (code == NM_CheckClanOnline) {
        if (clans) clans->HandleCheckOnline(*payload);
    } else if (code == NM_CheckClanOnlineOpp) {
        if (clans) clans->HandleCheckOnlineOpponent(*payload);
    } else if (code == NM_ClanInvite) {
        if (clans) clans->RecieveInvite();
    } else if (code == NM_ClanInviteAccept) {
        if (clans) clans->HandleAcceptInvite();
    } else if (code == NM_ClanFight) {
        if (clans) clans->HandleFightStart();
    }
    // "fai" is accepted and ignored, like every code not listed.
}

// ------------------------------------------------------------------ coming back to a battle

bool ClientControl::BeginReturn() {
    bool inBattle = m_GameplayData && m_GameplayData->m_GameMode == GameModes::Multiplayer && MatchControl::m_Main;
    if (m_Return.Returning()) {
        // The attempt, or the new connection before the server took it back, did not get through.
        m_Return.AttemptFailed(RealSeconds());
        return true;
    }
    if (!inBattle || !m_Return.Begin(RealSeconds())) return false;
    Log::Info("Connection lost in the battle; coming back to it");
    // After the end sequence has begun the player sees nothing; the result still goes out.
    if (!m_GameplayData->m_GameEnded) ReconnectPanel::Show(ReconnectPanel::Kind::ComingBack, m_Return.SecondsLeft(RealSeconds()));
    return true;
}

void ClientControl::KeepReturning() {
    auto state = websocket ? websocket->GetState() : WebSocket::State::Idle;
    switch (m_Return.Next(RealSeconds())) {
        case BattleReturn::Step::GiveUp: GiveUpReturn(); break;
        case BattleReturn::Step::Connect:
            if (state != WebSocket::State::Connecting && state != WebSocket::State::Open) StartConnection();
            break;
        case BattleReturn::Step::Wait: break;
    }
}

void ClientControl::FinishReturn(const std::string& taken) {
    auto again = m_Return.Accepted(taken);
    if (!again) {
        GiveUpReturn();
        return;
    }
    Log::Infof("Back in the battle; sending {} game frames again", again->size());
    for (const auto& frame : *again) SendQuietly(frame, frame);
    ReconnectPanel::Close();
}

void ClientControl::GiveUpReturn() {
    Log::Info("Could not come back to the battle");
    m_Return.Forget();
    ReconnectPanel::Close();
    auto state = websocket ? websocket->GetState() : WebSocket::State::Idle;
    // An open or opening connection ends first; its close is then a plain lost connection.
    if (state == WebSocket::State::Open || state == WebSocket::State::Connecting) {
        websocket->Close();
        return;
    }
    if (MatchControl::m_Main) MatchControl::m_Main->HandleConnectionLost();
}

// Sends without keeping the frame for a later return; the log shows `shown` instead.
void ClientControl::SendQuietly(const std::string& frame, const std::string& shown) {
    Log::Infof("Sent Message! ({}) ", shown);
    if (websocket && websocket->GetState() == WebSocket::State::Open) websocket->Send(frame);
}

void ClientControl::HandleGame(const std::string& code, const std::optional<std::string>& payload) {
    if (NeedsPayload(code) && !payload) return;
    // Chat is shown by the battle's chat panel; a phrase from before the battle is stale.
    if (code == GM_Chat) {
        if (MultiGameUI::Current) MultiGameUI::Current->ReceiveChat(*payload);
        return;
    }
    auto* relay = MatchControl::m_Main;
    if (!relay || m_HoldUntilNextBattle) {
        if (m_GameplayData && m_GameplayData->m_GameMode == GameModes::Multiplayer) m_HeldGameFrames.emplace_back(code, payload);
        return;
    }
    if (code == GM_TurnAction) relay->RespondTurnAction(*payload);
    else if (code == GM_Damage) relay->RespondDamage(*payload);
    else if (code == GM_EndGame) relay->RespondEndGame(*payload);
}

}  // namespace tv
