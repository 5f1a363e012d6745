#pragma once
// An online lobby page of the main menu: whether the game-server connection is up, a quick
// match, a match with a friend by code (unlocked once by a rewarded offer), a list of
// connected players to invite, and the ways to the online tutorial, the leaderboard and the
// profile. It drives OnlineLobbyControl and follows its three events. It connects to the game
// server when it opens, asks for the list of idle players once connected, and creates a
// guest account (CreateRandomUser) for a player who has none.
#include <string>
#include <string_view>
#include <vector>

#include "online/OnlineRecords.h"
#include "platform/GameObject.h"

namespace tv {

class Button;
class Image;
class UIText;
class InputField;

class ConnectLobbyUI : public Component {
public:
    static inline ConnectLobbyUI* m_Main = nullptr;
    static constexpr size_t kPlayerButtons = 6;
    // The hub's tabs these lobby buttons lead to: the shop on its coins page, and home.
    static constexpr int kStoreTab = 3, kStoreCoinsPage = 0, kHomeTab = 0;

    static constexpr int kGuestNumbers = 100000;  // Guest0 ... Guest99999
    static constexpr const char* kGuestName = "کاربر مهمان";

    std::vector<GameObject*> m_PlayerButtons;  // each with "text-name" and "text-level" inside
    std::vector<std::string> m_PlayerIDs;
    int m_SelectedPlayer = 0;
    std::string m_SelectedPlayerID;
    GameObject* m_ConnectionPanel = nullptr;
    GameObject* m_MainPanel = nullptr;
    GameObject* m_FindingMatchPanel = nullptr;
    GameObject* m_FoundGamePanel = nullptr;
    GameObject* m_FindFriendPanel = nullptr;
    GameObject* m_InvitedPanel = nullptr;
    GameObject* m_WaitInvitedPanel = nullptr;
    GameObject* m_WaitingPanel = nullptr;
    GameObject* m_BackButton = nullptr;
    GameObject* m_JoinButton = nullptr;
    GameObject* m_FriendlyGameButton = nullptr;
    GameObject* m_RankButton = nullptr;
    InputField* m_NameInput = nullptr;
    UIText* m_OpponentName = nullptr;
    UIText* m_OpponentLevel = nullptr;
    Image* m_OpponentImage = nullptr;
    UIText* m_InvitingName = nullptr;
    UIText* m_InvitingLevel = nullptr;
    Image* m_InvitingImage = nullptr;
    GameObject* m_SigninCheckImage = nullptr;
    std::vector<std::string> str_MessageUI;  // 0 unlock offer, 2 unlock confirmation, 3/4 share texts
    int m_GuestRandomNumber = 0;
    std::string m_GuestRandomEmail;

    void Reflect(FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Btn_QuickMatch();
    void Btn_StopFinding();
    void Btn_ShowInviteFriend();
    bool Btn_WatchUnlockVideo();
    void HandleUnlockFriendlyOnlineGame();
    void Btn_InviteFriend();
    void Btn_CloseFindFriendPanel();
    void Btn_AcceptInvite();
    void Btn_CancelInvite();  // declines: hides the invitation, sends nothing
    void Btn_RefreshList();
    void Btn_InvitePlayer();
    void Btn_Tutorial();
    void Btn_LeaderBoard();
    void Btn_DatabaseSave();
    void BtnShareGame();
    void BtnBack();
    void ResetUI();
    bool ShowStore();
    bool CloseTurnMessage();
    // A friend's code is the friend's account id: a whole decimal number from 1, as shown.
    static bool IsFriendCode(std::string_view code);
    void HandleFoundMatch(const LobbyMessage& message);
    void HandleInvited(const LobbyMessage& message);
    void HandleNotFound(const LobbyMessage& message);
    void HandleDataInserted();
    // The server's answer to "GetAllPlayers": a JSON array of {ID, Nm, Lv}; fills the buttons.
    void HandleListRefresh(const std::string& players);
    void Btn_Player(int index);
    void CreateRandomUser();
    bool CreatingGuest() const { return m_CreatingGuest; }

private:
    Sequence Co_ShowFoundGame();
    Sequence Async_HandleSignupGuestUser();
    int m_Subscriptions[3] = {0, 0, 0};
    int m_InsertedSubscription = 0, m_UploadedSubscription = 0;
    bool m_WasConnected = false;
    bool m_CreatingGuest = false;
};

}  // namespace tv
