#pragma once
// Experience, levels and achievements: XPBarAdd (the one way to grant experience), the
// experience bar of the hub (XPBar), the two pop-ups "XPUpUi" and "LevelUpUI", the list
// "AchievementsUI" with one AchievementBtn per achievement, and PlayerProgressUI.
#include <string>

#include "platform/GameObject.h"

namespace tv {

class Image;
class UIText;
class RectTransform;

class XPBarAdd : public Component {
public:
    static inline XPBarAdd* Current = nullptr;
    static constexpr const char* kXPUpScreen = "XPUpUi";
    static constexpr const char* kLevelUpScreen = "LevelUpUI";

    // Shared by every scene: the last grant, for the pop-up.
    static inline int m_MaxXP = 100;
    static inline int m_LastXP = 0;
    static inline int m_LastXPAdd = 0;

    void Awake() override;
    void Start() override;   // a level that experience added elsewhere already reaches
    void Update() override;  // the threshold of the current level
    void OnDestroy() override;

    // Grants experience: at most one level per grant with its reward and "LevelUpUI", else
    // "XPUpUi"; saves the player record and the progress. Works in any scene.
    static void EarnXP(int amount);
};

class XPBar : public Component {
public:
    static inline XPBar* m_Current = nullptr;
    Image* Bar = nullptr;
    Image* ProfileImage = nullptr;
    UIText* PlayerName = nullptr;
    UIText* PlayerLevel = nullptr;
    UIText* m_XPText = nullptr;  // "xp / max", when the layout has one

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnLanguageChanged() override { UpdateInfo(); }
    void UpdateInfo();
    void XPBarClick();
};

class XPUpUI : public Component {
public:
    static constexpr float kBarWidth = 350;
    UIText* m_CurrentLevelText = nullptr;
    UIText* m_NextLevelText = nullptr;
    RectTransform* m_Bar = nullptr;
    RectTransform* m_Base = nullptr;
    void Reflect(FieldVisitor& v) override;
    void Start() override;

private:
    Sequence Co_Show();
};

class LevelUpUI : public Component {
public:
    UIText* m_CurrentLevelText = nullptr;
    UIText* m_NextLevelText = nullptr;
    UIText* m_RewardText = nullptr;  // what the level paid, when the layout has one
    Image* m_RewardIcon = nullptr;
    void Reflect(FieldVisitor& v) override;
    void Start() override;
    void BtnClose();

private:
    Sequence Co_Show();
};

class AchievementsUI : public Component {
public:
    GameObject* m_ListPanel = nullptr;
    std::string m_ButtonPrefab = "AchievementBtn";
    void Reflect(FieldVisitor& v) override;
    void Start() override;
    void BtnClose();
};

class AchievementBtn : public Component {
public:
    int m_Index = 0;
    void Reflect(FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    void BtnClicked();
    void Draw();
    void OnLanguageChanged() override { Draw(); }
};

class PlayerProgressUI : public Component {
public:
    void Start() override;
    void BtnClose();
};

}  // namespace tv
