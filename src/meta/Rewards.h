#pragma once
// The hub's free prizes: the daily calendar ("DailyRewardUI": DailyRewardsUI with one
// DailyRewardsBtn per day), the reward wheel ("RewardWheelUI") and the random boxes
// ("RandomBoxUI": nine RewardPumpkin_A), plus the small prize note RewardMessageUI.
#include <string>
#include <vector>

#include "ads/TapsellPlus.h"
#include "data/Catalogue.h"
#include "platform/GameObject.h"

namespace tv {

class Image;
class UIText;
class Animator;
class ParticleBurst;

class DailyRewardsUI : public Component {
public:
    std::string m_DRBtnPrefab = "DailyRewardBtn";
    GameObject* m_ContentPart = nullptr;
    std::vector<GameObject*> m_Btns;
    void Reflect(FieldVisitor& v) override;
    void Start() override;
    void BtnClose();
};

class DailyRewardsBtn : public Component {
public:
    DailyRewardsData* m_DRData = nullptr;
    int m_RewardBtnCounter = 0;
    void Start() override;
    void OnDestroy() override;
    void BtnClicked();
    void HandleGetReward();
    void Draw();
    void OnLanguageChanged() override { Draw(); }

private:
    RewardSubscription m_Video;
};

class RewardWheelUI : public Component {
public:
    static constexpr int kPrizes = 8;
    Image* m_CircleBase = nullptr;
    std::vector<Image*> m_RewardPictures;
    std::vector<UIText*> m_RewardCounts;
    GameObject* m_RewardPanel = nullptr;
    UIText* m_RewardFinalText = nullptr;
    Image* m_RewardFinalImage = nullptr;
    GameObject* m_SpinButton = nullptr;
    UIText* m_SpinsText = nullptr;  // spins owned, when the layout shows them
    bool m_IsSpinning = false;
    float m_SpinSpeed = 0;
    float m_Rotation = 0;
    int m_RewardNumber = -1;

    void Reflect(FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    void StartSpin();
    void BtnClose();
    // Ends a spin at a rotation: the prize, the spin used, the balance, the save.
    void StopAt(float rotation);

private:
    Sequence Co_ShowPrize();
    float m_Time = 0;
};

class RewardPumpkin_A : public Component {
public:
    Image* m_MainImage = nullptr;
    Image* m_RewardImage = nullptr;
    GameObject* m_light = nullptr;
    std::vector<ParticleBurst*> m_Particles;
    bool m_IsActivated = false;
    std::string m_Sound = "pop1";
    void Reflect(FieldVisitor& v) override;
    void Start() override;
    void ActivateReward(int mode);
    void OpenReward();
};

class RandomBoxUI : public Component {
public:
    static constexpr int kBoxes = 9;
    std::vector<RewardPumpkin_A*> m_RewardPumpkins;
    std::vector<RewardData> m_Rewards;
    int m_SelectedBoxNum = -1;
    bool m_IsSelected = false;
    void Reflect(FieldVisitor& v) override;
    void Start() override;
    void BtnBox(int n);
    // Pays box n's prize and uses one box; the store is saved.
    void HandOut(int n);

private:
    Sequence Co_WakeUp();
    Sequence Co_Open(int n);
};

class RewardMessageUI : public Component {
public:
    void BtnOk();
};

}  // namespace tv
