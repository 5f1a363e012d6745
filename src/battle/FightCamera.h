#pragma once
// The battle camera (still, except for small shakes; converts touches into stage points)
// and two small stage components: Shadow keeps a shadow on the ground line, ZDepthUpdate
// draws lower objects in front.
#include "data/AnimationCurve.h"
#include "platform/GameObject.h"
#include "platform/Handle.h"

namespace tv {

class FightCamera : public Component {
public:
    static inline FightCamera* m_Current = nullptr;

    Vec3 m_InitPosition;
    AnimationCurve m_ShakeCurve1;  // amplitude over the shake's progress, 0..1

    FightCamera();
    ~FightCamera() override;
    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;

    void SmallShake();
    // A screen point (pixels, bottom-left origin) as a point on the stage.
    Vec2 ScreenToStage(Vec2 screen) const;
    Vec2 StageToScreen(Vec2 stage) const;
    // Shakes from anywhere; nothing happens without a camera.
    static void Shake();

private:
    Sequence Co_SmallShake();
};

class Shadow : public Component {
public:
    Handle<GameObject> m_Owner;  // the fighter it was made under
    void Start() override;
    void LateUpdate() override;
};

class ZDepthUpdate : public Component {
public:
    float ZOffset = 0;
    void Reflect(FieldVisitor& v) override;
    void Update() override;
};

}  // namespace tv
