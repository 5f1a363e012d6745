/*
 * Runs the buttons of the pause menu and of the win and loss screens, and pays the reward for a
 * first win. The win screen settles the reward when it starts: it reads the first-win flags,
 * clears them, grants and saves, and its buttons then only pick the next scene or add video coins.
 * Progress lives in the current game records and the running battle in the current controller;
 * either may be absent, so the handlers test for them. Scene changes, sounds and saves go through
 * the battle services.
 */
#include "battle/screens/EndScreens.h"

#include <string>

#include "battle/BattleHooks.h"
#include "battle/GameControl.h"
#include "battle/screens/BattleExits.h"
#include "battle/screens/RewardedOffers.h"
#include "core/Log.h"
#include "data/Counters.h"
#include "data/GameRecords.h"
#include "data/HubHooks.h"
#include "data/NumberText.h"
#include "platform/ComponentRegistry.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/audio/Audio.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Handlers.h"
#include "ui/Sound.h"
#include "ui/UISystem.h"

namespace tv {

TV_COMPONENT(PauseUI);
TV_COMPONENT(LevelEndUI);
TV_COMPONENT(LevelLoseUI);
// The strings are the names the layouts' buttons refer to. A method can be renamed freely, but
// changing its string means changing the layout with it.
TV_HANDLERS(PauseUI, {"BtnContinue", &PauseUI::BtnContinue}, {"BtnExit", &PauseUI::BtnExit},
            {"BtnRetry", &PauseUI::BtnRetry});
TV_HANDLERS(LevelEndUI, {"BtnFreeCoin", &LevelEndUI::BtnFreeCoin}, {"BtnContinue", &LevelEndUI::BtnContinue},
            {"BtnRestart", &LevelEndUI::BtnRestart});
TV_HANDLERS(LevelLoseUI, {"BtnExit", &LevelLoseUI::BtnExit}, {"BtnRestart", &LevelLoseUI::BtnRestart});

namespace {
constexpr int kAchievementLevels = 3;
constexpr int kAchievementLevelsGold = 9;

GameRecords* Records() { return GameRecords::Current(); }
void Sound(std::string_view name) { BattleHooks::Services().PlaySound(name); }
void Save() { BattleHooks::Services().SaveProgress(); }

// The running controller's mode wins over the one in the records, which only says how the battle
// was set up. With neither present the result is None, which matches no mode tested here.
GameModes Mode() {
    if (GameControl::m_Current) return GameControl::m_Current->Mode();
    return Records() ? Records()->m_GameplayData.m_GameMode : GameModes::None;
}

void ClearPauseState() {
    if (auto* r = Records()) r->m_GameplayData.m_PauseState = false;
}
}  // namespace

// ---- PauseUI ----

void PauseUI::BtnContinue() {
    ClearPauseState();
    if (GameControl::m_Current) GameControl::m_Current->ResumeGame();
    // Opened unstacked when the scene has no screen manager.
    if (UISystem::IsOpen(&gameObject())) UISystem::RemoveUI(&gameObject());
    else scene().Destroy(&gameObject());
    Sound("button32");
}

void PauseUI::BtnExit() {
    ClearPauseState();
    // The time scale is global and outlives the scene, so it goes back to 1 before the next one is
    // loaded.
    Time::timeScale = 1;
    BattleExits::ToMainMenu();
    Sound("button32");
}

void PauseUI::BtnRetry() {
    ClearPauseState();
    if (GameControl::m_Current) GameControl::m_Current->RestartLevel();
    // Set after the restart call, so that time runs at normal speed whatever scale was in force
    // when that call returned.
    Time::timeScale = 1;
    Sound("button32");
}

// ---- LevelEndUI ----

void LevelEndUI::Reflect(FieldVisitor& v) {
    v.Field("m_CoinPanel", m_CoinPanel);
    v.Field("m_ReplayText", m_ReplayText);
    v.Field("m_CoinText", m_CoinText);
    v.Field("m_XPText", m_XPText);
}

// Only reads state, so the answer changes once Start has cleared the controller's flag and, in the
// tutorial, set the stored one. After that the same battle no longer counts as a first win.
bool LevelEndUI::IsFirstWin() {
    if (GameControl::m_Current && GameControl::m_Current->m_FirstTime) return true;
    auto* r = Records();
    return r && Mode() == GameModes::Tutorial && !r->m_DataStorage.m_NotFirstTimeInGame;
}

void LevelEndUI::Start() {
    if (MusicPlayer::Current) MusicPlayer::Current->StopMusic();
    else Audio::StopMusic();
    auto* r = Records();
    // Taken before the flags below change, since asking again afterwards would give false. A true
    // value also implies that the records exist, which is why the code after the early return uses
    // them without a test.
    bool first = r && IsFirstWin();
    if (m_CoinPanel) m_CoinPanel->SetActive(first);
    if (m_ReplayText) m_ReplayText->SetActive(!first);
    if (!first) return;
    DataStorage& storage = r->m_DataStorage;
    // The first win pays once: the screen opened again, or the tutorial's end screen reached
    // again after a quit before "continue", finds it taken (the flag goes in the same save).
    if (GameControl::m_Current) GameControl::m_Current->m_FirstTime = false;
    // Just the tutorial sets the stored flag here. A first single-player win relies on the
    // controller's flag, cleared above.
    if (Mode() == GameModes::Tutorial) storage.m_NotFirstTimeInGame = true;
    HubHooks::EarnXP(kFirstWinXP);
    m_CoinNum = kFirstWinCoins;
    Grant(storage.Coin, m_CoinNum);
    Grant(storage.m_WinCount, 1);
    BattleHooks::Services().AddAchievement(kAchievementLevels);
    BattleHooks::Services().AddAchievement(kAchievementLevelsGold);
    // One save after the last grant keeps the flag, the coins and the win count together; saving
    // earlier could store the flag without its reward.
    Save();
    if (m_CoinText) m_CoinText->SetText(NumberText::Plus(m_CoinNum));
    if (m_XPText) m_XPText->SetText(NumberText::Plus(kFirstWinXP));
}

void LevelEndUI::BtnFreeCoin() {
    if (!DataStorage::CheckInternet()) {
        UISystem::ShowNoConnection(1);
        return;
    }
    // The screen may be gone when a video ends; the reward does not need it.
    RewardedOffers::FreeCoin([] { LevelEndUI::HandleGetFreeCoin(); });
}

// Static and built on the records alone, because the video may end after the screen is destroyed.
// Without records nothing is granted.
void LevelEndUI::HandleGetFreeCoin() {
    auto* r = Records();
    if (!r) return;
    DataStorage& storage = r->m_DataStorage;
    r->m_GameplayData.m_CheckReward = true;
    Grant(storage.VideoCountSeen, 1);
    // The count has already gone up for this video. With a limit of 3, counts 1 to 3 leave the
    // timer alone, while 4 and above restart it. The coins are granted in both cases.
    if (storage.VideoCountSeen > kFreeCoinVideosBeforeWait) {
        if (TimeControl::m_Main && TimeControl::m_Main->At(kFreeCoinTimer)) {
            TimeControl::m_Main->At(kFreeCoinTimer)->Reset();
        } else if (size_t(kFreeCoinTimer) < r->m_TimeInstances.size()) {
            // The run's own timer (saved), so the hub finds the wait begun.
            r->m_TimeInstances[kFreeCoinTimer].Reset();
        }
    }
    Grant(storage.Coin, kFreeCoins);
    UISystem::ShowCoinReward(kFreeCoins);
    Save();
}

void LevelEndUI::BtnContinue() {
    auto* r = Records();
    Sound("button32");
    if (!r) return;
    DataStorage& storage = r->m_DataStorage;
    // The mode is tested as well as the flag because Start has already set the flag on a first
    // tutorial win; the flag alone would send that player to exploration instead of the main menu.
    if (!storage.m_NotFirstTimeInGame || Mode() == GameModes::Tutorial) {
        storage.m_NotFirstTimeInGame = true;
        Save();
        Invoke([] { BattleExits::ToMainMenu(); }, kMainMenuDelay);
    } else {
        BattleExits::ToExploration();
    }
}

void LevelEndUI::BtnRestart() {
    auto* r = Records();
    Sound("button32");
    // Reached when the flag is still unset, for example after a single-player win, as Start sets
    // it only for the tutorial. It is saved before the delayed reload; otherwise the reload
    // follows at once, even without records.
    if (r && !r->m_DataStorage.m_NotFirstTimeInGame) {
        r->m_DataStorage.m_NotFirstTimeInGame = true;
        Save();
        Invoke([] { BattleHooks::Services().ReloadScene(); }, kMainMenuDelay);
        return;
    }
    BattleHooks::Services().ReloadScene();
}

// ---- LevelLoseUI ----

void LevelLoseUI::BtnExit() {
    BattleExits::ToExploration();
    Sound("button32");
}

void LevelLoseUI::BtnRestart() {
    BattleHooks::Services().ReloadScene();
    Sound("button32");
}

}  // namespace tv
