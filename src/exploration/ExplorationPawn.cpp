/*
 * Moves and animates one walker: Update turns player input, or a follower's distance from its
 * place, into a direction, and FixedUpdate turns that direction into velocity. m_MovementDir joins
 * the two and holds the latest frame's wish, while m_LastMovementDir keeps the last heading so
 * that followers can line up behind a leader standing still. The walker under player control also
 * reports markers and chests to ExplorationControl.
 */
#include "exploration/ExplorationPawn.h"

#include <cmath>

#include "controls/Joystick.h"
#include "data/Helper.h"
#include "exploration/Chest.h"
#include "exploration/ExplorationControl.h"
#include "exploration/ExplorationUI.h"
#include "exploration/LevelPoint.h"
#include "platform/ComponentRegistry.h"
#include "platform/Input.h"
#include "platform/Time.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Physics2D.h"

namespace tv {

TV_COMPONENT(ExplorationPawn);

void ExplorationPawn::Reflect(FieldVisitor& v) {
    v.Field("m_Speed", m_Speed);
    v.Field("m_PawnNum", m_PawnNum);
    v.Field("m_ControledByPlayer", m_ControledByPlayer);
    v.Field("m_CanMove", m_CanMove);
    v.Field("m_BobHeight", m_BobHeight);
    v.Field("m_BobRate", m_BobRate);
    v.Field("m_Figure", m_Figure);
}

void ExplorationPawn::Awake() { m_Body = GetComponent<Rigidbody2D>(); }

void ExplorationPawn::SetBody(GameObject* body) {
    m_BodyObject = body;
    m_BodyRest = body ? body->localPosition : Vec3{};
    m_Animator = body ? body->GetComponentInChildren<Animator>(true) : nullptr;
    // Cleared first so that a new body without the run state does not inherit the old body's
    // answer.
    m_HasRunState = false;
    if (m_Animator && m_Animator->Controller() && m_Animator->Controller()->FindState("run-blend-1") >= 0) {
        m_HasRunState = true;
        m_Animator->Play("run-blend-1");
    }
}

float ExplorationPawn::CurrentSpeed() const { return m_Body ? m_Body->velocity().Length() : 0; }

Vec2 ExplorationPawn::FollowPlace() const {
    if (!m_LeaderPawn) return gameObject().Position().xy();
    // For a leader at (0, 0) heading (1, 0), the two followers stand at about (-61, -35) and (-61,
    // 35).
    float turn = m_PawnNum == 1 ? kFollowAngle : -kFollowAngle;
    Vec2 behind = (m_LeaderPawn->m_LastMovementDir * kFollowDistance).Rotated(turn);
    return m_LeaderPawn->gameObject().Position().xy() - behind;
}

void ExplorationPawn::Update() {
    m_MovementDir = {};
    if (m_ControledByPlayer) {
        CheckLevelPoints();
        CheckChests();
        m_MovementDir = {Input::GetAxis("Horizontal"), Input::GetAxis("Vertical")};
        Vec2 stick = Joystick::StickDirection();
        // A moved stick replaces the keyboard axes instead of adding to them.
        if (stick.x != 0 || stick.y != 0) m_MovementDir = stick;
    } else if (m_LeaderPawn) {
        Vec2 toPlace = FollowPlace() - gameObject().Position().xy();
        // Inside the slack the follower stops steering, which keeps it from jittering about its
        // place. The vector's length does not matter, as FixedUpdate normalizes it.
        if (toPlace.Length() > kFollowSlack) m_MovementDir = toPlace;
    }
    // Clearing the direction before the two steps below keeps a stopped walker's facing and last
    // heading unchanged.
    if (!m_CanMove) m_MovementDir = {};
    Animate();
    if (m_MovementDir.x != 0 || m_MovementDir.y != 0) m_LastMovementDir = m_MovementDir.Normalized();
}

void ExplorationPawn::Animate() {
    float speed = CurrentSpeed();
    if (m_Animator && m_HasRunState) m_Animator->SetFloat("run-blend", speed / 20);
    if (m_Figure && m_MovementDir.x != 0) {
        // Taking the absolute scale keeps the figure's size through repeated turns. Straight up or
        // down movement leaves the facing as it was.
        float s = std::fabs(m_Figure->localScale.x);
        m_Figure->localScale.x = m_MovementDir.x > 0 ? s : -s;
    }
    if (m_BodyObject && !m_HasRunState) {
        // A body without a run clip hops and sways as it goes, and settles when it stops.
        if (speed > 15) {
            // One hop is half a sine wave, a phase of pi. At a rate of 2.2, walking 100 units adds
            // 2.2 pi, or 2.2 hops.
            m_WalkPhase += speed * Time::deltaTime * m_BobRate / 100 * kPi;
        } else {
            // Runs the phase on to the next multiple of pi, where the hop is zero, and the min
            // stops it there. From phase 4 about 2.28 remain, which takes roughly 0.29 seconds.
            float settle = std::fmod(m_WalkPhase, kPi);
            if (settle > 0.01f) m_WalkPhase += std::min(kPi - settle, Time::deltaTime * 8);
        }
        float hop = std::fabs(std::sin(m_WalkPhase));
        // The hop is added to the rest position, not the current one, so it cannot pile up over
        // frames.
        m_BodyObject->localPosition = m_BodyRest + Vec3(0, hop * m_BobHeight, 0);
        m_BodyObject->localRotation = speed > 15 ? std::sin(m_WalkPhase) * 5 : 0;
    }
    // Lower on the map is nearer the viewer: the body's depth follows the walker's height so
    // it passes in front of and behind the scenery. The walker itself stays at depth 0.
    if (m_Figure) m_Figure->localPosition.z = ExplorationControl::DepthAt(gameObject().Position().y);
}

void ExplorationPawn::FixedUpdate() {
    if (!m_Body) return;
    Vec2 v = m_Body->velocity();
    if (m_CanMove && (m_MovementDir.x != 0 || m_MovementDir.y != 0)) v += m_MovementDir.Normalized() * m_Speed;
    // The damping also sets the top speed: v = (v + m_Speed) * 0.9 levels out at nine times
    // m_Speed, 360 for a step of 40. With no direction it brings the walker to rest.
    m_Body->SetVelocity(v * 0.9f);
}

void ExplorationPawn::CheckLevelPoints() {
    auto* control = ExplorationControl::m_Current;
    if (!control) return;
    Vec2 here = gameObject().Position().xy();
    // One marker is held at a time; another in reach is not looked for until this one is left.
    if (!m_CurrentLevelPoint) {
        for (LevelPoint* point : control->m_LevelPoints) {
            if (!point || Helper::PlanarDistance(here, point->gameObject().Position().xy()) >= kLevelReach) continue;
            m_CurrentLevelPoint = point;
            control->EnterLevelPoint(*point);
            break;
        }
    } else if (Helper::PlanarDistance(here, m_CurrentLevelPoint->gameObject().Position().xy()) > kLevelReach) {
        LevelPoint* left = m_CurrentLevelPoint;
        m_CurrentLevelPoint = nullptr;
        control->LeaveLevelPoint(*left);
    }
}

void ExplorationPawn::CheckChests() {
    auto* control = ExplorationControl::m_Current;
    if (!control) return;
    Vec2 here = gameObject().Position().xy();
    if (!m_CurrentChest) {
        // Finding tests colliders against a radius of 70, while leaving needs the chest's own
        // position to be over 100 away. The gap keeps the panel from flickering at the edge.
        for (Collider2D* c : Physics2D::OverlapCircleAll(scene(), here, kChestFind)) {
            if (c->Tag() != "Chest") continue;
            Chest* chest = c->gameObject().GetComponentInParent<Chest>();
            if (!chest) continue;
            m_CurrentChest = chest;
            control->EnterChest(*chest);
            break;
        }
    } else if (Helper::PlanarDistance(here, m_CurrentChest->gameObject().Position().xy()) > kChestLeave) {
        m_CurrentChest = nullptr;
        control->LeaveChest();
    }
}

}  // namespace tv
