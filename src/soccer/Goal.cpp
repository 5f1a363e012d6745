/*
 * Tests each frame whether the ball is behind the goal line and tells the match once, then stays
 * locked until the score sequence unlocks it. Posts only count hits and play their effects.
 */
#include "soccer/Goal.h"

#include <cmath>

#include "platform/ComponentRegistry.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "soccer/Ball.h"
#include "soccer/SoccerGameControl.h"

namespace tv {

TV_COMPONENT(Goal);
TV_COMPONENT(GoalPostHit);

void Goal::Reflect(FieldVisitor& v) {
    v.Field("m_CrossLinePoints", m_CrossLinePoints);
    v.Field("m_LockGoal", m_LockGoal);
}

void Goal::Awake() {
    m_Animator = GetComponent<Animator>();
    // LinePoint reads four numbers unchecked, so a short list is filled up with zeros.
    if (m_CrossLinePoints.size() < 4) m_CrossLinePoints.resize(4, 0.0f);
}

Vec2 Goal::LinePoint(int index) const {
    Vec3 g = gameObject().Position();
    float sx = gameObject().LossyScale().x;
    return {g.x + m_CrossLinePoints[index * 2] * sx, g.y + m_CrossLinePoints[index * 2 + 1]};
}

float Goal::SignedLineAngle(Vec2 d, Vec2 v) {
    double len = double(d.Length()) * double(v.Length());
    double angle = 0;
    if (len >= 1e-15) {
        // Rounding can push the ratio just past 1, where acos has no result.
        double c = std::clamp(double(Vec2::Dot(d, v)) / len, -1.0, 1.0);
        angle = std::acos(c) * 180.0 / 3.14159265358979323846;
    }
    double cross = double(d.x) * v.y - double(d.y) * v.x;
    return float(cross < 0 ? -angle : angle);
}

bool Goal::BallIsIn(Vec2 b) const {
    Vec2 p0 = LinePoint(0), p1 = LinePoint(1);
    if (!(b.y > p1.y && b.y < p0.y)) return false;
    float angle = SignedLineAngle(p0 - p1, b - p1);
    // On an upright line from y -85 to 85, a ball 10 units left of it at y 0 gives a positive
    // angle and counts for goal 0; 10 units right gives a negative one, for goal 1. Exactly on the
    // line is 0 and counts for neither.
    return m_GoalNumber == 0 ? angle > 0 : angle < 0;
}

void Goal::Update() {
    Ball* ball = Ball::m_Main;
    SoccerGameControl* match = SoccerGameControl::m_Main;
    if (!ball || !match || m_LockGoal) return;
    if (!BallIsIn(ball->position().xy())) return;
    // In the two-device mode the attacking side's device reports the goal.
    if (match->IsMultiplayer() && m_GoalNumber == match->Setup().m_MyTeam) return;
    match->HandleGoalTrigger(m_GoalNumber);
    if (m_Animator) m_Animator->SetTrigger("goal");
    // Without the lock, a ball lying in the goal would be reported again on the next frame.
    m_LockGoal = true;
}

void GoalPostHit::Reflect(FieldVisitor& v) { v.Field("m_Sound", m_Sound); }

void GoalPostHit::Awake() { m_Animator = GetComponent<Animator>(); }

void GoalPostHit::OnCollisionEnter(const Collision& c) {
    if (!c.other || c.other->tag != "Ball") return;
    ++m_Hits;
    if (m_Animator) m_Animator->SetTrigger("goal");
    if (!m_Sound.empty()) Audio::PlayOneShot(m_Sound);
}

}  // namespace tv
