#pragma once
// The map's camera: it eases its size and position towards a target every frame, so turning
// to a marker or a chest and back to the squad is a smooth move rather than a cut.
#include "platform/GameObject.h"

namespace tv {

class Camera;

class ExplorationCamera : public Component {
public:
    static inline ExplorationCamera* m_Main = nullptr;

    GameObject* m_Target = nullptr;
    float m_TargetSize = 100;
    float m_Height = 50;    // the view stands this far above the target
    float m_Depth = -1000;

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // Follow another point, easing to a new size.
    void TurnTo(GameObject* target, float size);
    // Stand over the target at once (the map's start).
    void SnapToTarget();
    Vec3 Goal() const;

private:
    Camera* m_Camera = nullptr;
};

}  // namespace tv
