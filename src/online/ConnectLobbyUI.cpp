/*
 * Runs the friends lobby screen, turning button presses into calls on OnlineLobbyControl or bare
 * JSON messages to the server, and turning the answers into shown and hidden panels. Start
 * publishes the screen as m_Main, subscribes to lobby and database events, opens the connection if
 * needed and may begin making a guest account. Update then follows the connection state frame by
 * frame and asks for the player list once the connection is up. The list comes back through
 * ClientControl into HandleListRefresh, which fills the ids that the row and invitation buttons
 * read. OnDestroy must undo the subscriptions, because their callbacks hold a pointer to this
 * screen.
 */
#include "online/ConnectLobbyUI.h"

#include "backend/DbControl.h"
#include "backend/ExchangingJsons.h"
#include "backend/WebClients.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "core/crypto/Password.h"
#include "data/GameRecords.h"
#include "data/HubHooks.h"
#include "data/NumberText.h"
#include "online/ClientControl.h"
#include "online/OnlineLobbyControl.h"
#include "online/OnlinePictures.h"
#include "platform/ComponentRegistry.h"
#include "platform/Random.h"
#include "platform/net/WebSocket.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Handlers.h"
#include "platform/ui/InputField.h"
#include "ui/Sound.h"
#include "ui/UIMessage.h"
#include "ui/UISystem.h"

namespace tv {

TV_COMPONENT(ConnectLobbyUI);
TV_HANDLERS(ConnectLobbyUI, {"Btn_QuickMatch", &ConnectLobbyUI::Btn_QuickMatch},
            {"Btn_StopFinding", &ConnectLobbyUI::Btn_StopFinding},
            {"Btn_ShowInviteFriend", &ConnectLobbyUI::Btn_ShowInviteFriend},
            {"Btn_InviteFriend", &ConnectLobbyUI::Btn_InviteFriend},
            {"Btn_CloseFindFriendPanel", &ConnectLobbyUI::Btn_CloseFindFriendPanel},
            {"Btn_AcceptInvite", &ConnectLobbyUI::Btn_AcceptInvite}, {"Btn_RefreshList", &ConnectLobbyUI::Btn_RefreshList},
            {"Btn_InvitePlayer", &ConnectLobbyUI::Btn_InvitePlayer}, {"Btn_Tutorial", &ConnectLobbyUI::Btn_Tutorial},
            {"Btn_LeaderBoard", &ConnectLobbyUI::Btn_LeaderBoard}, {"Btn_DatabaseSave", &ConnectLobbyUI::Btn_DatabaseSave},
            {"BtnShareGame", &ConnectLobbyUI::BtnShareGame}, {"BtnBack", &ConnectLobbyUI::BtnBack},
            {"Btn_Player", &ConnectLobbyUI::Btn_Player}, {"Btn_CancelInvite", &ConnectLobbyUI::Btn_CancelInvite});

namespace {
constexpr int kUnlockPicture = 16;
// How long Co_ShowFoundGame keeps the opponent's panel up.
constexpr float kFoundGameSeconds = 2;

// Tolerates null, so a panel the scene leaves unset is skipped and callers need no check of their
// own.
void Show(GameObject* g, bool on) {
    if (g) g->SetActive(on);
}
void Sound(const char* name) { SoundGallery::PlaySound(name); }
// Returns an empty text for an index past the end. The fallback is static, so the returned
// reference stays valid after the call.
const std::string& Str(const std::vector<std::string>& list, size_t i) {
    static const std::string none;
    return i < list.size() ? list[i] : none;
}
// The text is a plain JSON object without a channel prefix, so ClientControl does not keep it as a
// game frame to send again. While the socket is not open the message is simply dropped, which is
// why Update sends its request only once connected.
void SendToServer(const wire::ServerMessage& m) {
    if (ClientControl::Current) ClientControl::Current->SendMessage1(m.ToJson());
}

UIText* Child(GameObject* g, const char* name) { return g ? UISystem::FindText(g, name) : nullptr; }
}  // namespace

// Run-time state such as m_WasConnected, m_CreatingGuest and the subscription handles is left out
// here and starts from its defaults.
void ConnectLobbyUI::Reflect(FieldVisitor& v) {
    v.Field("m_PlayerButtons", m_PlayerButtons);
    v.Field("m_PlayerIDs", m_PlayerIDs);
    v.Field("m_SelectedPlayer", m_SelectedPlayer);
    v.Field("m_ConnectionPanel", m_ConnectionPanel);
    v.Field("m_MainPanel", m_MainPanel);
    v.Field("m_FindingMatchPanel", m_FindingMatchPanel);
    v.Field("m_FoundGamePanel", m_FoundGamePanel);
    v.Field("m_FindFriendPanel", m_FindFriendPanel);
    v.Field("m_InvitedPanel", m_InvitedPanel);
    v.Field("m_WaitInvitedPanel", m_WaitInvitedPanel);
    v.Field("m_WaitingPanel", m_WaitingPanel);
    v.Field("m_BackButton", m_BackButton);
    v.Field("m_JoinButton", m_JoinButton);
    v.Field("m_FriendlyGameButton", m_FriendlyGameButton);
    v.Field("m_RankButton", m_RankButton);
    v.Field("m_NameInput", m_NameInput);
    v.Field("m_OpponentName", m_OpponentName);
    v.Field("m_OpponentLevel", m_OpponentLevel);
    v.Field("m_OpponentImage", m_OpponentImage);
    v.Field("m_InvitingName", m_InvitingName);
    v.Field("m_InvitingLevel", m_InvitingLevel);
    v.Field("m_InvitingImage", m_InvitingImage);
    v.Field("m_SigninCheckImage", m_SigninCheckImage);
    v.Field("str_MessageUI", str_MessageUI);
}

void ConnectLobbyUI::Start() {
    // ClientControl delivers the player list through this pointer, so it is set before the
    // connection is started below.
    m_Main = this;
    for (GameObject* b : m_PlayerButtons) Show(b, false);
    for (GameObject* p : {m_FindingMatchPanel, m_FoundGamePanel, m_FindFriendPanel, m_InvitedPanel, m_WaitInvitedPanel,
                          m_WaitingPanel})
        Show(p, false);
    // The handles are kept by position (0 found, 1 invited, 2 not found), and OnDestroy removes
    // them by the same positions.
    if (auto* lobby = OnlineLobbyControl::m_Main) {
        m_Subscriptions[0] = lobby->OnFoundMatch.Add([this](const LobbyMessage& m) { HandleFoundMatch(m); });
        m_Subscriptions[1] = lobby->OnInvited.Add([this](const LobbyMessage& m) { HandleInvited(m); });
        m_Subscriptions[2] = lobby->OnNotFound.Add([this](const LobbyMessage& m) { HandleNotFound(m); });
    }
    if (auto* db = DbControl::m_Current) {
        m_InsertedSubscription = db->OnInsertedData.Add([this] { HandleDataInserted(); });
        m_UploadedSubscription = db->OnUploaddData.Add([this] { HandleDataInserted(); });
    }
    // The lobby is online play: it connects as it opens (BtnBack closes the connection).
    // A connection already opening (the menu's button started it) is left to finish.
    ClientControl& client = ClientControl::Instance();
    // A client that has no socket yet counts as closed, so StartConnection creates one.
    auto state = client.websocket ? client.websocket->GetState() : WebSocket::State::Closed;
    if (state != WebSocket::State::Open && state != WebSocket::State::Connecting) client.StartConnection();
    // A player without an account gets a guest account, behind the waiting panel.
    auto* r = GameRecords::Current();
    // All conditions must hold: no positive user id, no email, and a database to ask. An account
    // with an email but no id yet is left alone, so no guest replaces it.
    if (r && r->m_PlayerData.m_UserID <= 0 && r->m_PlayerData.m_PlayerEmail.empty() && DbControl::m_Current)
        CreateRandomUser();
}

// The callbacks captured this, so an event raised after the screen is gone would reach a dead
// object if they stayed registered.
void ConnectLobbyUI::OnDestroy() {
    if (auto* lobby = OnlineLobbyControl::m_Main) {
        lobby->OnFoundMatch.Remove(m_Subscriptions[0]);
        lobby->OnInvited.Remove(m_Subscriptions[1]);
        lobby->OnNotFound.Remove(m_Subscriptions[2]);
    }
    if (auto* db = DbControl::m_Current) {
        db->OnInsertedData.Remove(m_InsertedSubscription);
        db->OnUploaddData.Remove(m_UploadedSubscription);
    }
    // If a newer screen has already taken m_Main over, its pointer is kept.
    if (m_Main == this) m_Main = nullptr;
}

// The main and connection panels are set from the same flag every frame, so exactly one of them is
// meant to show and other code cannot keep either in a different state for long.
void ConnectLobbyUI::Update() {
    bool connected = ClientControl::Current && ClientControl::Current->m_IsConnected;
    Show(m_MainPanel, connected);
    Show(m_ConnectionPanel, !connected);
    // The list of players to invite comes as soon as the connection is up.
    if (connected && !m_WasConnected) SendToServer({ClientControl::SM_GetAllPlayers, "1"});
    // Remembering the last state makes the request go out once per connection: false then true
    // sends it, true then true does not, and a drop followed by a reconnect sends it again.
    m_WasConnected = connected;
    auto* r = GameRecords::Current();
    Show(m_SigninCheckImage, r && !r->m_PlayerData.m_PlayerEmail.empty() && !r->m_PlayerData.m_PlayerPassword.empty());
}

void ConnectLobbyUI::Btn_QuickMatch() {
    Show(m_FindingMatchPanel, true);
    if (OnlineLobbyControl::m_Main) OnlineLobbyControl::m_Main->StartFindMatch();
    Sound("button32");
}

// Serves both kinds of waiting, so it closes the quick-match panel and the invitation panel
// whichever one was open.
void ConnectLobbyUI::Btn_StopFinding() {
    if (OnlineLobbyControl::m_Main) OnlineLobbyControl::m_Main->StopFinding();
    Show(m_WaitInvitedPanel, false);
    Show(m_FindingMatchPanel, false);
    Sound("button32");
}

// Inviting by code is locked until m_UnlockFriendlyOnlineGame is set; until then the button offers
// the unlock message instead of the panel.
void ConnectLobbyUI::Btn_ShowInviteFriend() {
    auto* r = GameRecords::Current();
    if (r && r->m_DataStorage.m_UnlockFriendlyOnlineGame) {
        Show(m_FindFriendPanel, true);
        return;
    }
    if (auto* box = UISystem::ShowMessage_B("UIMessage_B", 0, Str(str_MessageUI, 0), {})) {
        if (Image* picture = UISystem::FindImage(&box->gameObject(), "MessageImageFade_2")) {
            picture->SetSprite(UISystem::Graphic(kUnlockPicture));
            picture->gameObject().SetActive(true);
        }
        // The callback looks the screen up through m_Main instead of capturing it, so a click
        // after the screen has gone does nothing and still returns true.
        box->f_Clicked_WatchVideoToUnlock = [] { return ConnectLobbyUI::m_Main ? m_Main->Btn_WatchUnlockVideo() : true; };
    }
}

bool ConnectLobbyUI::Btn_WatchUnlockVideo() {
    if (!DataStorage::CheckInternet()) {
        UISystem::ShowNoConnection(1);
        return true;
    }
    // No video placement is named for this unlock: off the phone it is granted at once.
    HandleUnlockFriendlyOnlineGame();
    return true;
}

// The unlock is granted and saved even when the message box or its picture cannot be shown.
void ConnectLobbyUI::HandleUnlockFriendlyOnlineGame() {
    if (auto* box = UISystem::ShowMessage("UIMessage_A", 1, Str(str_MessageUI, 2), {})) {
        if (Image* picture = UISystem::FindImage(&box->gameObject(), "MessageImage_Reward")) {
            picture->SetSprite(UISystem::Graphic(kUnlockPicture));
            picture->gameObject().SetActive(true);
        }
    }
    if (auto* r = GameRecords::Current()) {
        r->m_DataStorage.m_UnlockFriendlyOnlineGame = true;
        r->m_DataStorage.SaveData();
    }
}

void ConnectLobbyUI::Btn_InviteFriend() {
    // A text that is not a friend code is ignored without a message, a sound or a waiting panel.
    if (!m_NameInput || !IsFriendCode(m_NameInput->text())) return;
    Show(m_WaitInvitedPanel, true);
    if (OnlineLobbyControl::m_Main) OnlineLobbyControl::m_Main->FindFriend(m_NameInput->text());
    Sound("button32");
}

void ConnectLobbyUI::Btn_CloseFindFriendPanel() { Show(m_FindFriendPanel, false); }

void ConnectLobbyUI::Btn_AcceptInvite() {
    Show(m_InvitedPanel, false);
    if (OnlineLobbyControl::m_Main) OnlineLobbyControl::m_Main->AcceptInvite();
    Sound("pop1");
}

// Only hides the panel; nothing is sent to the server from here.
void ConnectLobbyUI::Btn_CancelInvite() {
    Show(m_InvitedPanel, false);
    Sound("pop1");
}

// The current rows stay until the answer arrives in HandleListRefresh.
void ConnectLobbyUI::Btn_RefreshList() {
    Sound("button32");
    SendToServer({ClientControl::SM_GetAllPlayers, "1"});
}

void ConnectLobbyUI::Btn_InvitePlayer() {
    Sound("button32");
    if (m_SelectedPlayer < 0 || size_t(m_SelectedPlayer) >= m_PlayerIDs.size()) return;
    m_SelectedPlayerID = m_PlayerIDs[size_t(m_SelectedPlayer)];
    // After an empty list m_SelectedPlayer keeps its old value. With row 2 selected, the index
    // still passes the range check, but the id there is now empty and the invitation stops here.
    if (m_SelectedPlayerID.empty()) return;
    Show(m_WaitInvitedPanel, true);
    SendToServer({ClientControl::SM_InvitePlayer, m_SelectedPlayerID});
}

// Rows without a player are refused before anything changes, so the earlier selection and its mark
// stay as they were.
void ConnectLobbyUI::Btn_Player(int index) {
    if (index < 0 || size_t(index) >= m_PlayerIDs.size() || m_PlayerIDs[size_t(index)].empty()) return;
    m_SelectedPlayer = index;
    for (size_t i = 0; i < m_PlayerButtons.size(); ++i)
        if (GameObject* mark = m_PlayerButtons[i] ? m_PlayerButtons[i]->Find("img-selected") : nullptr)
            mark->SetActive(int(i) == index);
    Sound("pop1");
}

// An unreadable list leaves the rows and ids untouched. A readable one replaces them all, as far
// as there are buttons: with 5 buttons and 3 players, rows 0 to 2 show and rows 3 and 4 are
// hidden; with 8 players the last 3 are not shown.
void ConnectLobbyUI::HandleListRefresh(const std::string& players) {
    auto list = wire::LobbyPlayer::ListFromJson(players);
    if (!list) {
        Log::Infof("Ignored player list \"{}\"", players);
        return;
    }
    // Ids are cleared and sized to the buttons first, so a hidden row cannot keep the id of a
    // player from the previous list.
    m_PlayerIDs.assign(m_PlayerButtons.size(), "");
    for (size_t i = 0; i < m_PlayerButtons.size(); ++i) {
        GameObject* button = m_PlayerButtons[i];
        bool listed = i < list->size() && !(*list)[i].ID.empty();
        Show(button, listed);
        if (!listed) continue;
        const wire::LobbyPlayer& p = (*list)[i];
        m_PlayerIDs[i] = p.ID;
        if (UIText* name = Child(button, "text-name")) name->SetText(p.Nm);
        if (UIText* level = Child(button, "text-level")) level->SetText(NumberText::Number(p.Lv));
    }
    // Selects the first row again after each refresh, even if another was chosen before. With no
    // player there the index is -1, which Btn_Player rejects.
    Btn_Player(m_PlayerIDs.empty() || m_PlayerIDs[0].empty() ? -1 : 0);
}

void ConnectLobbyUI::CreateRandomUser() {
    // The flag covers the whole sequence, which runs over many frames; without it a second call
    // could create two accounts.
    if (m_CreatingGuest || !DbControl::m_Current) return;
    m_CreatingGuest = true;
    Show(m_WaitingPanel, true);
    StartSequence(Async_HandleSignupGuestUser());
}

// Draws guest addresses until the database reports one as unused, then inserts the account and its
// progress row. Each co_await gives control back to the game until the database answers, so the
// screen keeps running behind the waiting panel.
Sequence ConnectLobbyUI::Async_HandleSignupGuestUser() {
    DbControl* db = DbControl::m_Current;
    std::string domain = Settings::Get("guest_email_domain", "guest.tarvona.local");
    for (;;) {
        m_GuestRandomNumber = Random::Range(0, kGuestNumbers);
        // A draw of 42 gives "Guest42@" followed by the configured domain. If that is taken, the
        // loop draws a new number.
        m_GuestRandomEmail = "Guest" + std::to_string(m_GuestRandomNumber) + "@" + domain;
        DbResult<bool> taken;
        co_await db->CheckRepeatedEmail(m_GuestRandomEmail, taken);
        if (!taken.completed) {
            // The database cannot be asked: the waiting panel goes, the player stays a guest
            // of this device, and the next opening tries again.
            m_CreatingGuest = false;
            Show(m_WaitingPanel, false);
            co_return;
        }
        if (!taken.value) break;
    }
    if (auto* jsons = ExchangingJsons::m_Current) jsons->UpdateJsons();
    auto* r = GameRecords::Current();
    std::string androidId = r ? r->m_PlayerData.m_AndroidID : "";
    DbResult<bool> inserted;
    co_await db->InsertDataAsync(kGuestName, m_GuestRandomEmail, crypto::RandomHex(16), androidId, inserted);
    // The account's progress row, as every new account has one (the server form makes both at once).
    if (inserted.completed && !inserted.failed && r && r->m_PlayerData.m_UserID > 0) {
        // Start comes here only with an id of 0 or less, so a positive one has been assigned
        // since, and the progress row can be tied to it.
        DbResult<bool> row;
        co_await db->InsertDataToPlayerDataAsync(r->m_PlayerData.m_UserID, row);
    }
    m_CreatingGuest = false;
    if (inserted.completed) {
        HubHooks::ProfileChanged();
        Show(m_WaitingPanel, false);
    }
}

void ConnectLobbyUI::Btn_Tutorial() {
    UISystem::ShowUI("OnlineTrainingUI");
    Sound("pop1");
}

void ConnectLobbyUI::Btn_LeaderBoard() {
    if (DataStorage::CheckInternet()) UISystem::ShowUI("PlayerRankingUI");
    else UISystem::ShowNoConnection(1);
    Sound("pop1");
}

void ConnectLobbyUI::Btn_DatabaseSave() {
    UISystem::ShowUI("PlayerInfoUI");
    Sound("pop1");
}

void ConnectLobbyUI::BtnShareGame() {
    auto* r = GameRecords::Current();
    std::string text;
    // The first build flag wins if both are set; with neither, an empty text is shared.
    if (r && r->m_DataStorage.m_BazaarBuildType) text = Str(str_MessageUI, 3);
    else if (r && r->m_DataStorage.m_MyketBuildType) text = Str(str_MessageUI, 4);
    OnlinePictures::Share(text);
}

// The search is stopped while the connection is still up, then the connection is closed as
// intended, so ClientControl does not report it as lost. The menu is shown before this screen is
// removed, and no member is used after the removal.
void ConnectLobbyUI::BtnBack() {
    if (auto* lobby = OnlineLobbyControl::m_Main) {
        lobby->m_State = "Idle";
        lobby->StopFinding();
    }
    ResetUI();
    if (ClientControl::Current) ClientControl::Current->CloseConnection(true);
    UISystem::ShowUI("MainMenuUI");
    UISystem::RemoveUI(&gameObject());
    Sound("button32");
}

// m_WaitingPanel is not among these, since it belongs to the guest sign-up and not to a search or
// invitation. The back button returns because HandleFoundMatch hides it.
void ConnectLobbyUI::ResetUI() {
    for (GameObject* p : {m_FindingMatchPanel, m_FoundGamePanel, m_FindFriendPanel, m_InvitedPanel, m_WaitInvitedPanel})
        Show(p, false);
    Show(m_BackButton, true);
}

bool ConnectLobbyUI::ShowStore() {
    HubHooks::SelectTab(kStoreTab, kStoreCoinsPage);
    return true;
}

bool ConnectLobbyUI::CloseTurnMessage() {
    HubHooks::SelectTab(kHomeTab);
    return true;
}

// Accepts a positive integer written without a leading zero: "42" passes, while "042", "0" and
// "-5" do not. The first character is looked at last, when a positive number has been read and the
// text cannot be empty.
bool ConnectLobbyUI::IsFriendCode(std::string_view code) {
    int id = 0;
    return WebAnswers::ReadInt(code, id) && id > 0 && code.front() != '0';
}

// The message itself is not used: the opponent is read from the shared records, which must be
// filled before the event is raised. Hiding the back button keeps the player from leaving through
// it once a match is found.
void ConnectLobbyUI::HandleFoundMatch(const LobbyMessage&) {
    for (GameObject* p : {m_WaitInvitedPanel, m_BackButton, m_FindingMatchPanel, m_InvitedPanel}) Show(p, false);
    if (auto* r = GameRecords::Current()) {
        const OpponentData& o = r->m_OpponentData;
        if (m_OpponentName) m_OpponentName->SetText(o.m_PlayerName);
        if (m_OpponentLevel) m_OpponentLevel->SetText(NumberText::Number(o.m_PlayerLevel));
        // Without an avatar sprite the picture already on the panel stays.
        if (m_OpponentImage && !o.m_PlayerAvatarSprite.empty()) m_OpponentImage->SetSprite(o.m_PlayerAvatarSprite);
    }
    StartSequence(Co_ShowFoundGame());
}

// Runs beside the caller, so HandleFoundMatch returns at once and the panel closes by itself after
// the wait.
Sequence ConnectLobbyUI::Co_ShowFoundGame() {
    Show(m_FoundGamePanel, true);
    co_await WaitSeconds(kFoundGameSeconds);
    Show(m_FoundGamePanel, false);
}

void ConnectLobbyUI::HandleInvited(const LobbyMessage& message) {
    // The invitation carries the inviter's name only.
    if (m_InvitingName) m_InvitingName->SetText(message.data);
    Show(m_InvitedPanel, true);
    // An arriving invitation also ends the wait display of one this player had sent.
    Show(m_WaitInvitedPanel, false);
}

// The panel for entering a code stays open, so another can be tried.
void ConnectLobbyUI::HandleNotFound(const LobbyMessage&) { Show(m_WaitInvitedPanel, false); }

// Serves both the inserted and the uploaded event, so either one takes the waiting panel away.
void ConnectLobbyUI::HandleDataInserted() { Show(m_WaitingPanel, false); }

}  // namespace tv
