/*
 * Drives the demo scene: each button press raises a counter, refreshes its text, triggers the
 * figure's attack, plays a sound and drops a ball. The figure, text, sound and ball template are
 * optional, and a missing one skips only its own effect.
 */
#include "app/demo/DemoControl.h"

#include "core/Log.h"
#include "platform/ComponentRegistry.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Handlers.h"

namespace tv::app {

void DemoControl::Reflect(FieldVisitor& v) {
    v.Field("m_Figure", m_Figure);
    v.Field("m_CountText", m_CountText);
    v.Field("m_CountLabel", m_CountLabel);
    v.Field("m_BallTemplate", m_BallTemplate);
    v.Field("m_Gravity", m_Gravity);
    v.Field("m_DropArea", m_DropArea);
    v.Field("m_Sound", m_Sound);
}

void DemoControl::Start() {
    // Gravity is handed over once, so a later change to m_Gravity does not reach the physics by
    // itself.
    scene().Service<PhysicsWorld>().SetGravity(m_Gravity);
    ShowCount();
}

void DemoControl::ShowCount() {
    if (m_CountText) m_CountText->SetText(m_CountLabel + " " + std::to_string(m_Presses));
}

void DemoControl::BtnStrike() {
    ++m_Presses;
    Log::Infof("Demo button pressed: {}", m_Presses);
    ShowCount();
    if (m_Figure) m_Figure->SetTrigger("attack");
    if (!m_Sound.empty()) Audio::PlayOneShot(m_Sound, 1, Random::Range(0.9f, 1.1f));
    // With the default drop area of 400 by 300, a ball starts at x between -400 and 400 and y 300.
    if (!m_BallTemplate.empty())
        scene().Instantiate(m_BallTemplate, Vec3{Random::Range(-m_DropArea.x, m_DropArea.x), m_DropArea.y, 0});
}

TV_COMPONENT(DemoControl);
TV_HANDLERS(DemoControl, {"BtnStrike", &DemoControl::BtnStrike});

}  // namespace tv::app
