#pragma once
// "GameUI", the battle screen: fighter buttons with portraits and dead marks, the ability
// panel (icons, cool-down numbers, locks, frames), the four power items, both squads' health
// bars and the players' pictures, the turn banners, the turn timer, the pause button with the
// quit prompt, the free-life offer and the tutorial's panels. One per battle scene
// (m_Current); the battle controller reaches it through BattleHooks::Screens().
//
// Elements are named in the template (assets/templates/battle_ui/GameUI.json) and checked
// once when the screen starts; a missing one is an error line, and the screen then leaves
// that element alone.
#include <vector>

#include "platform/GameObject.h"
#include "platform/Handle.h"

namespace tv {

class Button;
class Image;
class UIText;
class RectTransform;
class Pawn;
class GameControl;

class GameUI : public Component {
public:
    static inline GameUI* m_Current = nullptr;
    static constexpr float kBannerSlide = 0.4f;
    static constexpr float kBannerHold = 2;
    static constexpr Vec3 kBannerOut{0, 500, 0};
    static constexpr Vec3 kBannerIn{0, 100, 0};
    static constexpr int kPowerItems = 4;

    GameObject* m_ExitMessageImage = nullptr;
    GameObject* m_AddLifeBtn = nullptr;
    UIText* m_TimerText = nullptr;
    GameObject* m_TimerPanel = nullptr;
    std::vector<GameObject*> m_TutorialPanels;
    GameObject* m_ButtonsPanel = nullptr;
    std::vector<Button*> m_AbilityButtons;
    std::vector<Image*> m_AbilityImages;
    std::vector<Image*> m_AbilityFrames;
    std::vector<UIText*> m_AbilityNames;
    std::vector<UIText*> m_CoolDownText;
    std::vector<SpriteRef> m_AbilityFrameSprites;  // 0 normal, 1 chosen, 2 locked
    std::vector<GameObject*> m_LockImage;           // per ability
    GameObject* m_PowerPanel = nullptr;
    std::vector<Button*> m_PowerButtons;
    std::vector<Image*> m_PowerIcons;
    std::vector<UIText*> m_PowerCountTexts;
    GameObject* m_PlayerTurn1 = nullptr;  // the local turn's banner
    GameObject* m_PlayerTurn2 = nullptr;  // the opponent's
    std::vector<RectTransform*> m_TotalLifeBars;  // 0 local, 1 opponent
    std::vector<Vec2> m_FullLifeBarSizes;         // as authored: the size at full health
    std::vector<UIText*> m_TotalLifeTexts;
    std::vector<Image*> m_CharacterFrames;
    std::vector<SpriteRef> m_CharacterFrameSprites;  // 0 normal, 1 selected
    std::vector<Image*> m_CharacterImages;
    std::vector<GameObject*> m_CharDeadImages;
    std::vector<Image*> m_TeamPlayerImages;  // 0 the local player, 1 the opponent

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnLanguageChanged() override;
    void OnDestroy() override;

    // ---- called by the battle controller ----
    void ShowAbilityPanel();
    void UpdateAbilities();
    void UpdateSelectedPawn();
    void DeselectPawns();
    void ShowTurn();
    void SetButtonsPanelVisible(bool visible);
    void SetTimerPanelVisible(bool visible);
    void ShowTutorialPanel(int index, bool visible);
    // Hidden during a pause and after the battle; the screen stays open (and keeps running).
    void SetVisible(bool visible);
    bool IsVisible() const;

    // ---- buttons ----
    void BtnSelectCharacter(int i);
    void UseAbility(int i);
    void UsePower(int i);
    void BtnPause();
    void Btn_ExitGameYes();
    void Btn_ExitGameNo();
    void BtnAddLifeVideo();
    void WatchLifePowerReward();
    void HandleGetLifeReward();

    // Power item i can be used now: the local turn, no item used in this battle, item i not
    // used and in stock.
    bool CanUsePower(int i) const;
    // The free-life offer applies: a single-player battle with every power count at 0.
    static bool FreeLifeOffered();

private:
    void CheckElements();
    void ShowPortraits();
    void ShowEnemyLeader();
    void RefreshPowers();
    void RefreshSquadHealth();
    void RefreshFighterPortraits();
    void RefreshTeamPictures();
    Pawn* SelectedPawn() const;
    Sequence Co_ShowTurn();
    SequenceId m_TurnSequence = 0;
    Handle<GameObject> m_ShownBanner;
};

}  // namespace tv
