#pragma once
// The match field of a soccer scene: its two goals and the rectangles of the camera and of
// play. Every player and the ball is clamped into the playing rectangle after it moves.
#include <vector>

#include "platform/GameObject.h"

namespace tv {

class Goal;

class Field : public Component {
public:
    static inline Field* m_Main = nullptr;

    std::vector<Goal*> m_Goals;
    Vec2 m_MinCamBound{-640, -340}, m_MaxCamBound{640, 340};   // not read by the match
    Vec2 m_MinPhysBound{-615, -300}, m_MaxPhysBound{615, 300};

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

    Vec2 Clamp(Vec2 p) const;
    // Clamps an object into the playing rectangle of the current field (if any) and sets its
    // depth to its y.
    static void ClampAndSetDepth(GameObject& object, bool setDepth = true);
};

}  // namespace tv
