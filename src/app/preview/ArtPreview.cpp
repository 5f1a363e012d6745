/*
 * Plays one named animation state on the scene's animators and moves on to the next after each
 * interval, wrapping round at the end of the list. Start shows the first state and Update does the
 * rest.
 */
#include "app/preview/ArtPreview.h"

#include "platform/ComponentRegistry.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/anim/Animator.h"

namespace tv::app {

TV_COMPONENT(ArtPreview);

void ArtPreview::Reflect(FieldVisitor& v) {
    v.Field("m_States", m_States);
    v.Field("m_Interval", m_Interval);
    v.Field("m_StartTime", m_StartTime);
}

void ArtPreview::Start() {
    if (!m_States.empty()) PlayAll(m_States[0], m_StartTime);
}

void ArtPreview::Update() {
    // With a single state there is nothing to switch to, and an interval of zero or less keeps the
    // first one.
    if (m_States.size() < 2 || m_Interval <= 0) return;
    m_Clock += Time::deltaTime;
    if (m_Clock < m_Interval) return;
    m_Clock = 0;
    m_Index = (m_Index + 1) % m_States.size();
    PlayAll(m_States[m_Index], 0);
}

void ArtPreview::PlayAll(const std::string& state, float normalizedTime) {
    for (auto* animator : scene().FindComponents<Animator>()) {
        // A fighter without that state (the dog has no attack-3 of its own) keeps standing.
        auto* data = animator->Controller();
        // An animator without controller data skips this check and is still told to play.
        if (data && data->FindState(state) < 0) continue;
        animator->Play(state, normalizedTime);
    }
}

}  // namespace tv::app
