#pragma once
// The main menu scene "MainMenu": the hub screen (MainMenuUI), the bottom tab bar
// (MainMenuTabsUI) and the swaying stadium backdrop (MainMenuFieldsControl).
//
// Online play reaches the version check, the game-server connection and guest accounts
// through MenuHooks, which the online and account code fill in when they are in the build;
// until then online play shows the no-connection notice.
#include <functional>
#include <string>
#include <vector>

#include "ads/TapsellPlus.h"
#include "platform/GameObject.h"

namespace tv {

class Image;
class UIText;

namespace MenuHooks {
struct Online {
    std::function<bool()> versionAnswered;  // the web version check has answered
    std::function<bool()> versionCurrent;   // and this build is current
    std::function<bool()> versionFailed;    // the check could not reach the server
    std::function<void()> retryVersion;     // asks again (after a failed check)
    std::function<void()> startConnection;  // connect the game-server client
    // Creates a guest account; done(true) once both rows are in the player database.
    std::function<void(std::function<void(bool)> done)> createGuest;
    std::function<void()> closeDbConnections;
};
Online& Get();
void Set(Online hooks);
}  // namespace MenuHooks

class MainMenuUI : public Component {
public:
    static inline MainMenuUI* m_Current = nullptr;
    static constexpr const char* kScreen = "MainMenuUI";
    static constexpr const char* kLobbyScreen = "FindMatchUI";

    GameObject* m_WaitingPanel = nullptr;
    GameObject* m_CommentBtn = nullptr;
    std::vector<SpriteRef> m_Music;
    Image* m_MusicMuteImage = nullptr;
    bool m_AllowCreateRandomUser = false;
    GameObject* m_RandomRewardButton = nullptr;
    GameObject* m_RewardWheelButton = nullptr;
    GameObject* m_FreeCoinButton = nullptr;
    GameObject* m_MenusPanel = nullptr;
    bool m_IsCheckingMulti = false;
    GameObject* m_MultiWait = nullptr;

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnLanguageChanged() override { Update(); }

    void BtnTutorial();
    void BtnOfflinePractice();
    void BtnSoccer();
    void BtnMultiplayer();
    void BtnPlayerSquad();
    void Btn_PlayerInfo();
    void Btn_LeaderBoard();
    void BtnAchievements();
    void BtnStore();
    bool ShowCoinShop();
    void Btn_FreeCoin();
    void Btn_RewardWheel();
    void Btn_RandomReward();
    void Btn_Ad();
    void BtnComment();
    void BtnExit();
    void BtnMusicMute();
    void BtnMenusPanel();
    void BtnClosePanel();
    void BtnStopCreaingAccount();
    void BtnDailyReward();

    bool ExitRate_Yes();
    bool ExitRate_No();
    bool ExitRate_No_Stay();
    bool UpdateGameFromStore();
    bool CloseUpdateMenu();

    void WatchCoinReward();
    void WatchUnlockRewardWheelVideo();
    void WatchUnlockRewardBoxVideo();
    void HandleGetFreeCoin();
    void HandleGetFreeRewardWheel();
    void HandleGetFreeRandomReward();
    void CreateRandomUser();

    // The day cycle of the daily calendar, run when the hub starts.
    void DailyRewardCycle();
    // The music switch's picture from MuteMusic.
    void DrawMusic();
    // Opens the settings screen over the hub (from the side menu).
    void BtnSettings();

private:
    Sequence Co_BtnMulti();
    void DrawTimedOffer(GameObject* button, int count, const char* timerTitle);
    void DrawFreeCoin();
    RewardSubscription m_FreeCoinVideo, m_WheelVideo, m_BoxVideo;
};

class MainMenuTabsUI : public Component {
public:
    static inline MainMenuTabsUI* m_Main = nullptr;
    static constexpr float kSelectedGrow = 20;

    std::vector<Image*> m_TabButtons;
    std::vector<std::string> m_TabUIs;
    std::vector<SpriteRef> m_TebBtnSprites;
    std::vector<Vec2> m_TabSizes{{120, 140}, {120, 100}, {120, 100}, {120, 100}, {120, 100}, {100, 90}};
    int m_CurrentTab = 0;
    GameObject* m_CurrentTabObject = nullptr;
    bool m_DailyCycleDone = false;  // the hub ran the daily calendar's day cycle in this scene

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void SelectTab(int num);
    // The tab screen now open (nullptr once it was closed).
    GameObject* OpenTab() const;

private:
    void ShowTab(int num);
};

class MainMenuFieldsControl : public Component {
public:
    static inline MainMenuFieldsControl* m_Main = nullptr;
    GameObject* m_Camera = nullptr;
    GameObject* m_FieldObject = nullptr;
    GameObject* m_Weatherbject = nullptr;
    std::vector<std::string> m_FieldPrefabs;    // one template per stadium number
    std::vector<std::string> m_WeatherPrefabs;  // one per weather number
    int m_StartField = 0;
    int m_StartWeather = 0;
    float m_CameraDepth = -1100;

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void SetField(int num);
    void SetWeather(int num);

private:
    float m_Time = 0;
};

// Closes a screen of the hub and brings the hub back (through the tab bar when there is one).
void BackToHub(GameObject* screen);

}  // namespace tv
