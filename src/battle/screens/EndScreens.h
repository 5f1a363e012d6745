#pragma once
// The battle's other screens: "PauseUI" (single-player pause menu), "LevelEndUI" (a won
// tutorial or single-player battle; grants the first-win rewards) and "LevelLoseUI".
// Their buttons name the handlers below; the layouts are in assets/templates/battle_ui.
#include "platform/GameObject.h"

namespace tv {

class UIText;

class PauseUI : public Component {
public:
    void BtnContinue();
    void BtnExit();
    void BtnRetry();
};

class LevelEndUI : public Component {
public:
    static constexpr int kFirstWinCoins = 100;
    static constexpr int kFirstWinXP = 10;
    static constexpr int kFreeCoins = 100;
    static constexpr int kFreeCoinVideosBeforeWait = 3;
    static constexpr int kFreeCoinTimer = 2;  // position in the reward timer list
    static constexpr float kMainMenuDelay = 1;

    GameObject* m_CoinPanel = nullptr;   // the first-win rewards
    GameObject* m_ReplayText = nullptr;  // shown instead when nothing is granted
    UIText* m_CoinText = nullptr;
    UIText* m_XPText = nullptr;
    int m_CoinNum = 0;  // coins granted by this win

    void Reflect(FieldVisitor& v) override;
    void Start() override;

    void BtnFreeCoin();
    void BtnContinue();
    void BtnRestart();
    // The free-coin video's reward; the button stays for another.
    static void HandleGetFreeCoin();

    // The battle just won grants the first-win rewards: the controller reports a first win
    // of the newest level, or it is the tutorial of a player who has not finished it before.
    static bool IsFirstWin();
};

class LevelLoseUI : public Component {
public:
    void BtnExit();
    void BtnRestart();
};

}  // namespace tv
