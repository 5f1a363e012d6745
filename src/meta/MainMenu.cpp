/*
 * Runs the hub of the game: the menu screen with its offers, the tab bar that swaps screens, and
 * the moving stadium behind them. Button methods fill the shared gameplay record and then load a
 * scene or open a screen, while Update redraws the offers from saved counts and timers. A watched
 * video comes back through a handler that adds the reward, saves it and shows it. With a tab bar
 * in the scene, the hub and its neighbours open through SelectTab; without one, screens replace
 * one another directly. Start must run with the records present, or the video subscriptions are
 * not made.
 */
#include "meta/MainMenu.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "core/Settings.h"
#include "data/GameRecords.h"
#include "data/HubHooks.h"
#include "data/NumberText.h"
#include "data/SoundLevels.h"
#include "data/StoreLinks.h"
#include "meta/Levels.h"
#include "meta/MetaContent.h"
#include "meta/MetaRules.h"
#include "meta/MetaUI.h"
#include "meta/SettingsUI.h"
#include "meta/SquadUI.h"
#include "platform/ComponentRegistry.h"
#include "platform/DeviceServices.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Handlers.h"
#include "platform/ui/RectTransform.h"
#include "ui/Sound.h"
#include "ui/UIAnimation.h"
#include "ui/UIData.h"
#include "ui/UIMessage.h"
#include "ui/UISystem.h"
#include "ui/UIWidgets.h"

namespace tv {

TV_COMPONENT(MainMenuUI);
TV_COMPONENT(MainMenuTabsUI);
TV_COMPONENT(MainMenuFieldsControl);
// Ties names to methods. The names are plain strings, so renaming a method does not change its
// entry here, and odd spellings such as "BtnStopCreaingAccount" have to stay the same wherever the
// name is used.
TV_HANDLERS(MainMenuUI, {"BtnTutorial", &MainMenuUI::BtnTutorial}, {"BtnOfflinePractice", &MainMenuUI::BtnOfflinePractice},
            {"BtnSoccer", &MainMenuUI::BtnSoccer}, {"BtnMultiplayer", &MainMenuUI::BtnMultiplayer},
            {"BtnPlayerSquad", &MainMenuUI::BtnPlayerSquad}, {"Btn_PlayerInfo", &MainMenuUI::Btn_PlayerInfo},
            {"Btn_LeaderBoard", &MainMenuUI::Btn_LeaderBoard}, {"BtnAchievements", &MainMenuUI::BtnAchievements},
            {"BtnStore", &MainMenuUI::BtnStore}, {"ShowCoinShop", &MainMenuUI::ShowCoinShop},
            {"Btn_FreeCoin", &MainMenuUI::Btn_FreeCoin}, {"Btn_RewardWheel", &MainMenuUI::Btn_RewardWheel},
            {"Btn_RandomReward", &MainMenuUI::Btn_RandomReward}, {"Btn_Ad", &MainMenuUI::Btn_Ad},
            {"BtnComment", &MainMenuUI::BtnComment}, {"BtnExit", &MainMenuUI::BtnExit},
            {"BtnMusicMute", &MainMenuUI::BtnMusicMute}, {"BtnMenusPanel", &MainMenuUI::BtnMenusPanel},
            {"BtnClosePanel", &MainMenuUI::BtnClosePanel}, {"BtnStopCreaingAccount", &MainMenuUI::BtnStopCreaingAccount},
            {"BtnDailyReward", &MainMenuUI::BtnDailyReward}, {"BtnSettings", &MainMenuUI::BtnSettings});
TV_HANDLERS(MainMenuTabsUI, {"SelectTab", &MainMenuTabsUI::SelectTab});

using namespace MetaUI;

namespace {
// Text numbers go to UISystem::Message and picture numbers to UISystem::Graphic. The two
// numberings are separate: 11 is the update text in one and the free coin picture in the other.
constexpr int kNoNetText = 0, kNoNetPicture = 4;
constexpr int kRateText = 42, kExitText = 17, kRatePicture = 15;
constexpr int kNoAppsPageText = 73, kNoAppsPagePicture = 22;
constexpr int kUpdateText = 11, kUpdatePicture = 23;
constexpr int kFreeCoinText = 35, kFreeCoinPicture = 11;
constexpr int kWheelText = 26, kWheelPicture = 1;
constexpr int kBoxText = 25, kBoxPicture = 16;
constexpr int kGuestSavedText = 22, kGuestSavedPicture = 3;
constexpr int kServerDownText = 58;
constexpr int kServerUnreachableText = 71;
constexpr int kDayTimer = MetaRules::kDailyRewardTimer;

// Online functions supplied from outside. Any of them may be empty, so the code below tests a hook
// before it calls it.
MenuHooks::Online g_Online;

// The "store_flavour" setting wins over the build flags. Without a known flavour the answer is
// Myket just when the Myket flag alone is set; with both flags or neither it is Bazaar.
bool Bazaar(const DataStorage& s) {
    std::string flavour = Settings::Get("store_flavour");
    if (flavour == "bazaar") return true;
    if (flavour == "myket") return false;
    return s.m_BazaarBuildType || !s.m_MyketBuildType;
}
StoreLinks::Store MenuStore(const DataStorage& s) { return Bazaar(s) ? StoreLinks::Store::Bazaar : StoreLinks::Store::Myket; }

// Asks whether to watch a video for a reward. The box is opened with an empty sprite and the
// picture is put on the image named by the caller, because the offers use different image slots.
// The watch function is copied into the click handler, so it outlives this call.
void OfferVideo(int text, const char* pictureName, int picture, std::function<void()> watch) {
    auto* box = UISystem::ShowMessage_B("UIMessage_B", 0, UISystem::Message(text), SpriteRef{});
    if (!box) return;
    if (Image* img = UISystem::FindImage(&box->gameObject(), pictureName)) {
        img->SetSprite(UISystem::Graphic(picture));
        img->gameObject().SetActive(true);
    }
    box->f_Clicked_WatchVideoToUnlock = [watch] {
        watch();
        return true;
    };
}
}  // namespace

MenuHooks::Online& MenuHooks::Get() { return g_Online; }
// Replaces the whole set at once, so a hook left empty in the new set is gone. The object itself
// stays in place, which keeps references returned by Get valid.
void MenuHooks::Set(Online hooks) { g_Online = std::move(hooks); }

// Closes the given screen, which may be null, and makes sure the hub is visible. An open hub is
// left alone; otherwise tab 0 is selected, and without a tab bar the hub is shown directly,
// provided the layout exists and the menu scene is the active one.
void BackToHub(GameObject* screen) {
    if (screen) UISystem::RemoveUI(screen);
    if (UISystem::FindOpenUIByName(MainMenuUI::kScreen)) return;
    if (MainMenuTabsUI* tabs = MainMenuTabsUI::m_Main) {
        tabs->SelectTab(0);
        return;
    }
    if (UISystem::FindUIByName(MainMenuUI::kScreen) && SceneManager::ActiveName() == "MainMenu") UISystem::ShowUI(MainMenuUI::kScreen);
}

// ---- MainMenuUI ----

void MainMenuUI::Reflect(FieldVisitor& v) {
    v.Field("m_WaitingPanel", m_WaitingPanel);
    v.Field("m_CommentBtn", m_CommentBtn);
    v.Field("m_Music", m_Music);
    v.Field("m_MusicMuteImage", m_MusicMuteImage);
    v.Field("m_RandomRewardButton", m_RandomRewardButton);
    v.Field("m_RewardWheelButton", m_RewardWheelButton);
    v.Field("m_FreeCoinButton", m_FreeCoinButton);
    v.Field("m_MenusPanel", m_MenusPanel);
    v.Field("m_MultiWait", m_MultiWait);
}

// Callbacks that may arrive after this screen is gone look it up through m_Current instead of
// holding a pointer to it.
void MainMenuUI::Awake() { m_Current = this; }

void MainMenuUI::Start() {
    auto* r = Records();
    if (!r) return;
    // Clears the mode of the last match; the play buttons set it again for what they start.
    r->m_GameplayData.m_GameMode = GameModes::None;
    if (m_MenusPanel) m_MenusPanel->SetActive(false);
    // Subscribed before the first-run return below. The handlers capture this object, so OnDestroy
    // has to reset all three.
    m_BoxVideo = RewardSubscription(Placements::kRandomLuckBox, [this] { HandleGetFreeRandomReward(); });
    m_WheelVideo = RewardSubscription(Placements::kRewardWheel, [this] { HandleGetFreeRewardWheel(); });
    m_FreeCoinVideo = RewardSubscription(Placements::kFreeCoin, [this] { HandleGetFreeCoin(); });
    DrawMusic();
    if (m_CommentBtn && r->m_DataStorage.m_PlayerCommented) m_CommentBtn->SetActive(false);
    // A first run goes straight to the tutorial. The return comes before the daily cycle, so that
    // visit neither starts the daily timer nor marks the cycle as done.
    if (!r->m_DataStorage.m_NotFirstTimeInGame) {
        BtnTutorial();
        return;
    }
    // Once per visit of the menu scene, not each time the hub screen comes back.
    if (!MainMenuTabsUI::m_Main || !MainMenuTabsUI::m_Main->m_DailyCycleDone) {
        // The mark lives on the tab bar because this screen is started anew when the hub comes
        // back. Without a tab bar there is nowhere to keep it, and the cycle runs at every Start.
        if (MainMenuTabsUI::m_Main) MainMenuTabsUI::m_Main->m_DailyCycleDone = true;
        DailyRewardCycle();
    }
    if (m_WaitingPanel) m_WaitingPanel->SetActive(false);
    if (m_MultiWait) m_MultiWait->SetActive(false);
    // Start also frees the multiplayer button, whatever an earlier check left behind.
    m_IsCheckingMulti = false;
    // The list holds a base type, so the cast decides whether its first entry is the squad stand.
    // It is then put back to the saved characters, dropping choices that were not saved.
    if (UISystem::m_Main && !UISystem::m_Main->m_SquadSettings.empty())
        if (auto* stands = dynamic_cast<SquadCustomize*>(UISystem::m_Main->m_SquadSettings.front())) stands->ResetToSavedCharacters();
}

void MainMenuUI::OnDestroy() {
    m_BoxVideo.Reset();
    m_WheelVideo.Reset();
    m_FreeCoinVideo.Reset();
    // A new hub may already have registered itself in Awake before the old one is destroyed; the
    // test keeps the old one from clearing the new pointer.
    if (m_Current == this) m_Current = nullptr;
}

// Works as a two-step switch on m_GotDailyReward. While the flag is false, a call starts the
// timer, sets the flag and opens the reward screen. Once the timer has run out, a call moves to
// the next day and clears the flag, so the following call takes the first step again.
void MainMenuUI::DailyRewardCycle() {
    auto* r = Records();
    if (!r) return;
    DataStorage& storage = r->m_DataStorage;
    if (!storage.m_GotDailyReward) {
        MetaRules::RestartTimer(kDayTimer);
        storage.m_GotDailyReward = true;
        MetaRules::Save(storage);
        UISystem::ShowUI("DailyRewardUI");
    }
    if (MetaRules::TimerReached(kDayTimer) && MetaRules::TimerAt(kDayTimer)) {
        // At least 1, since the value is a divisor below; a content value of 0 would otherwise
        // divide by zero.
        int days = std::max(1, MetaContent::Get().m_DailyRewardDays);
        // The day wraps round: with 7 days, day 6 is followed by (6 + 1) % 7 = 0. The claimed day
        // goes to -1, which matches no day number, so the new day counts as unclaimed.
        storage.m_DayNumInGame = (storage.m_DayNumInGame + 1) % days;
        storage.m_DailyRewardClaimedDay = -1;
        if (storage.m_GotDailyReward) storage.m_GotDailyReward = false;
        else UISystem::ShowUI("DailyRewardUI");
        MetaRules::Save(storage);
    }
}

// Redraws from the records every frame, so the handlers that change a count or a timer need not
// refresh the buttons themselves.
void MainMenuUI::Update() {
    auto* r = Records();
    if (!r) return;
    DataStorage& storage = r->m_DataStorage;
    DrawTimedOffer(m_RandomRewardButton, storage.m_RandomReward, MetaRules::kRandomBoxTimerTitle);
    DrawTimedOffer(m_RewardWheelButton, storage.m_RewardWheelCount, MetaRules::kWheelTimerTitle);
    DrawFreeCoin();
}

// Picks one of three looks. With a count of 1 or more the button shows the number and opens the
// reward; with none left and the timer run out it offers a video; otherwise it shows the clock and
// cannot be pressed. The click methods make the same choice in the same order, so change them
// together.
void MainMenuUI::DrawTimedOffer(GameObject* button, int count, const char* timerTitle) {
    if (!button) return;
    if (count >= 1) {
        Show(button, "img-countback", true);
        Show(button, "img-video", false);
        Show(button, "img-time", false);
        SetInteractable(button, true);
        SetText(button, "text-count", NumberText::Number(count));
    } else if (MetaRules::TimerReached(std::string(timerTitle))) {
        Show(button, "img-countback", false);
        Show(button, "img-video", true);
        Show(button, "img-time", false);
        SetInteractable(button, true);
    } else {
        Show(button, "img-countback", false);
        Show(button, "img-video", false);
        Show(button, "img-time", true);
        SetInteractable(button, false);
    }
}

void MainMenuUI::DrawFreeCoin() {
    auto* r = Records();
    if (!r || !m_FreeCoinButton) return;
    DataStorage& storage = r->m_DataStorage;
    auto* loop = m_FreeCoinButton->GetComponent<UiAnim_Loop_ScaleA>();
    Image* video = UISystem::FindImage(m_FreeCoinButton, "img-freecoin-video");
    // The refresh comes before the question below, so availability is judged on the renewed
    // allowance.
    bool reset = MetaRules::RefreshFreeCoinAllowance(storage);
    if (MetaRules::FreeCoinVideoAvailable(storage)) {
        SetInteractable(m_FreeCoinButton, true);
        if (video) video->m_Color = Color::White();
        Show(m_FreeCoinButton, "img-time-bar-freecoin", false);
        Show(m_FreeCoinButton, "txt-time-freecoin", false);
        Show(m_FreeCoinButton, "img-flash-freecoin", true);
        // Switched on just in the frame that reports a reset, not in every frame the offer is
        // available.
        if (reset && loop) loop->SetEnabled(true);
        return;
    }
    SetInteractable(m_FreeCoinButton, false);
    if (loop) loop->SetEnabled(false);
    Show(m_FreeCoinButton, "img-flash-freecoin", false);
    Show(m_FreeCoinButton, "img-time-bar-freecoin", true);
    Show(m_FreeCoinButton, "txt-time-freecoin", true);
    // Half grey marks the offer as used up; the available branch sets it back to white.
    if (video) video->m_Color = {0.5f, 0.5f, 0.5f, 1};
    if (auto* t = MetaRules::TimerNamed(MetaRules::kFreeCoinTimerTitle))
        SetText(m_FreeCoinButton, "txt-time-freecoin", MetaRules::CountdownText(*t));
}

void MainMenuUI::DrawMusic() {
    auto* r = Records();
    // Needs two sprites, index 0 for music on and 1 for muted. With fewer, the image keeps what
    // the layout gave it.
    if (!r || !m_MusicMuteImage || m_Music.size() < 2) return;
    m_MusicMuteImage->SetSprite(m_Music[r->m_DataStorage.MuteMusic ? 1 : 0]);
}

// Also called by Start on a first run, so it plays no click sound. The match set-up is written
// before the scene load is requested, and the field comes from the tutorial content.
void MainMenuUI::BtnTutorial() {
    auto* r = Records();
    if (!r) return;
    GameplayData& setup = r->m_GameplayData;
    setup.m_GameMode = GameModes::Tutorial;
    setup.m_MatchMode = MatchModes::Friendly;
    setup.m_FieldNum = r->m_Contents.m_Tutorial.m_LevelTheme;
    setup.m_MyTeam = 0;
    SceneManager::LoadScene("FightScene-1");
}

// Sets the teams and modes for a single-player friendly but leaves m_FieldNum as it stands, unlike
// the tutorial.
void MainMenuUI::BtnOfflinePractice() {
    auto* r = Records();
    if (!r) return;
    GameplayData& setup = r->m_GameplayData;
    setup.m_MyTeam = 0;
    setup.m_GameMode = GameModes::Singleplayer;
    setup.m_MatchMode = MatchModes::Friendly;
    SceneManager::LoadScene("ExplorationScene");
}

void MainMenuUI::BtnSoccer() {
    Sound("Click (15)");
    // The match set-up screens open the soccer match when they are in the build.
    for (const char* setupScreen : {"MatchSetupUI", "OfflineCupUI"})
        if (UISystem::FindUIByName(setupScreen)) {
            // The first layout found wins, so "MatchSetupUI" is preferred to "OfflineCupUI". The
            // match mode is set before the screen opens; the team is set just on the direct path
            // below.
            if (auto* r = Records()) r->m_GameplayData.m_MatchMode = MatchModes::Friendly;
            UISystem::ShowUI(setupScreen);
            UISystem::RemoveUI(&gameObject());
            return;
        }
    if (auto* r = Records()) {
        r->m_GameplayData.m_MatchMode = MatchModes::Friendly;
        r->m_GameplayData.m_MyTeam = 0;
    }
    SceneManager::LoadScene("Soccer_Scene_1");
}

// Refuses without internet or in an offline run, then starts the version check as a sequence,
// because the answer may take many frames.
void MainMenuUI::BtnMultiplayer() {
    Sound("Click (15)");
    if (!DataStorage::CheckInternet()) {
        UISystem::ShowNoConnection(0);
        return;
    }
    if (RefusedInOfflineRun()) return;
    // A check is still waiting; a second sequence would open its own message or lobby on top of
    // the first.
    if (m_IsCheckingMulti) return;
    StartSequence(Co_BtnMulti());
}

// Waits for the version answer and then takes the first case that applies: server failed, game
// outdated, no lobby layout, or lobby. A missing version hook counts as answered and current, so
// such a build goes on to the lobby test.
Sequence MainMenuUI::Co_BtnMulti() {
    m_IsCheckingMulti = true;
    if (m_MultiWait) m_MultiWait->SetActive(true);
    const MenuHooks::Online& online = MenuHooks::Get();
    // A function rather than a stored value, since the state changes while the sequence waits and
    // after a retry.
    auto failed = [&online] { return online.versionFailed && online.versionFailed(); };
    if (failed() && online.retryVersion) online.retryVersion();  // the last check found no server
    while (online.versionAnswered && !online.versionAnswered() && !failed()) co_await NextFrame();
    auto* r = Records();
    if (failed()) {
        // The server did not answer: say so; the next tap asks again.
        if (auto* box = UISystem::ShowMessage("UIMessage_A", 1, UISystem::Message(kServerUnreachableText),
                                              UISystem::Graphic(kNoNetPicture)))
            box->AutoCloseMessage(1);
    } else if (online.versionCurrent && !online.versionCurrent()) {
        if (auto* box = UISystem::ShowMessage_B("UIMessage_B", 3, UISystem::Message(kUpdateText), SpriteRef{})) {
            if (Image* img = UISystem::FindImage(&box->gameObject(), "MessageImageFade_2")) {
                img->SetSprite(UISystem::Graphic(kUpdatePicture));
                img->gameObject().SetActive(true);
            }
            // Both handlers capture this screen, and this branch leaves the hub open beneath the
            // box.
            box->f_Clicked_UpdateGame = [this] { return UpdateGameFromStore(); };
            box->f_Clicked_Exit = [this] { return CloseUpdateMenu(); };
        }
    } else if (!UISystem::FindUIByName(kLobbyScreen)) {
        // No online lobby in this build: nobody can answer.
        UISystem::ShowNoConnection(0);
    } else {
        // A player without an e-mail gets a guest account first. m_AllowCreateRandomUser works as
        // a mark that a request was already sent: it blocks a second one, and the success callback
        // clears it.
        if (r && r->m_PlayerData.m_PlayerEmail.empty() && !m_AllowCreateRandomUser && online.createGuest) {
            if (online.closeDbConnections) online.closeDbConnections();
            // Set before the call. If the callback ran at once and cleared the mark, setting it
            // afterwards would leave it on for good.
            m_AllowCreateRandomUser = true;
            CreateRandomUser();
            // A fixed pause of one second; the sequence does not look at the result of the request
            // before it opens the lobby.
            co_await WaitSeconds(1);
        }
        if (r) r->m_GameplayData.m_GameMode = GameModes::Multiplayer;
        UISystem::ShowUI(kLobbyScreen);
        if (online.startConnection) online.startConnection();
        UISystem::RemoveUI(&gameObject());
    }
    // All branches fall through to these two lines. An early return added above would leave the
    // wait sign up and the button dead until the next Start.
    if (m_MultiWait) m_MultiWait->SetActive(false);
    m_IsCheckingMulti = false;
}

// Shows the waiting panel and asks for a guest account. Success hides the panel, confirms with a
// message and redraws the experience bar, whose player data may have changed; on failure the panel
// stays.
void MainMenuUI::CreateRandomUser() {
    if (m_WaitingPanel) m_WaitingPanel->SetActive(true);
    const MenuHooks::Online& online = MenuHooks::Get();
    if (!online.createGuest) return;
    online.createGuest([](bool ok) {
        // Looked up when the answer arrives, because the hub may have been closed or replaced
        // since the request.
        MainMenuUI* self = MainMenuUI::m_Current;
        if (!ok || !self) return;  // the waiting panel stays until the player stops it
        if (self->m_WaitingPanel) self->m_WaitingPanel->SetActive(false);
        if (auto* box = UISystem::ShowMessage("UIMessage_A", 1, UISystem::Message(kGuestSavedText), UISystem::Graphic(kGuestSavedPicture)))
            box->AutoCloseMessage(3);
        if (XPBar::m_Current) XPBar::m_Current->UpdateInfo();
        self->m_AllowCreateRandomUser = false;
    });
}

void MainMenuUI::BtnStopCreaingAccount() {
    if (m_WaitingPanel) m_WaitingPanel->SetActive(false);
    if (MenuHooks::Get().closeDbConnections) MenuHooks::Get().closeDbConnections();
}

void MainMenuUI::BtnPlayerSquad() {
    Sound("Click (15)");
    // Under a tab bar the squad is tab 1, and SelectTab itself closes the hub. Without one, this
    // screen has to be removed by hand.
    if (MainMenuTabsUI::m_Main) {
        MainMenuTabsUI::m_Main->SelectTab(1);
        return;
    }
    UISystem::RemoveUI(&gameObject());
    UISystem::ShowUI("SquadUI");
}

void MainMenuUI::Btn_PlayerInfo() {
    Sound("Click (15)");
    // The profile screen stands in with the progress screen until it is in the build.
    const char* screen = UISystem::FindUIByName("PlayerInfoUI") ? "PlayerInfoUI" : "PlayerProgressUI";
    // The profile is the account's, kept on the server; the progress screen is local.
    if (std::string(screen) == "PlayerInfoUI" && RefusedInOfflineRun()) return;
    // Just the progress screen is a tab, number 5. The profile opens as a screen of its own and
    // replaces the hub.
    if (MainMenuTabsUI::m_Main && std::string(screen) == "PlayerProgressUI") {
        MainMenuTabsUI::m_Main->SelectTab(5);
        return;
    }
    UISystem::ShowUI(screen);
    UISystem::RemoveUI(&gameObject());
}

// Checks the connection, then the offline run, then whether the ranking layout exists, and says so
// when it does not. The hub stays open under the ranking.
void MainMenuUI::Btn_LeaderBoard() {
    Sound("Click (15)");
    if (!DataStorage::CheckInternet()) {
        UISystem::ShowNoConnection(1);
        return;
    }
    if (RefusedInOfflineRun()) return;
    if (UISystem::FindUIByName("PlayerRankingUI")) {
        UISystem::ShowUI("PlayerRankingUI");
        return;
    }
    if (auto* box = UISystem::ShowMessage("UIMessage_A", 1, UISystem::Message(kServerDownText), UISystem::Graphic(kNoNetPicture)))
        box->AutoCloseMessage(1);
}

void MainMenuUI::BtnAchievements() {
    if (MainMenuTabsUI::m_Main) {
        MainMenuTabsUI::m_Main->SelectTab(2);
        return;
    }
    UISystem::ShowUI("AchievementsUI");
    UISystem::RemoveUI("MainMenu");
}

void MainMenuUI::BtnStore() {
    Sound("Click (15)");
    // The prefix is needed: inside this class the plain name finds the member ShowCoinShop, which
    // takes no argument.
    MetaUI::ShowCoinShop(2);
}

bool MainMenuUI::ShowCoinShop() {
    MetaUI::ShowCoinShop(0);
    return true;
}

void MainMenuUI::BtnDailyReward() {
    Sound("Click (15)");
    if (!UISystem::FindOpenUIByName("DailyRewardUI")) UISystem::ShowUI("DailyRewardUI");
}

// Does not ask whether a video is left; DrawFreeCoin makes the button unpressable when the
// allowance is used up. The handler goes through m_Current, since the hub may be gone by the time
// the box is answered.
void MainMenuUI::Btn_FreeCoin() {
    Sound("Click (15)");
    OfferVideo(kFreeCoinText, "MessageImageFade_2", kFreeCoinPicture, [] {
        if (MainMenuUI::m_Current) MainMenuUI::m_Current->WatchCoinReward();
    });
}

void MainMenuUI::Btn_RewardWheel() {
    Sound("Click (15)");
    auto* r = Records();
    if (!r) return;
    // A reward in stock is opened without a video. The count is not lowered here.
    if (r->m_DataStorage.m_RewardWheelCount > 0) {
        UISystem::ShowUI("RewardWheelUI");
        return;
    }
    // The same timer test as in DrawTimedOffer, repeated so that a press does nothing while the
    // clock runs.
    if (!MetaRules::TimerReached(std::string(MetaRules::kWheelTimerTitle))) return;
    OfferVideo(kWheelText, "MessageImageFade_1", kWheelPicture, [] {
        if (MainMenuUI::m_Current) MainMenuUI::m_Current->WatchUnlockRewardWheelVideo();
    });
}

// Same course as Btn_RewardWheel, with its own count, timer and screen.
void MainMenuUI::Btn_RandomReward() {
    Sound("Click (15)");
    auto* r = Records();
    if (!r) return;
    if (r->m_DataStorage.m_RandomReward > 0) {
        UISystem::ShowUI("RandomBoxUI");
        return;
    }
    if (!MetaRules::TimerReached(std::string(MetaRules::kRandomBoxTimerTitle))) return;
    OfferVideo(kBoxText, "MessageImageFade_2", kBoxPicture, [] {
        if (MainMenuUI::m_Current) MainMenuUI::m_Current->WatchUnlockRewardBoxVideo();
    });
}

// Passes the id of the subscription made in Start together with the same handler that subscription
// holds. Keep the two in step when a handler changes, here and in the two methods below.
void MainMenuUI::WatchCoinReward() {
    RewardedVideo::Offer(Placements::kFreeCoin, m_FreeCoinVideo.Id(), [this] { HandleGetFreeCoin(); });
}
void MainMenuUI::WatchUnlockRewardWheelVideo() {
    RewardedVideo::Offer(Placements::kRewardWheel, m_WheelVideo.Id(), [this] { HandleGetFreeRewardWheel(); });
}
void MainMenuUI::WatchUnlockRewardBoxVideo() {
    RewardedVideo::Offer(Placements::kRandomLuckBox, m_BoxVideo.Id(), [this] { HandleGetFreeRandomReward(); });
}

// The amount is read once, so the coins granted and the coins shown are the same number.
void MainMenuUI::HandleGetFreeCoin() {
    auto* r = Records();
    if (!r) return;
    int coins = MetaContent::Get().m_FreeCoinVideoCoins;
    MetaRules::GrantFreeCoinVideo(r->m_DataStorage, coins);
    UISystem::ShowCoinReward(coins);
}

// The count is raised and saved before the wheel opens, so a reward earned by a video is on record
// even if the screen is left. With a count of 0 this gives 1; once that is spent, the restarted
// timer puts the button on its clock.
void MainMenuUI::HandleGetFreeRewardWheel() {
    auto* r = Records();
    if (!r) return;
    MetaRules::GrantAndSave(r->m_DataStorage, r->m_DataStorage.m_RewardWheelCount, 1);
    UISystem::ShowUI("RewardWheelUI");
    MetaRules::RestartTimer(MetaRules::kWheelTimer);
}

void MainMenuUI::HandleGetFreeRandomReward() {
    auto* r = Records();
    if (!r) return;
    MetaRules::GrantAndSave(r->m_DataStorage, r->m_DataStorage.m_RandomReward, 1);
    UISystem::ShowUI("RandomBoxUI");
    // Restarted by number here but tested by title in DrawTimedOffer and Btn_RandomReward; both
    // constants must name the same timer.
    MetaRules::RestartTimer(MetaRules::kRandomBoxTimer);
}

void MainMenuUI::Btn_Ad() {
    Sound("Click (15)");
    auto* r = Records();
    if (!r) return;
    std::string page = StoreLinks::AppsPage(MenuStore(r->m_DataStorage));
    if (!page.empty()) {
        StoreLinks::Open(page);
        return;
    }
    // A build without the link says so rather than leave the button dead.
    if (auto* box = UISystem::ShowMessage("UIMessage_A", 1, UISystem::Message(kNoAppsPageText), UISystem::Graphic(kNoAppsPagePicture)))
        box->AutoCloseMessage(2);
}

void MainMenuUI::BtnComment() {
    Sound("Click (15)");
    if (auto* box = UISystem::ShowMessage("UIMessage_A", 3, UISystem::Message(kRateText), UISystem::Graphic(kRatePicture))) {
        // Answering no here just closes the question, while the same answer in BtnExit quits the
        // game.
        box->f_Clicked_Yes = [this] { return ExitRate_Yes(); };
        box->f_Clicked_No = [this] { return ExitRate_No_Stay(); };
    }
}

void MainMenuUI::BtnExit() {
    Sound("Click (15)");
    auto* r = Records();
    // Without records, or once the player has gone to rate, the game quits at once. Otherwise it
    // asks for a rating first: yes opens the store and does not quit, no quits.
    if (!r || r->m_DataStorage.m_PlayerCommented) {
        DeviceServices::RequestQuit();
        return;
    }
    if (auto* box = UISystem::ShowMessage("UIMessage_A", 3, UISystem::Message(kExitText), UISystem::Graphic(kRatePicture))) {
        box->f_Clicked_Yes = [this] { return ExitRate_Yes(); };
        box->f_Clicked_No = [this] { return ExitRate_No(); };
    }
}

bool MainMenuUI::ExitRate_Yes() {
    auto* r = Records();
    if (!r) return true;
    // Marked and saved before the store opens, because the player leaves the game at that point.
    // The mark records the visit, not an actual rating; from then on the comment button is hidden
    // and BtnExit no longer asks.
    r->m_DataStorage.m_PlayerCommented = true;
    MetaRules::Save(r->m_DataStorage);
    // Bazaar rates through an edit intent on its details page; Myket has a comment link.
    StoreLinks::Open(StoreLinks::RatingPage(MenuStore(r->m_DataStorage)));
    if (m_CommentBtn) m_CommentBtn->SetActive(false);
    Sound("Click (15)");
    return true;
}

bool MainMenuUI::ExitRate_No() {
    DeviceServices::RequestQuit();
    return true;
}

bool MainMenuUI::ExitRate_No_Stay() { return true; }

bool MainMenuUI::UpdateGameFromStore() {
    auto* r = Records();
    // Without records the Bazaar page is used, the same choice Bazaar makes when no build flag is
    // set.
    StoreLinks::Open(StoreLinks::GamePage(r ? MenuStore(r->m_DataStorage) : StoreLinks::Store::Bazaar));
    return true;
}

bool MainMenuUI::CloseUpdateMenu() { return true; }

void MainMenuUI::BtnMusicMute() {
    auto* r = Records();
    if (!r) return;
    // The record changes first: DrawMusic reads the mute flag from it, and the save at the end
    // stores the new state.
    SoundLevels::ToggleMute(r->m_DataStorage);
    DrawMusic();
    if (MusicPlayer::Current) MusicPlayer::Current->HandleMute();
    MetaRules::Save(r->m_DataStorage);
}

void MainMenuUI::BtnMenusPanel() {
    Sound("Click (15)");
    if (m_MenusPanel) m_MenusPanel->SetActive(true);
}
void MainMenuUI::BtnSettings() {
    Sound("Click (15)");
    // Closes the side panel first so that it does not stay open behind the settings screen.
    if (m_MenusPanel) m_MenusPanel->SetActive(false);
    if (!UISystem::FindOpenUIByName(SettingsUI::kScreen)) UISystem::ShowUI(SettingsUI::kScreen);
}

void MainMenuUI::BtnClosePanel() {
    Sound("Click (15)");
    if (m_MenusPanel) m_MenusPanel->SetActive(false);
}

// ---- MainMenuTabsUI ----

void MainMenuTabsUI::Reflect(FieldVisitor& v) {
    v.Field("m_TabButtons", m_TabButtons);
    v.Field("m_TabUIs", m_TabUIs);
    v.Field("m_TebBtnSprites", m_TebBtnSprites);
    // Authored as width, height pairs.
    std::vector<float> sizes;
    // The sizes are flattened into a plain list before the visit and rebuilt after it. Filling the
    // list first means a visitor that leaves the field alone gives back the sizes already held.
    for (Vec2 s : m_TabSizes) sizes.insert(sizes.end(), {s.x, s.y});
    v.Field("m_TabSizes", sizes);
    m_TabSizes.clear();
    // Takes whole pairs, so an odd value at the end is dropped: 120, 100, 130, 100, 90 gives two
    // sizes.
    for (size_t i = 0; i + 1 < sizes.size(); i += 2) m_TabSizes.push_back({sizes[i], sizes[i + 1]});
    v.Field("m_CurrentTab", m_CurrentTab);
}

void MainMenuTabsUI::Awake() {
    m_Main = this;
    // A tab list set in the layout wins; the shared content fills in when there is none.
    if (m_TabUIs.empty()) m_TabUIs = MetaContent::Get().m_TabUIs;
}

void MainMenuTabsUI::Start() {
    UIData& ui = UIData::Get();
    int tab = m_CurrentTab;
    // A request to open another tab holds for one start. It is cleared here, or later visits would
    // keep opening that tab instead of m_CurrentTab.
    if (ui.m_UseOverrideTab) {
        tab = ui.m_OverrideTabNum;
        ui.m_UseOverrideTab = false;
    }
    ShowTab(tab);  // screens the scene opened at its start stay over it
}

void MainMenuTabsUI::OnDestroy() {
    if (m_Main == this) m_Main = nullptr;
}

// The stored pointer may belong to a screen that was closed since, so it is handed out just while
// UISystem reports it open; otherwise the caller gets null.
GameObject* MainMenuTabsUI::OpenTab() const {
    return m_CurrentTabObject && UISystem::IsOpen(m_CurrentTabObject) ? m_CurrentTabObject : nullptr;
}

void MainMenuTabsUI::SelectTab(int num) {
    // Tested before the screens are removed. With 4 tabs, a request for tab 5 leaves everything as
    // it is instead of clearing the view and opening nothing.
    if (num < 0 || size_t(num) >= m_TabUIs.size()) return;
    // A tab shows its own screen alone: whatever was opened over the last one goes with it.
    UISystem::RemoveScreens();
    ShowTab(num);
}

// Opens the screen of a tab and restyles the tab buttons, without closing other screens; SelectTab
// adds that step.
void MainMenuTabsUI::ShowTab(int num) {
    if (num < 0 || size_t(num) >= m_TabUIs.size()) return;
    m_CurrentTabObject = UISystem::ShowUI(m_TabUIs[size_t(num)]);
    // Sorting order -1 draws the tab below canvases of order 0 and up, so screens opened later, or
    // already there at the start, cover it.
    if (m_CurrentTabObject)
        if (auto* canvas = m_CurrentTabObject->GetComponentInChildren<Canvas>(true)) canvas->m_SortingOrder = -1;
    for (size_t i = 0; i < m_TabButtons.size(); ++i) {
        Image* b = m_TabButtons[i];
        if (!b) continue;
        // Buttons and sizes are separate lists, so a button beyond the end of the sizes falls back
        // to 120 by 100. Selection adds kSelectedGrow to the height and leaves the width.
        Vec2 size = i < m_TabSizes.size() ? m_TabSizes[i] : Vec2{120, 100};
        bool selected = int(i) == num;
        if (auto* rect = b->GetComponent<RectTransform>()) rect->m_SizeDelta = {size.x, size.y + (selected ? kSelectedGrow : 0)};
        // Sprite 1 is for the selected tab and 0 for the rest, so the selected case needs two
        // sprites in the list and the other needs one. A missing sprite leaves the button as it
        // was.
        if (m_TebBtnSprites.size() > (selected ? 1u : 0u)) b->SetSprite(m_TebBtnSprites[selected ? 1 : 0]);
        if (selected) b->m_Color = Color::White();
        if (GameObject* icon = b->gameObject().Find("img-tabicon")) {
            float s = selected ? 1.0f : 0.9f;
            icon->localScale = {s, s};
        }
        Show(&b->gameObject(), "text-tab", selected);
    }
    m_CurrentTab = num;
    // Tab 3 starts on its inner tab 1. The hook below selects an inner tab after SelectTab
    // returns, so its choice replaces this one.
    if (num == 3 && m_CurrentTabObject)
        if (auto* inner = m_CurrentTabObject->GetComponentInChildren<UITabControl>(true)) inner->m_CurrentTab = 1;
    Sound("Button8");
}

// Screens below the hub (the online lobby) jump to a tab through this hook.
[[maybe_unused]] const bool kTabHookSet = [] {
    // Installed while static objects are set up, before there is a tab bar. That is why the
    // function looks up m_Main when it is called and does nothing when there is none. A negative
    // innerTab leaves the inner tab alone.
    HubHooks::Current().selectTab = [](int tab, int innerTab) {
        if (!MainMenuTabsUI::m_Main) return;
        MainMenuTabsUI::m_Main->SelectTab(tab);
        GameObject* open = MainMenuTabsUI::m_Main->OpenTab();
        if (innerTab >= 0 && open)
            if (auto* inner = open->GetComponentInChildren<UITabControl>(true)) inner->SelectTab(innerTab);
    };
    return true;
}();

// ---- MainMenuFieldsControl ----

void MainMenuFieldsControl::Reflect(FieldVisitor& v) {
    v.Field("m_Camera", m_Camera);
    v.Field("m_FieldPrefabs", m_FieldPrefabs);
    v.Field("m_WeatherPrefabs", m_WeatherPrefabs);
    v.Field("m_StartField", m_StartField);
    v.Field("m_StartWeather", m_StartWeather);
    v.Field("m_CameraDepth", m_CameraDepth);
}

void MainMenuFieldsControl::Awake() { m_Main = this; }

void MainMenuFieldsControl::Start() {
    // The stadium and weather chosen in the stadium shop, when the catalogue has them.
    auto* r = Records();
    // Saved numbers count just when the catalogue has stadiums, and the weather also needs a
    // weather list. With stadiums but no weathers, the saved stadium is shown with m_StartWeather.
    bool chosen = r && !r->m_Contents.m_Stadiums.empty();
    SetField(chosen ? r->m_DataStorage.m_StadiumNum : m_StartField);
    SetWeather(chosen && !r->m_Contents.m_Weathers.empty() ? r->m_DataStorage.m_WeatherNum : m_StartWeather);
}

void MainMenuFieldsControl::OnDestroy() {
    if (m_Main == this) m_Main = nullptr;
}

void MainMenuFieldsControl::Update() {
    m_Time += Time::deltaTime;
    // Sways the camera by up to 50 sideways and 20 up and down. The sideways swing takes about
    // 10.5 seconds and the vertical one about 21, so the camera sweeps along a curve: from (50, 0)
    // at time 0 to (-50, 20) after about 5.2 seconds, then back. The depth is written every frame,
    // so changes to m_CameraDepth take effect at once.
    if (m_Camera) m_Camera->localPosition = {50 * std::cos(0.6f * m_Time), 20 * std::sin(0.3f * m_Time), m_CameraDepth};
}

// Replaces the stadium. The name comes from m_FieldPrefabs, and a catalogue entry with its own
// menu prefab overrides it. The two lists are range-checked apart: with two field prefabs and five
// stadiums, number 3 still works through the catalogue. A number found in neither leaves no
// stadium.
void MainMenuFieldsControl::SetField(int num) {
    if (m_FieldObject) scene().Destroy(m_FieldObject);
    // Cleared at once, because the return for an empty name would otherwise keep a pointer to the
    // destroyed object.
    m_FieldObject = nullptr;
    std::string prefab = num >= 0 && size_t(num) < m_FieldPrefabs.size() ? m_FieldPrefabs[size_t(num)] : std::string();
    if (auto* r = Records(); r && num >= 0 && size_t(num) < r->m_Contents.m_Stadiums.size() &&
                             !r->m_Contents.m_Stadiums[size_t(num)].m_MenuPrefab.empty())
        prefab = r->m_Contents.m_Stadiums[size_t(num)].m_MenuPrefab.name;
    if (prefab.empty()) return;
    m_FieldObject = scene().Instantiate(prefab, &gameObject());
    // Centred under this object, while the depth authored in the prefab is kept.
    if (m_FieldObject) m_FieldObject->localPosition = {0, 0, m_FieldObject->localPosition.z};
}

// Follows the same steps as SetField with the weather lists: the old object goes first, the
// catalogue overrides m_WeatherPrefabs, and an unknown number leaves the scene without weather.
void MainMenuFieldsControl::SetWeather(int num) {
    if (m_Weatherbject) scene().Destroy(m_Weatherbject);
    m_Weatherbject = nullptr;
    std::string prefab = num >= 0 && size_t(num) < m_WeatherPrefabs.size() ? m_WeatherPrefabs[size_t(num)] : std::string();
    if (auto* r = Records(); r && num >= 0 && size_t(num) < r->m_Contents.m_Weathers.size() &&
                             !r->m_Contents.m_Weathers[size_t(num)].m_MenuPrefab.empty())
        prefab = r->m_Contents.m_Weathers[size_t(num)].m_MenuPrefab.name;
    if (prefab.empty()) return;
    m_Weatherbject = scene().Instantiate(prefab, &gameObject());
    if (m_Weatherbject) m_Weatherbject->localPosition = {0, 0, m_Weatherbject->localPosition.z};
}

}  // namespace tv
