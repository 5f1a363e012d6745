#pragma once
// "StadiumUI": the stadium shop. List 0 holds the stadiums (bought with coins), list 2 the
// weathers (bought with gems), each from its own catalogue list (Contents.m_Stadiums,
// m_Weathers); the chosen ones show behind the main menu and in the match.
#include <string>
#include <vector>

#include "ads/TapsellPlus.h"
#include "platform/GameObject.h"

namespace tv {

class Image;
struct ScriptableObjBase;

class StadiumUI : public Component {
public:
    static inline StadiumUI* m_Current = nullptr;
    static constexpr int kCoinsShortText = 2, kCoinsShortPicture = 7;
    static constexpr int kGemsShortText = 1, kGemsShortPicture = 6;
    static constexpr int kFreeCoinText = 35, kFreeCoinPicture = 21;

    GameObject* m_ItemsPanel = nullptr;
    std::vector<GameObject*> m_Buttons;
    int m_ButtonCount = 0;
    int m_TempItemsNum = -1;
    std::string m_FieldItemButton = "StadiumItemButton";
    Image* m_WeatherImage = nullptr;
    Image* m_StadiumImage = nullptr;
    int m_ItemTypeNum = 0;
    GameObject* m_FreeCoinButton = nullptr;
    std::vector<GameObject*> m_ListTabs;  // tab buttons of lists 0 and 2

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void UpdateListButtons(int num);
    bool SelectItem(int num, int num2);
    bool SelectField(int num, int num2);
    bool SelectWeather(int num, int num2);
    void PurchaseStadiums();
    void PurchaseWeather();
    void Btn_FreeCoin();
    void WatchCoinReward();
    void HandleGetFreeCoin();
    void ShowStore(int num);
    void BtnExit();

private:
    void ShowChecks(int chosen);
    void Confirm(const ScriptableObjBase& item, bool gems);
    RewardSubscription m_FreeCoinVideo;
};

}  // namespace tv
