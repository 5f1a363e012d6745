/*
 * Declares screens whose public fields are filled by name through Reflect and whose handlers
 * receive a pack, item or tab number from the button pressed. The pointers may stay null and the
 * lists may be short, so the code tests them before use.
 */
#pragma once
// The shop "CoinShopUI" (tabs: 0 coins with the free-coin video, 1 gems, 2 items, 3 powers),
// the powers screen PowersVideoUI, and the currency counters CoinPanel and GemPanel that
// open the shop.
#include <string>
#include <vector>

#include "ads/TapsellPlus.h"
#include "platform/GameObject.h"

namespace tv {

class Image;
class UIText;
class RectTransform;

class CoinShopUI : public Component {
public:
    // The latest shop to run Awake, or null when none is open; test it before each use.
    static inline CoinShopUI* m_Current = nullptr;
    static constexpr float kClickGuardSeconds = 3;

    GameObject* m_FreeCoinBtn = nullptr;
    UIText* m_FreeCoinTxt = nullptr;
    // True for kClickGuardSeconds after a video request, or until the shop is closed.
    bool m_ClickedFreeCoin = false;
    RectTransform* m_ScrollContent = nullptr;
    // Entry 0 shows once the content has moved left, entry 1 while there is more to the right.
    std::vector<GameObject*> m_ScrollArrows;
    RectTransform* m_ScrollContent2 = nullptr;
    std::vector<GameObject*> m_ScrollArrows2;

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void BtnCoinPack(int pack);
    void BtnClose();
    void BtnPowers();
    void BtnGemPack(int pack);  // gems for coins (tab 1)
    void BtnItem(int item);     // one power item for coins (tab 2)
    bool ExitMessage();
    void HandleGetFreeCoin();
    int VideoHandlerId() const { return m_Video.Id(); }

private:
    RewardSubscription m_Video;
};

class PowersVideoUI : public Component {
public:
    // The selected power, used as an index into the pictures, the titles, the catalogue and the
    // owned counts.
    int m_PowerNum = 0;
    std::vector<GameObject*> m_PassImages;
    std::vector<GameObject*> m_SheepText;
    // Only entry 1 is touched, and Start hides it.
    std::vector<GameObject*> m_PassTexts;
    std::vector<UIText*> m_PowerCounts;
    GameObject* m_PowerVideoBtn = nullptr;
    UIText* m_PowerVideoTxt = nullptr;

    void Reflect(FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void BtnPowerPack(int n);
    void Btn_Buy();
    void Btn_Video();
    void BtnAddCoinOnExitGame();
    void BtnClose();
    // Leaves the payment to Update by raising m_CheckReward.
    void HandleGetFreePower();
    void ShowPrice();  // the chosen power's catalogue price
    void ShowStore();

private:
    RewardSubscription m_Video;
};

class CoinPanel : public Component {
public:
    UIText* m_CoinCount = nullptr;
    void Reflect(FieldVisitor& v) override;
    void Update() override;
    void OnLanguageChanged() override { Update(); }
    void ShowCoinShopUI(int tab);
};

class GemPanel : public Component {
public:
    UIText* m_GemCount = nullptr;
    void Reflect(FieldVisitor& v) override;
    void Update() override;
    void OnLanguageChanged() override { Update(); }
    void ShowCoinShopUI(int tab);
};

}  // namespace tv
