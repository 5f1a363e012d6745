#pragma once
// The match's screens and controls as one object of the soccer scene ("SoccerMatchHud",
// assets/templates/soccer_ui/SoccerMatchHud.json): it installs the match's screen hooks
// (SoccerHooks) for its scene, holds the on-screen controls (Joystick) and the over-head
// bars, and the powers (PowersControl).
//
// A soccer scene whose file has none gets one when it loads, together with a screen manager
// and a sound gallery if those are missing too. Matches nobody watches (computer only)
// open no screens.
#include <memory>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "soccer/SoccerHooks.h"

namespace tv {

class Image;
class Joystick;
class JoystickButton;
class Scene;
class UIText;

class SoccerMatchHud : public Component {
public:
    static inline SoccerMatchHud* m_Main = nullptr;

    Joystick* m_Joystick = nullptr;
    GameObject* m_Controls = nullptr;          // the control set's canvas
    std::vector<SpriteRef> m_ButtonASprites;  // 0 without the ball (tackle), 1 with it (shoot)
    std::vector<SpriteRef> m_ButtonBSprites;  // 0 switch, 1 pass

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    bool HudVisible() const { return m_HudVisible; }
    bool ControlsShown() const { return m_ControlsWanted && m_HudVisible; }

    // Adds the object (and a screen manager, a sound gallery) to a soccer scene without one.
    static void PrepareScene(Scene& scene);

    // ---- the hooks ----
    void SetHudVisible(bool visible);
    void SetControlsVisible(bool visible);
    void SetTechniqueButton(bool shown, float fill);
    void SetButtonCaptions(bool attacking);
    bool SwitchButtonPressed() const;

private:
    void ApplyControls();
    static void Release(JoystickButton* button);
    std::unique_ptr<SoccerHooks> m_Hooks;
    bool m_HudVisible = true;
    bool m_ControlsWanted = true;
    int m_Captions = -1;
};

// The over-head bars of the six players, by the match's player order: the sprint charge
// (while below full) and the shot charge (while charging) above the person's field players.
class ScreenNamesControl : public Component {
public:
    std::vector<UIText*> m_NameTexts;
    std::vector<class SprintChargeBar*> m_SprintBars;
    std::vector<class SprintChargeBar*> m_ShotPowerBars;
    float m_HeadHeight = 100;  // world units above the feet
    float m_BarGap = 16;       // canvas units between the two bars

    void Reflect(FieldVisitor& v) override;
    void LateUpdate() override;
};

class SprintChargeBar : public Component {
public:
    Image* m_Bar = nullptr;  // a horizontally filled picture
    void Reflect(FieldVisitor& v) override;
    void SetBar(float amount);
};

}  // namespace tv
