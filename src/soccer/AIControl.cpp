/*
 * Steers computer-controlled footballers with a small state machine. UpdateControl first lets
 * UpdateStateTransition pick a job from the ball, its holder and the time spent, then ControlStep
 * turns that job into a target point and movement input, so a new job takes effect in the same
 * update. StartJob stamps the start time and schedules delayed kicks, which only set input fields
 * on the player. The goalkeeper class has its own version of both steps, with fewer jobs and its
 * own delays.
 */
#include "soccer/AIControl.h"

#include <cmath>

#include "platform/ComponentRegistry.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "soccer/Ball.h"
#include "soccer/Goal.h"
#include "soccer/SoccerGameControl.h"
#include "soccer/SoccerPlayer.h"
#include "soccer/TeamControl.h"

namespace tv {

TV_COMPONENT(AIControl);
TV_COMPONENT(AI_GoalKeeper);

namespace {
Vec3 GoalPos(const TeamControl* team) {
    return team && team->m_TeamGoal ? team->m_TeamGoal->gameObject().Position() : Vec3{};
}
bool InMatch() {
    auto* m = SoccerGameControl::m_Main;
    return m && m->m_GameState == GameStates::Match;
}
}  // namespace

void AIControl::Reflect(FieldVisitor& v) {
    v.Field("m_ReachRadius", m_ReachRadius);
    v.Field("m_ShootDelay", m_ShootDelay);
    v.Field("m_PassDelay", m_PassDelay);
    v.Field("m_ShootRange", m_ShootRange);
    v.Field("m_AttackPassSeconds", m_AttackPassSeconds);
    v.Field("m_WaitForBallSeconds", m_WaitForBallSeconds);
    v.Field("m_TackleSeconds", m_TackleSeconds);
    v.Field("m_TackleRange", m_TackleRange);
    v.Field("m_TackleChance", m_TackleChance);
    v.Field("m_ChaseRethinkSeconds", m_ChaseRethinkSeconds);
    v.Field("m_Press", m_Press);
}

void AI_GoalKeeper::Reflect(FieldVisitor& v) {
    AIControl::Reflect(v);
    v.Field("m_GKShootDelay", m_GKShootDelay);
    v.Field("m_GKPassDelay", m_GKPassDelay);
    v.Field("m_ComeOutDistance", m_ComeOutDistance);
}

void AIControl::Start() {
    // A zero target counts as unset; without this, a player with no job would walk to the origin.
    if (m_TargetPlayer && m_Job == AIJobs::None && m_MoveTargetPos == Vec3{}) m_MoveTargetPos = m_TargetPlayer->position();
}

float AIControl::Now() const { return Time::time; }

void AIControl::UpdateControl() {
    if (!m_TargetPlayer) return;
    UpdateStateTransition();
    ControlStep();
}

void AIControl::StartJob(AIJobs job) {
    // Each fresh approach gets one tackle decision. A rethink goes through None, so taking up
    // ChaseBallOwner again also clears the flag.
    if (job == AIJobs::ChaseBallOwner && m_Job != AIJobs::ChaseBallOwner) m_TackleTried = false;
    m_Job = job;
    JobStartTime = Now();
    if (job == AIJobs::Shoot) Invoke([this] { Shoot(); }, m_ShootDelay);
    else if (job == AIJobs::Pass) Invoke([this] { Pass(); }, m_PassDelay);
}

void AIControl::Shoot() {
    if (!m_TargetPlayer) return;
    m_TargetPlayer->m_PassTarget = nullptr;
    m_TargetPlayer->m_Input_Shoot = true;
}

void AIControl::Pass() {
    if (!m_TargetPlayer) return;
    // The target is chosen before the pass is requested. If FindPassTarget returns early, the
    // previous m_PassTarget stays in place.
    FindPassTarget();
    m_TargetPlayer->m_Input_Pass = true;
}

void AIControl::ResetJobs() {
    m_Job = AIJobs::None;
    JobStartTime = Now();
    // With the target on his own position, ControlStep stops the player instead of finishing the
    // old run.
    if (m_TargetPlayer) m_MoveTargetPos = m_TargetPlayer->position();
}

void AIControl::FindPassTarget() {
    SoccerPlayer* p = m_TargetPlayer;
    // Indices 1 and 2 are used below, so the list needs at least three entries.
    if (!p || !p->m_Team || p->m_Team->m_Players.size() < 3) return;
    auto& mates = p->m_Team->m_Players;
    if (p->m_PlayerNumber == 1) p->m_PassTarget = mates[2];
    else if (p->m_PlayerNumber == 2) p->m_PassTarget = mates[1];
    else p->m_PassTarget = mates[Random::Range(1, 3)];
}

bool AIControl::IsNearestChaser(Vec2 point) const {
    SoccerPlayer* me = m_TargetPlayer;
    if (!me || !me->m_Team) return false;
    SoccerPlayer* best = nullptr;
    float bestDistance = 0;
    for (SoccerPlayer* p : me->m_Team->m_Players) {
        if (!p || p->IsGoalkeeper() || p->m_ControlType != 1 || !p->m_CanGetBall || !p->m_AIControl) continue;
        AIJobs j = p->m_AIControl->m_Job;
        // Team-mates busy with another job are left out, so one who is tackling does not keep the
        // others from chasing.
        if (j != AIJobs::None && j != AIJobs::ChaseBall && j != AIJobs::ChaseBallOwner) continue;
        float d = Vec2::Distance(p->Pos(), point);
        // The strict comparison gives a tie to the player listed first, so two players both 120
        // units away do not both win. A player filtered out above cannot be best and gets false.
        if (!best || d < bestDistance) {
            best = p;
            bestDistance = d;
        }
    }
    return best == me;
}

void AIControl::UpdateStateTransition() {
    SoccerPlayer* p = m_TargetPlayer;
    TeamControl* team = p->m_Team;
    Ball* ball = Ball::m_Main;
    if (!team || !ball) return;
    switch (m_Job) {
    case AIJobs::None: {
        if (!InMatch()) return;
        SoccerPlayer* holder = ball->m_Player;
        if (team->m_Attack) {
            if (p->m_OwnBall) StartJob(AIJobs::Attack);
            else if (holder && holder->m_Team == team && holder->IsGoalkeeper()) StartJob(AIJobs::WaitForGoalKeeper);
            else if (holder && holder->m_Team == team) StartJob(AIJobs::PushForward);
        } else if (holder && holder->IsGoalkeeper()) {
            StartJob(AIJobs::DefendPosition);
        } else if (m_Press) {
            if (!holder) {
                // A player who is not the nearest stays in None and asks again at the next update.
                if (IsNearestChaser(ball->position().xy())) StartJob(AIJobs::ChaseBall);
            } else if (holder->m_Team != team && IsNearestChaser(holder->Pos())) {
                StartJob(AIJobs::ChaseBallOwner);
            }
        }
        break;
    }
    case AIJobs::WaitForBall:
        if (JobTime() >= m_WaitForBallSeconds) StartJob(AIJobs::None);
        break;
    case AIJobs::Attack: {
        Vec3 o = GoalPos(team->m_OtherTeam);
        // Only the distance along x counts: with the goal at x 600 and a range of 250, a player at
        // x 380 is 220 away and shoots, whatever his y.
        if (std::fabs(p->position().x - o.x) < m_ShootRange) {
            // Aiming at his own position keeps him standing while the delayed shot is pending,
            // since ControlStep does not move the target during Shoot or Pass.
            m_MoveTargetPos = p->position();
            StartJob(AIJobs::Shoot);
        } else if (JobTime() >= m_AttackPassSeconds) {
            m_MoveTargetPos = p->position();
            StartJob(AIJobs::Pass);
        }
        break;
    }
    case AIJobs::Tackle:
        if (JobTime() >= m_TackleSeconds) StartJob(AIJobs::WaitForBall);
        break;
    case AIJobs::ChaseBall:
        // Look again now and then: the team-mate may have come nearer.
        if (ball->m_Player || JobTime() >= m_ChaseRethinkSeconds) StartJob(AIJobs::None);
        break;
    case AIJobs::ChaseBallOwner: {
        SoccerPlayer* holder = ball->m_Player;
        if (!holder || holder->m_Team == team) {
            StartJob(AIJobs::None);
        } else if (!m_TackleTried && p->m_CanTackle && !p->m_IsTackling &&
                   Vec2::Distance(p->Pos(), holder->Pos()) < m_TackleRange) {
            // One decision per approach: slide in, or keep shadowing the holder.
            m_TackleTried = true;
            if (Random::Value() < m_TackleChance) {
                // The slide aims at where the holder is now; the point is not updated while the
                // tackle lasts.
                m_MoveTargetPos = holder->position();
                StartJob(AIJobs::Tackle);
            }
        } else if (JobTime() >= m_ChaseRethinkSeconds) {
            StartJob(AIJobs::None);
        }
        break;
    }
    // PushForward, WaitForGoalKeeper, DefendPosition, Shoot and Pass have no exit in this switch;
    // they last until the job is changed from elsewhere, as ResetJobs does.
    default:
        break;
    }
}

void AIControl::ControlStep() {
    SoccerPlayer* p = m_TargetPlayer;
    TeamControl* team = p->m_Team;
    Ball* ball = Ball::m_Main;
    if (!team) return;
    // Offsets multiplied by d mirror one layout for both attack directions.
    float d = float(team->m_AttackDirection);
    Vec2 b = ball ? ball->position().xy() : Vec2{};
    Vec3 g = GoalPos(team), o = GoalPos(team->m_OtherTeam);
    bool first = p->m_PlayerNumber != 2;
    float radius = m_ReachRadius;
    switch (m_Job) {
    case AIJobs::PushForward:
        // Runs ahead of the ball and across to its other side: with d 1 and the ball at (450, 50),
        // x 550 is clamped to 500 and y becomes -150.
        m_MoveTargetPos = {Mathf::Clamp(b.x + 100 * d, -500, 500), b.y < 0 ? b.y + 200 : b.y - 200, 0};
        break;
    case AIJobs::Attack:
        m_MoveTargetPos = {o.x - 150 * d, o.y + (first ? 200.0f : -200.0f), 0};
        break;
    case AIJobs::WaitForGoalKeeper:
        m_MoveTargetPos = first ? Vec3{g.x + 300 * d, g.y + 170, 0} : Vec3{g.x + 340 * d, g.y - 160, 0};
        break;
    case AIJobs::DefendPosition:
        m_MoveTargetPos = first ? Vec3{-200 * d, 150, 0} : Vec3{-180 * d, -160, 0};
        break;
    case AIJobs::ChaseBall:
        m_MoveTargetPos = {b.x, b.y, 0};
        radius = 40;
        // Keep going until the ball is within pick-up reach: 40 units straight above it is
        // still out of reach in y.
        if (ball && !ball->InReach(*p)) radius = 0;
        break;
    case AIJobs::ChaseBallOwner:
        m_MoveTargetPos = {b.x, b.y, 0};
        // Stopping 100 units short of the ball lets him shadow the holder without running into
        // him.
        radius = 100;
        break;
    case AIJobs::Tackle:
        p->m_Input_Tackle = true;
        break;
    default:
        break;
    }
    Vec2 to = m_MoveTargetPos.xy() - p->Pos();
    // The strict test sends a zero distance to the stop branch even when radius is 0, so a zero
    // vector is never normalised here.
    if (to.Length() > radius) {
        Vec2 u = to.Normalized();
        p->m_Input_Movement = {u.x, u.y, 0};
    } else {
        p->m_Input_Movement = {};
        p->m_Direction = p->m_AttackDir;
    }
}

// Walks to the current target without any job logic. m_TargetPlayer is used unchecked, so it must
// be set before the call.
void AIControl::WalkToTarget() {
    SoccerPlayer* p = m_TargetPlayer;
    Vec2 to = m_MoveTargetPos.xy() - p->Pos();
    if (to.Length() > m_ReachRadius) {
        Vec2 u = to.Normalized();
        p->m_Input_Movement = {u.x, u.y, 0};
    } else {
        p->m_Input_Movement = {};
        p->m_Direction = p->m_AttackDir;
    }
}

// ---- goalkeeper -------------------------------------------------------------------------

void AI_GoalKeeper::StartJob(AIJobs job) {
    m_Job = job;
    JobStartTime = Now();
    if (job == AIJobs::Shoot) Invoke([this] { Shoot(); }, m_GKShootDelay);
    else if (job == AIJobs::Pass) Invoke([this] { Pass(); }, m_GKPassDelay);
}

void AI_GoalKeeper::Pass() {
    if (!m_TargetPlayer) return;
    FindPassTarget();
    m_TargetPlayer->m_Input_Pass = true;
}

void AI_GoalKeeper::UpdateStateTransition() {
    SoccerPlayer* p = m_TargetPlayer;
    TeamControl* team = p->m_Team;
    Ball* ball = Ball::m_Main;
    if (!team || !ball) return;
    auto looseBallNear = [&] {
        if (ball->m_Player || !p->m_CanGetBall) return false;
        Vec3 g = GoalPos(team);
        Vec2 b = ball->position().xy();
        // The area extends m_ComeOutDistance along x and 160 units along y, on both sides of the
        // goal position.
        return std::fabs(b.x - g.x) < m_ComeOutDistance && std::fabs(b.y - g.y) < 160;
    };
    switch (m_Job) {
    case AIJobs::None:
        if (!InMatch()) return;
        if (team->m_Attack) {
            StartJob(p->m_OwnBall ? AIJobs::Pass : AIJobs::GoalKeepDefence);
        } else if (m_Press) {
            StartJob(looseBallNear() ? AIJobs::ChaseBall : AIJobs::GoalKeepDefence);
        }
        break;
    case AIJobs::GoalKeepDefence:
        // A pass is started only from None, so the one way out of guarding here is a loose ball
        // nearby.
        if (m_Press && !team->m_Attack && InMatch() && looseBallNear()) StartJob(AIJobs::ChaseBall);
        break;
    case AIJobs::ChaseBall:
        // Once somebody has the ball or it leaves the area, None decides at the next update what
        // follows.
        if (ball->m_Player || !looseBallNear()) StartJob(AIJobs::None);
        break;
    default:
        break;
    }
}

void AI_GoalKeeper::ControlStep() {
    SoccerPlayer* p = m_TargetPlayer;
    TeamControl* team = p->m_Team;
    Ball* ball = Ball::m_Main;
    if (!team) return;
    float d = float(team->m_AttackDirection);
    Vec3 g = GoalPos(team);
    float radius = m_ReachRadius;
    if (m_Job == AIJobs::ChaseBall && ball) {
        Vec2 b = ball->position().xy();
        m_MoveTargetPos = {b.x, b.y, 0};
        if (!ball->InReach(*p)) radius = 0;
    } else if (m_Job == AIJobs::GoalKeepDefence) {
        // Stands 80 units in front of the goal: with the goal at x -600 and d 1, that is x -520.
        m_MoveTargetPos = {g.x + 80 * d, g.y, 0};
        p->m_ControlDirection = false;
        p->m_Direction = int(d);
    }
    // With control disabled the target above is still refreshed, but the movement input is left as
    // it was.
    if (!p->m_ControlEnabled) return;
    Vec2 to = m_MoveTargetPos.xy() - p->Pos();
    if (to.Length() > radius) {
        Vec2 u = to.Normalized();
        p->m_Input_Movement = {u.x, u.y, 0};
    } else {
        p->m_Input_Movement = {};
        p->m_Direction = p->m_AttackDir;
    }
}

}  // namespace tv
