/*
 * Guides the first battle in four timed sequences, each started by a call through the
 * BattleTutorial interface. The first three end by setting the GameControl state that lets play go
 * on, and the fourth puts panels around the computer's move. Panels and controller are looked up
 * at the moment of use, so a missing one skips its effect while the waits run on. The hint
 * overlays at the end are independent of this and run from their own Start.
 */
#include "battle/screens/Tutorial.h"

#include "battle/GameControl.h"
#include "battle/screens/GameUI.h"
#include "core/Log.h"
#include "platform/ComponentRegistry.h"
#include "platform/Require.h"
#include "platform/ui/Graphics.h"
#include "ui/UISystem.h"

namespace tv {

TV_COMPONENT(Tutorial);
TV_COMPONENT(Tutorial_A);
TV_COMPONENT(Tutorial_B);
TV_COMPONENT(Tutorial_C);
TV_COMPONENT(Tutorial_D);
TV_COMPONENT(Tutorial_Inventory);

using States = GameControl::GameStates;

void Tutorial::Reflect(FieldVisitor& v) { v.Field("m_Panels", m_Panels); }

void Tutorial::Awake() {
    if (m_Current && m_Current != this) Log::Error("Error: a second Tutorial in the scene; the newer one guides");
    m_Current = this;
    BattleHooks::SetTutorial(this);
}

void Tutorial::OnDestroy() {
    // An older Tutorial destroyed after a newer one took over must not clear the newer one's
    // registration.
    if (m_Current != this) return;
    m_Current = nullptr;
    BattleHooks::SetTutorial(nullptr);
}

GameObject* Tutorial::Panel(int index) const {
    // With neither an own list nor a GameUI this falls back to the empty m_Panels, so every index
    // yields null below.
    const auto& panels = !m_Panels.empty() ? m_Panels
                         : GameUI::m_Current ? GameUI::m_Current->m_TutorialPanels
                                             : m_Panels;
    return index >= 0 && index < int(panels.size()) ? panels[size_t(index)] : nullptr;
}

void Tutorial::ShowPanel(int index, bool visible) const {
    if (GameObject* p = Panel(index)) p->SetActive(visible);
}

void Tutorial::Release(int state) const {
    if (GameControl::m_Current) GameControl::m_Current->SetGameState(States(state));
}

// The range test guards the array read: a step outside 0 to 3 counts as not passed.
bool Tutorial::Passed(int step) const { return step >= 0 && step < 4 && m_Passed[step]; }

void Tutorial::Show() { gameObject().SetActive(true); }
void Tutorial::StartTut() { StartSequence(Co_StartTut()); }
void Tutorial::StartTut_2() { StartSequence(Co_StartTut_2()); }
void Tutorial::StartTut_3() { StartSequence(Co_StartTut_3()); }
void Tutorial::StartTut_4() { StartSequence(Co_StartTut_4()); }

Sequence Tutorial::Co_StartTut() {
    co_await WaitSeconds(kIntroDelay);
    ShowPanel(0, true);
    co_await WaitSeconds(kWelcome0);
    ShowPanel(0, false);
    ShowPanel(1, true);
    co_await WaitSeconds(kWelcome1);
    ShowPanel(1, false);
    ShowPanel(2, true);
    // Reached 1.5 + 2.5 + 3 = 7 game seconds after the start; panel 2 stays up until Co_StartTut_2
    // hides it.
    Release(int(States::ChooseHero));
}

Sequence Tutorial::Co_StartTut_2() {
    ShowPanel(2, false);
    ShowPanel(3, true);
    co_await WaitSeconds(kFighterHold);
    // Set after the hold but before the release, so step 0 already counts as passed when the
    // controller enters ChooseAction.
    m_Passed[0] = true;
    Release(int(States::ChooseAction));
}

Sequence Tutorial::Co_StartTut_3() {
    ShowPanel(3, false);
    ShowPanel(4, true);
    // Unlike step 0, this counts as passed before the wait, while panel 4 is still being read.
    m_Passed[1] = true;
    co_await WaitSeconds(kAbilityHold);
    ShowPanel(4, false);
    ShowPanel(5, true);
    Release(int(States::ChooseEnemy));
}

Sequence Tutorial::Co_StartTut_4() {
    ShowPanel(6, true);
    co_await WaitSeconds(kComputerIntro);
    ShowPanel(6, false);
    if (m_ComputerMove) m_ComputerMove();
    else if (GameControl::m_Current) GameControl::m_Current->TutorialAIAction();
    // A fixed time, not tied to the end of the move: panel 7 appears 4 + 4 = 8 seconds after the
    // start.
    co_await WaitSeconds(kComputerMove);
    ShowPanel(7, true);
    m_Passed[2] = true;
    co_await WaitSeconds(kClosing);
    ShowPanel(7, false);
}

// ---- hint overlays ----

void TutorialHint::Start() {
    m_Background = Require<Image>(&gameObject(), "img-background");
    StartSequence(Co_Run());
}

Sequence TutorialHint::Co_Run() {
    co_await WaitSeconds(FirstWait());
    // The loop keeps the returned list alive across the waits. Tutorial_B shows its first image
    // from second 8 to 13 and its second from 14 to 19; an empty list ends the sequence here.
    for (const Step& step : Steps()) {
        Image* image = Require<Image>(&gameObject(), step.image);
        if (image) image->gameObject().SetActive(true);
        co_await WaitSeconds(step.show);
        if (image) image->gameObject().SetActive(false);
        if (step.pauseAfter > 0) co_await WaitSeconds(step.pauseAfter);
    }
}

}  // namespace tv
