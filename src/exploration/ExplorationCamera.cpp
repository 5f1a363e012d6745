/*
 * Keeps a target and a view size as the goal and closes a share of the gap to both each frame.
 * TurnTo only stores the new goal; SnapToTarget jumps to the position and leaves the size to ease.
 */
#include "exploration/ExplorationCamera.h"

#include <algorithm>

#include "platform/ComponentRegistry.h"
#include "platform/Time.h"
#include "platform/render/SpriteRenderer.h"

namespace tv {

TV_COMPONENT(ExplorationCamera);

void ExplorationCamera::Reflect(FieldVisitor& v) {
    v.Field("m_Target", m_Target);
    v.Field("m_TargetSize", m_TargetSize);
    v.Field("m_Height", m_Height);
    v.Field("m_Depth", m_Depth);
}

void ExplorationCamera::Awake() {
    m_Main = this;
    m_Camera = GetComponent<Camera>();
}

void ExplorationCamera::OnDestroy() {
    if (m_Main == this) m_Main = nullptr;
}

Vec3 ExplorationCamera::Goal() const {
    Vec3 p = m_Target && !m_Target->IsDestroyed() ? m_Target->Position() : gameObject().Position();
    return {p.x, p.y + m_Height, m_Depth};
}

void ExplorationCamera::TurnTo(GameObject* target, float size) {
    m_Target = target;
    m_TargetSize = size;
}

void ExplorationCamera::SnapToTarget() { gameObject().SetPosition(Goal()); }

void ExplorationCamera::Update() {
    float dt = Time::deltaTime;
    // The cap of 1 makes a long frame land on the goal instead of passing it. At dt 0.02 the size
    // closes a tenth of its gap.
    if (m_Camera) m_Camera->m_Size += (m_TargetSize - m_Camera->m_Size) * std::min(1.0f, 5 * dt);
    Vec3 p = gameObject().Position();
    gameObject().SetPosition(p + (Goal() - p) * std::min(1.0f, 10 * dt));
}

}  // namespace tv
