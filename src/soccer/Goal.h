#pragma once
// A goal: watches the ball cross its line every frame and reports a goal to the match. Its
// line runs from point 1 (bottom end) to point 0 (top end), offsets from the goal whose x
// follows the goal's horizontal scale, so the mirrored right goal mirrors its line.
#include <string>
#include <vector>

#include "platform/GameObject.h"

namespace tv {

class Animator;

class Goal : public Component {
public:
    int m_GoalNumber = 0;     // set by the match at start: 0 left (team 0 defends), 1 right
    bool m_LockGoal = false;  // while set, a crossing does not count
    std::vector<float> m_CrossLinePoints{0, 85, 0, -85};  // x0, y0 (top), x1, y1 (bottom)

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Update() override;

    // Ends of the line in the world: 0 top, 1 bottom.
    Vec2 LinePoint(int index) const;
    // Whether a ball at `ball` is over this goal's line (the signed-angle rule).
    bool BallIsIn(Vec2 ball) const;
    // Signed angle in degrees from the direction d to the vector v, 0 for degenerate input;
    // its sign is that of the cross product, 0 counting as positive.
    static float SignedLineAngle(Vec2 d, Vec2 v);

private:
    Animator* m_Animator = nullptr;
};

// A goal post: a ball hitting it shakes it and plays its sound.
class GoalPostHit : public Component {
public:
    std::string m_Sound = "post_hit";

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void OnCollisionEnter(const Collision& c) override;

    int HitCount() const { return m_Hits; }

private:
    Animator* m_Animator = nullptr;
    int m_Hits = 0;
};

}  // namespace tv
