/*
 * Connects the match logic with the screens and on-screen controls of a soccer scene. A listener
 * calls PrepareScene when a scene loads, which instantiates the HUD template; its Awake installs a
 * MatchHooks object, and from then on calls through SoccerHooks either open and close named
 * screens or are forwarded to the HUD. Two visibility flags are kept apart and combined in
 * ApplyControls, which also resets the stick and buttons when they are hidden. ScreenNamesControl
 * works independently of the hooks: it reads the players' charges and positions in LateUpdate and
 * moves the bars over their heads.
 */
#include "soccer/hud/MatchHud.h"

#include <algorithm>

#include "controls/Joystick.h"
#include "core/Log.h"
#include "platform/ComponentRegistry.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/Templates.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/RectTransform.h"
#include "soccer/SoccerGameControl.h"
#include "soccer/SoccerPlayer.h"
#include "soccer/TeamControl.h"
#include "soccer/hud/MatchScreens.h"
#include "soccer/hud/PowersControl.h"
#include "soccer/hud/SoccerInGameUI.h"
#include "ui/Sound.h"
#include "ui/UISystem.h"

namespace tv {

TV_COMPONENT(SoccerMatchHud);
TV_COMPONENT(ScreenNamesControl);
TV_COMPONENT(SprintChargeBar);

namespace {

constexpr const char* kHudTemplate = "SoccerMatchHud";
// The battle owns the template name "PauseUI"; the soccer pause menu opens under that name.
constexpr const char* kPauseTemplate = "SoccerPauseUI";

// With no match object the answer is true, so only an existing computer-only match suppresses the
// screens.
bool Watching() {
    SoccerGameControl* match = SoccerGameControl::m_Main;
    return !match || !match->m_ComputerOnly;
}

// Returns null when nobody watches or no scene is active, so callers must test the result. Without
// a UISystem the screen goes straight into the active scene and takes the template name, which is
// the name Close searches for.
GameObject* Open(std::string_view name) {
    if (!Watching()) return nullptr;
    if (UISystem::m_Main) return UISystem::ShowUI(name);
    Scene* scene = SceneManager::Active();
    if (!scene) return nullptr;
    Log::Infof("{}: no UISystem in scene {}; opening it on its own", name, scene->Name());
    GameObject* g = scene->Instantiate(name);
    if (g) g->name = std::string(name);
    return g;
}

void Close(std::string_view name) {
    if (UISystem::m_Main) {
        UISystem::RemoveUI(name);
        return;
    }
    if (Scene* scene = SceneManager::Active())
        if (GameObject* g = scene->FindObject(name, true)) scene->Destroy(g);
}

// A button without a separate shape is drawn by its own object; the result is null if the chosen
// object has no Image.
Image* ShapeImage(JoystickButton* b) {
    if (!b) return nullptr;
    GameObject* shape = b->ButtonShape ? b->ButtonShape : &b->gameObject();
    return shape->GetComponent<Image>();
}

// Registration happens as a side effect of initializing this constant, so no other code has to
// call a set-up function.
const bool g_Listening [[maybe_unused]] = [] {
    SceneManager::AddLoadedListener([](Scene& scene) { SoccerMatchHud::PrepareScene(scene); });
    return true;
}();

}  // namespace

// Holds a plain reference to the HUD. The HUD owns this object through m_Hooks, so the reference
// stays valid for as long as the hooks exist.
class MatchHooks : public SoccerHooks {
public:
    explicit MatchHooks(SoccerMatchHud& hud) : m_Hud(hud) {}

    void OpenInGameUI() override { Open("SoccerInGameUI"); }
    void CloseInGameUI() override { Close("SoccerInGameUI"); }
    void SetHudVisible(bool visible) override { m_Hud.SetHudVisible(visible); }
    void SetControlsVisible(bool visible) override { m_Hud.SetControlsVisible(visible); }
    void OpenMatchStartUI() override { Open("MatchStartUI"); }
    void CloseMatchStartUI() override { Close("MatchStartUI"); }
    // The flag has to be set before GoalUI::Start runs, because the mark is shown or hidden only
    // there. GoalUI finds the scorer itself, from the ball's last owner.
    void OpenGoalUI(bool showMultiply, SoccerPlayer* lastOwner) override {
        if (GameObject* g = Open("SoccerGoalUI"))
            if (auto* goal = g->GetComponent<GoalUI>()) goal->m_ShowMultiply = showMultiply;
    }
    void CloseGoalUI() override { Close("SoccerGoalUI"); }
    void OpenEndUI() override { Open("SoccerEndUI"); }
    void OpenPauseUI() override {
        if (GameObject* g = Open(kPauseTemplate)) g->name = "PauseUI";
    }
    // Without a PowersControl a goal is worth one point and the double score counts as off.
    int GoalPoints(int team) override { return PowersControl::m_Main ? PowersControl::m_Main->GoalPoints(team) : 1; }
    bool DoubleScoreActive() override { return PowersControl::m_Main && PowersControl::m_Main->DoubleScoreActive(); }
    bool SwitchButtonPressed() override { return m_Hud.SwitchButtonPressed(); }
    void SetTechniqueButton(bool shown, float fill) override { m_Hud.SetTechniqueButton(shown, fill); }
    void SetButtonCaptions(bool attacking) override { m_Hud.SetButtonCaptions(attacking); }

private:
    SoccerMatchHud& m_Hud;
};

// ---- SoccerMatchHud ----

void SoccerMatchHud::Reflect(FieldVisitor& v) {
    // Only the template's references and pictures are listed; the visibility flags and m_Captions
    // are run-time state and start from their defaults.
    v.Field("m_Joystick", m_Joystick);
    v.Field("m_Controls", m_Controls);
    v.Field("m_ButtonASprites", m_ButtonASprites);
    v.Field("m_ButtonBSprites", m_ButtonBSprites);
}

void SoccerMatchHud::Awake() {
    m_Main = this;
    // SoccerHooks receives a raw pointer while ownership stays here, so OnDestroy has to withdraw
    // it before m_Hooks is released.
    m_Hooks = std::make_unique<MatchHooks>(*this);
    SoccerHooks::Set(m_Hooks.get());
}

void SoccerMatchHud::Start() {
    // A missing joystick is only reported; the methods below test the pointer and carry on without
    // it.
    if (!m_Joystick) Log::Error("SoccerMatchHud: m_Joystick is missing from the template");
    // A match nobody watches (the simulator) needs no controls or bars; the hooks stay in
    // place and open no screens.
    if (!Watching()) gameObject().SetActive(false);
}

void SoccerMatchHud::OnDestroy() {
    SoccerHooks::Clear(m_Hooks.get());
    // Reset only if it still points here, so that a HUD which has registered itself in the
    // meantime is kept.
    if (m_Main == this) m_Main = nullptr;
}

void SoccerMatchHud::PrepareScene(Scene& scene) {
    // Leaves scenes without a match alone, and a scene that already has a HUD does not get a
    // second one.
    if (!scene.FindComponent<SoccerGameControl>(true) || scene.FindComponent<SoccerMatchHud>(true)) return;
    if (!Templates::Has(kHudTemplate)) return;
    // The helpers are instantiated before the HUD, so a screen manager is already in the scene
    // when the HUD's components wake.
    if (!scene.FindComponent<UISystem>(true) && Templates::Has("UIRoot")) scene.Instantiate("UIRoot");
    if (!scene.FindComponent<SoundGallery>(true) && Templates::Has("SoundGallery")) scene.Instantiate("SoundGallery");
    if (!scene.FindComponent<MusicPlayer>(true) && Templates::Has("BattleMusic")) scene.Instantiate("BattleMusic");
    if (GameObject* g = scene.Instantiate(kHudTemplate)) g->name = kHudTemplate;
}

// Leaves m_ControlsWanted untouched: controls switched off by SetControlsVisible(false) stay off
// when the HUD is shown again.
void SoccerMatchHud::SetHudVisible(bool visible) {
    m_HudVisible = visible;
    if (SoccerInGameUI::Current) SoccerInGameUI::Current->SetVisible(visible);
    ApplyControls();
}

void SoccerMatchHud::SetControlsVisible(bool visible) {
    m_ControlsWanted = visible;
    ApplyControls();
}

void SoccerMatchHud::Release(JoystickButton* b) {
    if (!b) return;
    b->Hold = b->PreHold = b->Pressed = false;
}

void SoccerMatchHud::ApplyControls() {
    bool on = ControlsShown() && Watching();
    if (m_Controls) m_Controls->SetActive(on);
    if (on || !m_Joystick) return;
    // Hidden controls are not updated: nothing may stay held or pressed meanwhile.
    if (Joystick_Stick* stick = m_Joystick->LeftStick) {
        // Zeroing the direction as well keeps the last stick position from being read as movement
        // while the controls are hidden.
        stick->Hold = stick->m_PrevTouch = false;
        stick->StickDirection = {};
    }
    for (JoystickButton* b : {m_Joystick->ButtonA, m_Joystick->ButtonB, m_Joystick->ButtonC, m_Joystick->ButtonD,
                              m_Joystick->ButtonE})
        Release(b);
}

// Tests ControlsShown first, so a hidden button never triggers a switch.
bool SoccerMatchHud::SwitchButtonPressed() const {
    return ControlsShown() && m_Joystick && m_Joystick->ButtonB && m_Joystick->ButtonB->Pressed;
}

void SoccerMatchHud::SetTechniqueButton(bool shown, float fill) {
    if (!m_Joystick) return;
    if (JoystickButton* d = m_Joystick->ButtonD) {
        if (d->gameObject().activeSelf() != shown) d->gameObject().SetActive(shown);
        // A button hidden under a finger would otherwise keep its held state.
        if (!shown) Release(d);
    }
    bool full = fill >= 1;
    if (GameObject* f = m_Joystick->m_TechniqueFill)
        if (auto* img = f->GetComponent<Image>()) {
            // A fill of 0.5 draws half the picture at alpha 0.8 with the light off; 1.3 is drawn
            // as 1, at alpha 1 with the light on.
            img->m_FillAmount = std::clamp(fill, 0.0f, 1.0f);
            img->m_Color.a = full ? 1 : 0.8f;
        }
    if (GameObject* light = m_Joystick->m_TechniqueLight)
        if (light->activeSelf() != full) light->SetActive(full);
}

void SoccerMatchHud::SetButtonCaptions(bool attacking) {
    // m_Captions remembers the last state applied. It starts at -1, which equals neither 0 nor 1,
    // so the first call always goes through and later ones only on a change.
    if (!m_Joystick || m_Captions == int(attacking)) return;
    m_Captions = int(attacking);
    auto& texts = m_Joystick->JoyButtonTexts;
    auto& strings = m_Joystick->JoyButtonStrings;
    for (size_t i = 0; i < 2 && i < texts.size(); ++i) {
        // The strings are stored in two pairs, 0 and 1 for play without the ball, 2 and 3 for
        // attack. Text 1 while attacking thus takes string 1 + 2 = 3.
        size_t s = i + (attacking ? 2 : 0);
        if (texts[i] && s < strings.size())
            if (auto* t = texts[i]->GetComponent<UIText>()) t->SetText(strings[s]);
    }
    size_t pick = attacking ? 1 : 0;
    if (Image* a = ShapeImage(m_Joystick->ButtonA); a && pick < m_ButtonASprites.size()) a->SetSprite(m_ButtonASprites[pick]);
    if (Image* b = ShapeImage(m_Joystick->ButtonB); b && pick < m_ButtonBSprites.size()) b->SetSprite(m_ButtonBSprites[pick]);
}

// ---- ScreenNamesControl ----

void ScreenNamesControl::Reflect(FieldVisitor& v) {
    v.Field("m_NameTexts", m_NameTexts);
    v.Field("m_SprintBars", m_SprintBars);
    v.Field("m_ShotPowerBars", m_ShotPowerBars);
    v.Field("m_HeadHeight", m_HeadHeight);
    v.Field("m_BarGap", m_BarGap);
}

void ScreenNamesControl::LateUpdate() {
    SoccerGameControl* match = SoccerGameControl::m_Main;
    Camera* camera = Camera::Main();
    if (!match) return;
    // Both anchors go to the parent's lower left corner, so that the position counts as canvas
    // coordinates from there.
    auto place = [](Component* c, Vec2 at) {
        if (auto* rt = c->GetComponent<RectTransform>()) {
            rt->m_AnchorMin = rt->m_AnchorMax = {0, 0};
            rt->m_AnchoredPosition = at;
        }
    };
    // Accepts null and calls SetActive only on a change, since it runs for every player each
    // frame.
    auto show = [](Component* c, bool on) {
        if (c && c->gameObject().activeSelf() != on) c->gameObject().SetActive(on);
    };
    for (size_t i = 0; i < match->m_Players.size(); ++i) {
        SoccerPlayer* p = match->m_Players[i];
        if (i < m_NameTexts.size()) show(m_NameTexts[i], false);
        // Also implies that p is not null, so the charge reads below need no test of their own.
        bool mine = p && p->m_Team && p->m_Team->m_ControlType == 0 && !p->IsGoalkeeper() && Watching();
        SprintChargeBar* sprint = i < m_SprintBars.size() ? m_SprintBars[i] : nullptr;
        SprintChargeBar* shot = i < m_ShotPowerBars.size() ? m_ShotPowerBars[i] : nullptr;
        bool showSprint = mine && p->m_SprintCharge < 1;
        bool showShot = mine && p->m_ShotCharge > 0;
        show(sprint, showSprint);
        show(shot, showShot);
        // Visibility is already settled here; without a camera the bars just keep their last
        // place.
        if (!(showSprint || showShot) || !camera) continue;
        Vec3 feet = p->position();
        // The height is added in world units before the projection, so the distance above the feet
        // scales with the camera's view.
        Vec2 head = UI::ScreenToCanvas(camera->WorldToScreen({feet.x, feet.y + m_HeadHeight}));
        if (showSprint) {
            sprint->SetBar(p->m_SprintCharge);
            place(sprint, head);
        }
        if (showShot) {
            shot->SetBar(p->m_ShotCharge);
            // With both bars showing, a head at y 300 and a gap of 16 put the shot bar at 316;
            // alone it takes the lower place at 300.
            place(shot, {head.x, head.y + (showSprint ? m_BarGap : 0)});
        }
    }
}

// ---- SprintChargeBar ----

void SprintChargeBar::Reflect(FieldVisitor& v) { v.Field("m_Bar", m_Bar); }

void SprintChargeBar::SetBar(float amount) {
    if (m_Bar) m_Bar->m_FillAmount = std::clamp(amount, 0.0f, 1.0f);
}

}  // namespace tv
