/*
 * Moves the battle camera for hits and keeps shadows and depth in step with the fighters. A shake
 * pushes the camera out from a stored rest position in one random direction and back along a
 * curve, lasting about 0.2 seconds because progress grows by five per second. Static callers reach
 * the camera through m_Current, which Awake sets and the destructor clears.
 */
#include "battle/FightCamera.h"

#include "platform/ComponentRegistry.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/render/SpriteRenderer.h"

namespace tv {

TV_COMPONENT(FightCamera);
TV_COMPONENT(Shadow);
TV_COMPONENT(ZDepthUpdate);

FightCamera::FightCamera() {
    // A quick bump that settles back: 0 at both ends, so every shake ends at rest.
    m_ShakeCurve1.m_Keys = {{0, 0, 0, 6}, {0.25f, 1, 0, 0}, {1, 0, 0, 0}};
}

FightCamera::~FightCamera() {
    // A newer camera may already have taken the pointer, and it must keep it.
    if (m_Current == this) m_Current = nullptr;
}

void FightCamera::Reflect(FieldVisitor& v) { v.Field("m_ShakeCurve1", m_ShakeCurve1); }

void FightCamera::Awake() {
    m_Current = this;
    m_InitPosition = position();
}

void FightCamera::Start() { m_InitPosition = position(); }

void FightCamera::Shake() {
    if (m_Current) m_Current->SmallShake();
}

void FightCamera::SmallShake() { StartSequence(Co_SmallShake()); }

Sequence FightCamera::Co_SmallShake() {
    Vec2 dir = Vec2(1, 0).Rotated(float(Random::Range(0, 360)));
    float p = 0;
    while (true) {
        // The offset is added to the rest position and not to the current one, so overlapping
        // shakes cannot drift the camera. It peaks at 20 units when p is 0.25.
        SetPosition(m_InitPosition + Vec3(dir * (20.0f * m_ShakeCurve1.Evaluate(p)), 0));
        co_await NextFrame();
        p += 5 * Time::deltaTime;
        if (p >= 1) break;
    }
    SetPosition(m_InitPosition);
}

Vec2 FightCamera::ScreenToStage(Vec2 screen) const {
    auto* cam = GetComponent<Camera>();
    if (!cam) cam = Camera::Main();
    return cam ? cam->ScreenToWorld(screen) : screen;
}

Vec2 FightCamera::StageToScreen(Vec2 stage) const {
    auto* cam = GetComponent<Camera>();
    if (!cam) cam = Camera::Main();
    return cam ? cam->WorldToScreen(stage) : stage;
}

void Shadow::Start() {
    // The parent must be remembered before the next line detaches the shadow from it.
    m_Owner = gameObject().Parent();
    gameObject().SetParent(nullptr, true);
}

void Shadow::LateUpdate() {
    if (!m_Owner.IsSet()) return;
    GameObject* owner = scene().Resolve(m_Owner);
    if (!owner || !owner->activeInHierarchy()) {
        gameObject().SetActive(false);  // its fighter has fallen
        return;
    }
    Vec3 o = owner->Position();
    SetPosition(Vec3(o.x, 0, o.z));
}

void ZDepthUpdate::Reflect(FieldVisitor& v) { v.Field("ZOffset", ZOffset); }

void ZDepthUpdate::Update() {
    Vec3 p = position();
    // With ZOffset 0, an object at y 100 gets z 40 and one at y 50 gets z 20.
    p.z = ZOffset + 0.4f * p.y;
    SetPosition(p);
}

}  // namespace tv
