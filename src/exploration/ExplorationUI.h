#pragma once
// The map's screen: the level panel (number, the three enemy portraits, the fight button),
// the locked-level panel, the chest panels, the move hint, the balances and the stage title.
// Element references are set by the scene file; the required ones are checked once at start.
#include <string>
#include <vector>

#include "platform/GameObject.h"

namespace tv {

struct Level;
class Chest;
class Image;
class UIText;

class ExplorationUI : public Component {
public:
    static inline ExplorationUI* m_Current = nullptr;
    static constexpr float kGrowSeconds = 0.25f;
    static constexpr float kRewardSeconds = 2.5f;

    GameObject* m_LevelPanel = nullptr;
    UIText* m_LevelNum = nullptr;
    std::vector<Image*> m_EnemyImages;
    GameObject* m_LevelLockedPanel = nullptr;
    UIText* m_LockedLevelNum = nullptr;
    GameObject* m_ChestPanel = nullptr;
    GameObject* m_ChestOpenedPanel = nullptr;
    GameObject* m_MoveHint = nullptr;
    bool m_MoveHintFollowed = false;  // the squad has walked: the hint has done its work
    GameObject* m_ActionButton = nullptr;  // the fight button

    // The chest panel's contents.
    UIText* m_ChestAmount = nullptr;
    Image* m_ChestRewardIcon = nullptr;
    GameObject* m_ChestVideoMark = nullptr;  // shown on the open button of a video chest
    UIText* m_ChestButtonText = nullptr;
    std::string m_OpenText, m_OpenByVideoText;
    // Stand-ins used while the scene has no screen manager templates for them.
    GameObject* m_VideoPanel = nullptr;      // "watch a video to open?"
    GameObject* m_BonusPanel = nullptr;      // the video inside a chest
    UIText* m_BonusAmount = nullptr;
    Image* m_BonusIcon = nullptr;
    GameObject* m_NoConnectionPanel = nullptr;
    GameObject* m_RewardPopup = nullptr;
    UIText* m_RewardAmount = nullptr;
    Image* m_RewardIcon = nullptr;
    Image* m_FadeImage = nullptr;
    // Always on screen.
    UIText* m_CoinText = nullptr;
    UIText* m_GemText = nullptr;
    UIText* m_StageTitle = nullptr;
    std::vector<std::string> m_StageNames;  // by stage theme
    SpriteRef m_CoinSprite, m_GemSprite;

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;
    void OnLanguageChanged() override { WriteCounts(); }
    // The coins and gems in the digits of the language shown.
    void WriteCounts();

    // Buttons.
    void BtnLevel();
    void BtnChest();
    void BtnExit();
    void BtnCloseVideo();
    void BtnCloseBonus();

    void ShowLevelPanel(const Level& level);
    void ShowLockedPanel(int levelNum);
    void HideLevelPanels();
    void ShowChestPanel(const Chest& chest);
    void ShowChestOpenedPanel();
    void HideChestPanels();
    void ShowVideoQuestion();
    void HideVideoQuestion();
    void ShowBonusOffer(const Chest& chest);
    void HideBonusOffer();
    void ShowNoConnection();
    void ShowReward(bool gem, int amount);
    void FadeOut();

    bool LevelPanelShown() const;
    bool LockedPanelShown() const;

private:
    static void Show(GameObject* panel, bool grow);
    static void Hide(GameObject* panel);
    Sequence Co_Fade();
    Sequence Co_Reward();
    Sequence Co_Notice();
    SequenceId m_RewardRun = 0, m_NoticeRun = 0;
};

}  // namespace tv
