#pragma once
// The tutorial battle's guide: panels on the battle screen (GameUI's m_TutorialPanels) that
// explain the first move step by step while the controller waits in state None, each step
// releasing it to the state the player needs next. It also holds the computer's first move
// back until panel 6 has introduced it.
//
//   panel 0, 1  welcome          2 pick a fighter      3 pick an ability
//   panel 4     what abilities do                      5 tap an enemy
//   panel 6     the computer moves now                 7 closing words
//
// Also here: the timed hint overlays that some screens carry (Tutorial_A ... Tutorial_D,
// Tutorial_Inventory), each one sequence on images found by name under its object.
#include <functional>
#include <vector>

#include "battle/BattleHooks.h"
#include "platform/GameObject.h"

namespace tv {

class Image;

class Tutorial : public Component, public BattleTutorial {
public:
    static inline Tutorial* m_Current = nullptr;

    // Step timings, in game seconds.
    static constexpr float kIntroDelay = 1.5f, kWelcome0 = 2.5f, kWelcome1 = 3;
    static constexpr float kFighterHold = 1;
    static constexpr float kAbilityHold = 5;
    static constexpr float kComputerIntro = 4, kComputerMove = 4, kClosing = 4;

    // The panels by index; empty: the battle screen's.
    std::vector<GameObject*> m_Panels;
    // The computer's first move; unset: the controller's TutorialAIAction.
    std::function<void()> m_ComputerMove;

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

    void Show() override;
    void StartTut() override;
    void StartTut_2() override;
    void StartTut_3() override;
    void StartTut_4() override;
    bool Passed(int step) const override;

    GameObject* Panel(int index) const;

private:
    void ShowPanel(int index, bool visible) const;
    void Release(int state) const;  // sets the controller's state
    Sequence Co_StartTut();
    Sequence Co_StartTut_2();
    Sequence Co_StartTut_3();
    Sequence Co_StartTut_4();
};

// A timed hint: after `wait` seconds shows each listed image for its time, one after another.
class TutorialHint : public Component {
public:
    struct Step {
        const char* image;
        float show;
        float pauseAfter;
    };
    void Start() override;
    Image* m_Background = nullptr;  // "img-background", looked up and left as it is

protected:
    virtual float FirstWait() const = 0;
    virtual std::vector<Step> Steps() const { return {}; }

private:
    Sequence Co_Run();
};

class Tutorial_A : public TutorialHint {
protected:
    float FirstWait() const override { return 7; }
};
class Tutorial_B : public TutorialHint {
protected:
    float FirstWait() const override { return 8; }
    std::vector<Step> Steps() const override { return {{"img-tut-1", 5, 1}, {"img-tut-2", 5, 0}}; }
};
class Tutorial_C : public TutorialHint {
protected:
    float FirstWait() const override { return 15; }
    std::vector<Step> Steps() const override { return {{"img-tut-1", 5, 0}}; }
};
class Tutorial_D : public Tutorial_C {};
class Tutorial_Inventory : public TutorialHint {
protected:
    float FirstWait() const override { return 1; }
};

}  // namespace tv
