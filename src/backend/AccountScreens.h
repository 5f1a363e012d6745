#pragma once
// The account screen ("PlayerAccountUI": sign in with an e-mail and password registered on
// any device, which replaces the local account and progress with the database copy) and the
// leaderboard ("PlayerRankingUI": the ten best players of the web leaderboard and, for a
// player outside them, an eleventh line with the player's own position).
//
// Both work in any scene with a screen manager: where the scene has no DbControl (or no
// DBRanks) the screen brings its own for as long as it is open.
#include <string>
#include <string_view>
#include <vector>

#include "backend/WebClients.h"
#include "platform/GameObject.h"

namespace tv {

class DataStorage;
class DbControl;
class Image;
class InputField;
class UIText;
struct PlayerData;
struct Contents;
struct GameplayData;
struct UIGraphicContents;
struct UITextContents;

class PlayerAccountUI : public Component {
public:
    static inline PlayerAccountUI* m_Current = nullptr;
    static constexpr int kMessageIcon = 3;

    std::vector<InputField*> m_LoginInputs;  // 0 e-mail, 1 password
    std::vector<InputField*> m_SignupInput;  // entry 1 is the e-mail
    GameObject* m_LoginPanel = nullptr;
    GameObject* m_SignupPanel = nullptr;
    GameObject* m_WaitingPanel = nullptr;
    std::vector<Image*> m_TabImages;  // the login and sign-up tabs: the open one bright, the other grey
    // 0 invalid sign-up entry, 2 wrong e-mail or password, 3 forgotten-password advice,
    // 4 confirmation after a database write.
    std::vector<std::string> str_MessageUI;

    PlayerData* m_PlayerData = nullptr;
    DataStorage* m_DataStorage = nullptr;
    Contents* m_Contents = nullptr;
    UIGraphicContents* m_UIGraphicContents = nullptr;
    UITextContents* m_UITextContentsContents = nullptr;

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void BtnOpenLogin();
    void BtnOpenSignup();
    // The whole text matches ^[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\.[a-zA-Z]{2,}$.
    static bool ValidateEmail(std::string_view email);
    void ConfirmSignupBtn();
    void BtnLogin();
    void BtnForgetPassword();
    void HandleDataInserted();
    bool MessageOkClicked();
    void BtnBack();

    Sequence Async_HandleLogin();

private:
    DbControl* Db();
    const std::string& Text(size_t i) const;
    void ShowText(size_t i);
    void ShowPanel(bool login);
    int m_InsertedHandler = 0;
    DbControl* m_SubscribedTo = nullptr;
};

// One line of the leaderboard.
class PlayerRankData : public Component {
public:
    int m_Num = 0;
    int m_PlayerLevel = 0;
    int m_WinCount = 0;
    UIText* m_NumberText = nullptr;
    UIText* m_NameText = nullptr;
    UIText* m_PlayerLevelText = nullptr;
    UIText* m_EmailText = nullptr;
    UIText* m_WinCountText = nullptr;
    Image* m_PlayerAvatar = nullptr;
    std::vector<GameObject*> m_BackImages;  // 0 a line of the top list, 1 the player's own line
    std::vector<GameObject*> m_Medals;      // shown for places 1 to 3 instead of the number

    void Reflect(FieldVisitor& v) override;
    void Start() override;
    void ShowBack(int which);
};

class PlayerRankingUI : public Component {
public:
    static inline PlayerRankingUI* m_Current = nullptr;

    GameObject* Player_Items_Parent = nullptr;
    std::string m_ItemRankPrefab1 = "PlayerRankItem";
    std::vector<PlayerRankData*> m_RankButtons;
    std::vector<LeaderBoardData> m_LeaderBoardData;
    std::vector<int> m_PlayersIds;  // the listed players' account ids, in order
    GameObject* m_WaitingPanel = nullptr;
    // 0 the notice for a ranks answer that cannot be read.
    std::vector<std::string> str_MessageUI;

    PlayerData* m_PlayerData = nullptr;
    DataStorage* m_DataStorage = nullptr;
    Contents* m_Contents = nullptr;
    GameplayData* m_GameplayData = nullptr;
    UIGraphicContents* m_UIGraphicContents = nullptr;
    UITextContents* m_UITextContentsContents = nullptr;

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void BtnBack();

    // The player's own line, once it is shown.
    PlayerRankData* OwnLine() const { return m_OwnLine; }

private:
    Sequence Co_Loading();
    Sequence Co_Pictures();
    PlayerRankData* NewLine(int background);
    DBRanks* Ranks();
    PlayerRankData* m_OwnLine = nullptr;
};

}  // namespace tv
