#pragma once
// "OnlineGameEndUI" closes every online battle, against a person or the computer stand-in:
// both players, the result's coins and experience (a win: 100 coins, 10 XP, one more win and
// achievements 0 and 8; otherwise 20 coins and 3 XP), a free-coin video, a rating request
// after a win, and the way back to the menu or into the battle again.
#include <string>
#include <vector>

#include "platform/GameObject.h"

namespace tv {

class Image;
class UIText;

class OnlineGameEndUI : public Component {
public:
    static inline OnlineGameEndUI* m_Current = nullptr;
    static constexpr int kWinCoins = 100, kWinXP = 10;
    static constexpr int kLoseCoins = 20, kLoseXP = 3;
    static constexpr int kFreeCoins = 100;
    static constexpr float kRateDelay = 2;

    std::vector<Image*> m_PlayerImages;  // by side 0 and 1
    std::vector<UIText*> m_PlayerNames;
    std::vector<std::string> m_WinTexts, m_LoseTexts, m_DrawTexts;
    UIText* m_EndText = nullptr;
    UIText* m_CoinText = nullptr;
    int m_CoinNum = 0;
    GameObject* m_FreeCoinBtn = nullptr;
    GameObject* m_WinBanner = nullptr;   // shown on a win
    GameObject* m_LoseBanner = nullptr;  // shown otherwise

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void BtnFreeCoin();
    static void HandleGetFreeCoin();
    void ShowRateUI();
    bool ExitRate_Yes();
    bool ExitRate_No();
    void ExtiBtn();
    void RestartBtn();

    bool Won() const { return m_Won; }

private:
    bool m_Won = false;
    int m_RematchNotice = -1;  // the play-again text the end text shows, or -1
    std::string m_ResultText;  // the end text it replaces
};

}  // namespace tv
