#include "online/ConnectLobbyUI.h"

#include "data/GameRecords.h"
#include "online/ClientControl.h"
#include "online/OnlineLobbyControl.h"
#include "online/OnlinePictures.h"
#include "platform/ComponentRegistry.h"
#include "platform/Log.h"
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
            {"BtnShareGame", &ConnectLobbyUI::BtnShareGame}, {"BtnBack", &ConnectLobbyUI::BtnBack});

namespace {
constexpr int kUnlockPicture = 16;
constexpr float kFoundGameSeconds = 2;

void Show(GameObject* g, bool on) {
    if (g) g->SetActive(on);
}
void Sound(const char* name) { SoundGallery::PlaySound(name); }
const std::string& Str(const std::vector<std::string>& list, size_t i) {
    static const std::string none;
    return i < list.size() ? list[i] : none;
}
void SendToServer(const ServerMessage& m) {
    if (ClientControl::Current) ClientControl::Current->SendMessage1(m.ToJson());
}
}  // namespace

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
    m_Main = this;
    for (GameObject* b : m_PlayerButtons) Show(b, false);
    for (GameObject* p : {m_FindingMatchPanel, m_FoundGamePanel, m_FindFriendPanel, m_InvitedPanel, m_WaitInvitedPanel,
                          m_WaitingPanel})
        Show(p, false);
    if (auto* lobby = OnlineLobbyControl::m_Main) {
        m_Subscriptions[0] = lobby->OnFoundMatch.Add([this](const LobbyMessage& m) { HandleFoundMatch(m); });
        m_Subscriptions[1] = lobby->OnInvited.Add([this](const LobbyMessage& m) { HandleInvited(m); });
        m_Subscriptions[2] = lobby->OnNotFound.Add([this](const LobbyMessage& m) { HandleNotFound(m); });
    }
}

void ConnectLobbyUI::OnDestroy() {
    if (auto* lobby = OnlineLobbyControl::m_Main) {
        lobby->OnFoundMatch.Remove(m_Subscriptions[0]);
        lobby->OnInvited.Remove(m_Subscriptions[1]);
        lobby->OnNotFound.Remove(m_Subscriptions[2]);
    }
    if (m_Main == this) m_Main = nullptr;
}

void ConnectLobbyUI::Update() {
    bool connected = ClientControl::Current && ClientControl::Current->m_IsConnected;
    Show(m_MainPanel, connected);
    Show(m_ConnectionPanel, !connected);
    auto* r = GameRecords::Current();
    Show(m_SigninCheckImage, r && !r->m_PlayerData.m_PlayerEmail.empty() && !r->m_PlayerData.m_PlayerPassword.empty());
}

void ConnectLobbyUI::Btn_QuickMatch() {
    Show(m_FindingMatchPanel, true);
    if (OnlineLobbyControl::m_Main) OnlineLobbyControl::m_Main->StartFindMatch();
    Sound("button32");
}

void ConnectLobbyUI::Btn_StopFinding() {
    if (OnlineLobbyControl::m_Main) OnlineLobbyControl::m_Main->StopFinding();
    Show(m_WaitInvitedPanel, false);
    Show(m_FindingMatchPanel, false);
    Sound("button32");
}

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
    if (!m_NameInput || m_NameInput->text().size() < kMinFriendCode) return;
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

void ConnectLobbyUI::Btn_RefreshList() {
    Sound("button32");
    SendToServer({"GetAllPlayers", "1"});
}

void ConnectLobbyUI::Btn_InvitePlayer() {
    Sound("button32");
    if (m_SelectedPlayer < 0 || size_t(m_SelectedPlayer) >= m_PlayerIDs.size()) return;
    m_SelectedPlayerID = m_PlayerIDs[size_t(m_SelectedPlayer)];
    SendToServer({"InvitePlayer", m_SelectedPlayerID});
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
    if (r && r->m_DataStorage.m_BazaarBuildType) text = Str(str_MessageUI, 3);
    else if (r && r->m_DataStorage.m_MyketBuildType) text = Str(str_MessageUI, 4);
    OnlinePictures::Share(text);
}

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

void ConnectLobbyUI::ResetUI() {
    for (GameObject* p : {m_FindingMatchPanel, m_FoundGamePanel, m_FindFriendPanel, m_InvitedPanel, m_WaitInvitedPanel})
        Show(p, false);
    Show(m_BackButton, true);
}

bool ConnectLobbyUI::ShowStore() {
    Log::Info("ConnectLobbyUI: the store tab belongs to the main menu");
    return true;
}

bool ConnectLobbyUI::CloseTurnMessage() { return true; }

void ConnectLobbyUI::HandleFoundMatch(const LobbyMessage&) {
    for (GameObject* p : {m_WaitInvitedPanel, m_BackButton, m_FindingMatchPanel, m_InvitedPanel}) Show(p, false);
    StartSequence(Co_ShowFoundGame());
}

Sequence ConnectLobbyUI::Co_ShowFoundGame() {
    Show(m_FoundGamePanel, true);
    co_await WaitSeconds(kFoundGameSeconds);
    Show(m_FoundGamePanel, false);
}

void ConnectLobbyUI::HandleInvited(const LobbyMessage&) {
    Show(m_InvitedPanel, true);
    Show(m_WaitInvitedPanel, false);
}

void ConnectLobbyUI::HandleNotFound(const LobbyMessage&) { Show(m_WaitInvitedPanel, false); }

void ConnectLobbyUI::HandleDataInserted() { Show(m_WaitingPanel, false); }

}  // namespace tv
