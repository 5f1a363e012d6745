#pragma once
// The computer's footballers: a small job machine per player. A transition step picks the
// job from the ball situation; a control step turns the job into a target point and walks the
// player there. Every change of possession, kick release and kick end resets all jobs.
//
// Beyond the passing game, the computer presses: the nearest field player of a team without
// the ball goes after a loose ball (ChaseBall) or the opposing holder (ChaseBallOwner), and
// slides in once close (Tackle); a goalkeeper keeps his spot and comes out for a loose ball
// near his goal.
#include "platform/GameObject.h"

namespace tv {

class SoccerPlayer;

enum class AIJobs {
    None = 0, Idle = 1, WaitForPass = 2, WaitForBall = 3, HelpAttacker = 4, DistanceFromAttacker = 5,
    MoveToPosition = 6, PushForward = 7, Attack = 8, AttackTowardsGoal = 9, AttackToCross = 10, Avoid = 11,
    WaitToPass = 12, WaitForGoalKeeper = 13, Pass = 14, Cross = 15, Shoot = 16, GoalKeepClose = 17,
    GoalKeepDefence = 18, Save = 19, Rush = 20, BallInHand = 21, WaitToFreeKick = 22, FreeKick = 23,
    FallBack = 24, DefendPosition = 25, ChaseBall = 26, ChaseBallOwner = 27, Tackle = 28, ChaseHero = 29,
    RunToInitPosition = 30
};

class AIControl : public Component {
public:
    SoccerPlayer* m_TargetPlayer = nullptr;
    AIJobs m_Job = AIJobs::None;
    float JobStartTime = 0;
    Vec3 m_MoveTargetPos;
    float m_ReachRadius = 40;
    float m_LastTackleTime = 0;
    float m_PassTime[2] = {0, 0};
    Vec3 m_AttackPosition;

    // Tuning (content).
    float m_ShootDelay = 0.5f, m_PassDelay = 0.4f;
    float m_ShootRange = 400;       // shoots within this x distance of the opposing goal
    float m_AttackPassSeconds = 1.5f;
    float m_WaitForBallSeconds = 1.5f;
    float m_TackleSeconds = 0.6f;
    float m_TackleRange = 110;      // slides in when the holder is this close
    float m_TackleChance = 0.3f;    // share of close approaches that end in a slide
    float m_ChaseRethinkSeconds = 0.8f;
    bool m_Press = true;            // chase loose balls and holders

    void Reflect(FieldVisitor& v) override;
    void Start() override;

    // Called by the player once per frame while the computer drives it.
    void UpdateControl();
    virtual void UpdateStateTransition();
    virtual void ControlStep();
    virtual void StartJob(AIJobs job);
    virtual void Shoot();
    virtual void Pass();
    void ResetJobs();
    void FindPassTarget();
    // Walks towards m_MoveTargetPos, or faces the attack direction once there.
    void WalkToTarget();

protected:
    bool m_TackleTried = false;
    float Now() const;
    float JobTime() const { return Now() - JobStartTime; }
    // The team-mate field player (of the same team) nearest to `point` that is computer
    // driven, may take the ball and is not busy: true if that is this player.
    bool IsNearestChaser(Vec2 point) const;
};

class AI_GoalKeeper : public AIControl {
public:
    float m_LastSaveTime = 0;
    float m_GKShootDelay = 1, m_GKPassDelay = 2;
    float m_ComeOutDistance = 140;  // comes for a loose ball this close to his goal line

    AI_GoalKeeper() { m_ReachRadius = 10; }
    void Reflect(FieldVisitor& v) override;
    void UpdateStateTransition() override;
    void ControlStep() override;
    void StartJob(AIJobs job) override;
    void Pass() override;
};

}  // namespace tv
