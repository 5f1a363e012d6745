/*
 * Turns a footballer's input flags into running, carrying the ball, timed kicks, slides and dives.
 * Update lets the driver for the current control type write the flags, acts on them and clears
 * them at its end. Kicks, slides and dives run as sequences that switch abilities off through
 * flags such as m_CanMove, m_CanShoot and m_ControlEnabled and hand them back in stages. A
 * sequence that is cut off therefore leaves them locked, which is why Freeze restores them by
 * hand. Possession is held twice, in the ball's m_Player and the player's m_OwnBall, and a kick
 * checks both at the moment of release because the ball may have changed hands meanwhile.
 */
#include "soccer/SoccerPlayer.h"

#include <cmath>

#include "platform/ComponentRegistry.h"
#include "platform/Layers.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "soccer/AIControl.h"
#include "soccer/Ball.h"
#include "soccer/Field.h"
#include "soccer/Goal.h"
#include "soccer/SoccerGameControl.h"
#include "soccer/SoccerHooks.h"
#include "soccer/TeamControl.h"

namespace tv {

TV_COMPONENT(SoccerPlayer);
TV_COMPONENT(SoccerPlayerPhysics);

namespace {
Vec3 Flat(Vec2 v) { return {v.x, v.y, 0}; }
// A vector too short to have a direction gives zero instead of being divided by almost nothing.
Vec2 UnitOrZero(Vec2 v) {
    float l = v.Length();
    return l < 0.00001f ? Vec2{} : v / l;
}
float Frac(float rate) { return Mathf::Clamp01(rate * Time::deltaTime); }

// The root counts as being under itself, and a null object is under nothing.
bool IsUnder(const GameObject* g, const GameObject* root) {
    for (; g; g = g->Parent())
        if (g == root) return true;
    return false;
}
// Parts named in a player template belong to that player. When six players are built into a
// scene, a name may have been resolved to the same part of another player, so parts found
// outside this player are looked up again by name inside it.
void OwnPart(GameObject& self, GameObject*& part) {
    if (part && !IsUnder(part, &self)) part = self.Find(part->name);
}
}  // namespace

// State that changes during play, such as m_OwnBall, the charges and m_Team, is not offered to the
// visitor.
void SoccerPlayer::Reflect(FieldVisitor& v) {
    v.Field("m_DirectionBase", m_DirectionBase);
    v.Field("m_ColorRing", m_ColorRing);
    v.Field("m_TargetLine", m_TargetLine);
    v.Field("m_TechniqueParticle", m_TechniqueParticle);
    v.Field("m_PlayerNumber", m_PlayerNumber);
    v.Field("m_ControlDirection", m_ControlDirection);
    v.Field("m_DirectionArrowBase", m_DirectionArrowBase);
    v.Field("m_PowerArrowBase", m_PowerArrowBase);
    v.Field("m_BallPoint", m_BallPoint);
    v.Field("m_Sound_Slide", m_Sound_Slide);
    v.Field("m_Sound_Kick", m_Sound_Kick);
    v.Field("m_PlayerData", m_PlayerData);
    v.Field("m_FreezeIce", m_FreezeIce);
    v.Field("m_PassReleaseDelay", m_PassReleaseDelay);
    v.Field("m_PassEndDelay", m_PassEndDelay);
    v.Field("m_ShotReleaseDelay", m_ShotReleaseDelay);
    v.Field("m_ShotEndDelay", m_ShotEndDelay);
    v.Field("m_TackleDistance", m_TackleDistance);
    v.Field("m_TackleBorderGap", m_TackleBorderGap);
    v.Field("m_DiveDistance", m_DiveDistance);
    v.Field("m_GoalkeeperRange", m_GoalkeeperRange);
}

void SoccerPlayer::Awake() {
    // The list holds the addresses of the members so that OwnPart can replace the pointers
    // themselves. m_TargetLine is treated separately below because it points to a component, not
    // to an object.
    for (GameObject** part : {&m_DirectionBase, &m_ColorRing, &m_DirectionArrowBase, &m_PowerArrowBase, &m_BallPoint, &m_FreezeIce})
        OwnPart(gameObject(), *part);
    if (m_TargetLine && !IsUnder(&m_TargetLine->gameObject(), &gameObject())) {
        GameObject* line = gameObject().Find(m_TargetLine->gameObject().name);
        m_TargetLine = line ? line->GetComponent<LineRenderer>() : nullptr;
    }
    m_Animator = gameObject().GetComponentInChildren<Animator>(true);
    // A slot remembers a parameter found in one animator, so both are emptied when the animator is
    // fetched.
    m_RunBlendSlot = m_HoldBallSlot = {};
    m_Physics = GetComponent<SoccerPlayerPhysics>();
    m_TargetUpdatePos = position();
    if (m_TargetLine) m_TargetLine->SetEnabled(false);
    if (m_FreezeIce) m_FreezeIce->SetActive(false);
}

void SoccerPlayer::Start() {
    if (IsGoalkeeper() && m_Animator) m_Animator->SetBool("is-goalkeeper", true);
}

int SoccerPlayer::TeamNum() const { return m_Team ? m_Team->m_TeamNum : 0; }

// The fallback serves a player whose Awake has not run yet or who has no physics component. The
// result can be null, so callers test it.
Rigidbody2D* SoccerPlayer::Body() const { return m_Physics ? m_Physics->m_Body : GetComponent<Rigidbody2D>(); }

void SoccerPlayer::SetTrigger(const char* name) {
    m_LastTrigger = name;
    if (m_Animator) m_Animator->SetTrigger(name);
}

float SoccerPlayer::RunSpeed(bool sprint) const {
    // A strength of 1 gives 300 running and 550 sprinting; 0.6 gives 260 and 490.
    return sprint ? m_Powers[1] * 150 + 400 : m_Powers[1] * 100 + 200;
}

void SoccerPlayer::InitForMatch() {
    int type = m_Team ? m_Team->m_ControlType : 1;
    const auto& base = m_PlayerData.m_PowerBase;
    // Always three entries, because RunSpeed and the kicks index the list without checking. A
    // shorter base list leaves zeros in the rest.
    m_Powers.assign(3, 0.0f);
    for (size_t i = 0; i < 3 && i < base.size(); ++i) {
        // On a type 0 team, base 0.5 with item level 4 becomes 0.7. On a type 1 team, or with no
        // team, it becomes 0.3. Other types use the base unchanged.
        if (type == 0) m_Powers[i] = base[i] + float(m_PlayerData.m_ItemLevel) * 0.05f;
        else if (type == 1) m_Powers[i] = base[i] * 0.6f;
        else m_Powers[i] = base[i];
    }
    if (m_Physics) m_Physics->m_Speed = RunSpeed(false);
    if (IsGoalkeeper() && m_Animator) m_Animator->SetBool("is-goalkeeper", true);
    m_CanGetBall = m_CanTackle = m_CanShoot = m_CanMove = true;
    m_TargetUpdatePos = position();
}

// The team's type comes first: on a team that is not type 0 the argument is ignored, and the
// player gets 1 (computer) or 2. Otherwise num 0 hands him to the person and shows the arrow and a
// half-transparent ring, while other values hide both.
void SoccerPlayer::SetControl(int num) {
    auto ringAlpha = [this](float a) {
        if (!m_ColorRing) return;
        m_ColorRing->SetActive(a > 0);
        if (auto* r = m_ColorRing->GetComponent<SpriteRenderer>()) r->m_Color.a = a;
    };
    auto arrow = [this](bool shown) {
        if (m_DirectionArrowBase) m_DirectionArrowBase->SetActive(shown);
    };
    if (m_Team && m_Team->m_ControlType != 0) {
        m_ControlType = m_Team->m_ControlType == 1 ? 1 : 2;
        ringAlpha(0);
        arrow(false);
        return;
    }
    if (num == 0) {
        m_ControlType = 0;
        arrow(true);
        ringAlpha(0.5f);
    } else {
        m_ControlType = num == 1 ? 1 : 2;
        arrow(false);
        ringAlpha(0);
    }
}

void SoccerPlayer::Update() {
    Ball* ball = Ball::m_Main;
    float dt = Time::deltaTime;
    // Type 2 asks no driver and skips the whole action block below; such a player only carries the
    // ball and has his visuals updated.
    if (m_ControlType == 1) {
        if (!m_ControlEnabled) m_Input_Movement = {};
        else if (m_AIControl) m_AIControl->UpdateControl();
    } else if (m_ControlType == 0) {
        if (m_ControlEnabled) {
            // Runs before the driver, so a goalkeeper's target is chosen with the aim left from
            // earlier frames.
            FindPassTarget();
            if (m_PlayerControl) m_PlayerControl->UpdateControl();
            // Small movements leave the aim alone, so a pass or shot after letting go still has a
            // direction. The aim is stored before a goalkeeper's movement is wiped, which lets him
            // aim without walking.
            if (m_Input_Movement.Length() > 0.1f) m_ShotDirection = m_Input_Movement;
            if (IsGoalkeeper()) m_Input_Movement = {};
        }
    }

    if (m_ControlType == 0 || m_ControlType == 1) {
        if (!m_CanMove) m_Input_Movement = {};
        // From full, sprint speed lasts about 1.1 s (0.9 / 0.8), because it needs a charge above
        // 0.1. Holding on drains the rest at running speed, and refilling from empty takes 5 s.
        if (m_Input_Sprint) m_SprintCharge = std::max(0.0f, m_SprintCharge - 0.8f * dt);
        else m_SprintCharge = std::min(1.0f, m_SprintCharge + 0.2f * dt);
        Rigidbody2D* body = Body();
        Vec2 velocity = body ? body->velocity() : Vec2{};
        // Eases toward body speed times 0.003, so a steady 300 settles at 0.9.
        m_AnimRunSpeed += (velocity.Length() * 0.003f - m_AnimRunSpeed) * Frac(6);
        if (m_CanMove && m_Physics) {
            // Move only stores the wish; SoccerPlayerPhysics::FixedUpdate applies it with the
            // speed set here.
            m_Physics->m_Speed = RunSpeed(m_Input_Sprint && m_SprintCharge > 0.1f);
            m_Physics->Move(m_Input_Movement);
            if (m_ControlDirection && body && body->m_Simulated && m_AnimRunSpeed > 0 && velocity.x != 0)
                m_Direction = velocity.x > 0 ? 1 : -1;
        }
        if (m_OwnBall && ball) {
            if (m_BallPoint) ball->m_ClientTargetPosition = m_BallPoint->Position();
            CarryBall();
            if (ball->m_BaseTransform)
                ball->m_BaseTransform->localRotation += velocity.Length() * dt * -4 * float(m_Direction);
            // Five seconds on the ball fill this from zero, and losing the ball does not reset it.
            // The test against exactly 1 below works because std::min stops the value there.
            if (!IsGoalkeeper()) m_PowerCharge = std::min(1.0f, m_PowerCharge + 0.2f * dt);
            if (m_CanShoot) {
                // Three things fire a shot: the one-frame flag, a hold of half a second that fills
                // the charge, or letting go early. Releasing after 0.2 s shoots with a charge of
                // 0.4.
                bool fired = false;
                if (!IsGoalkeeper()) {
                    if (m_Input_Shoot) {
                        fired = true;
                    } else if (m_Input_HoldShoot) {
                        m_ShotCharge += 2 * dt;
                        if (m_ShotCharge >= 1) {
                            m_ShotCharge = 1;
                            fired = true;
                        }
                    } else if (m_ShotCharge > 0) {
                        fired = true;
                    }
                    // The charge is not reset here because AnimShotMoment still reads it at the
                    // release. Until then the cleared m_CanShoot keeps the leftover charge from
                    // firing a second shot.
                    if (fired) Shoot();
                }
                if (!fired) {
                    if (m_Input_Pass) Pass();
                    else if (m_PowerCharge == 1 && m_Input_Technique && !IsGoalkeeper() &&
                             m_PlayerData.m_TechniqueNum != -1)
                        UseTechnique();
                }
            }
        } else {
            // Without this, a half-built charge would fire as a released shot on the next pick-up.
            m_ShotCharge = 0;
            if (!m_IsTackling && m_CanTackle && m_Input_Tackle) {
                if (IsGoalkeeper()) GKSave();
                else Tackle();
            }
        }
    } else if (m_OwnBall && ball) {
        // No body speed is used here; the horizontal distance left to m_TargetUpdatePos sets how
        // fast the ball turns.
        CarryBall();
        if (ball->m_BaseTransform)
            ball->m_BaseTransform->localRotation +=
                std::fabs(m_TargetUpdatePos.x - position().x) * dt * -4 * float(m_Direction);
    }

    UpdatePassLine();
    if (m_Animator) {
        m_Animator->SetFloat(m_RunBlendSlot, "run-blend", m_AnimRunSpeed);
        m_Animator->SetBool(m_HoldBallSlot, "hold-ball", m_OwnBall);
    }
    // The horizontal scale eases from one facing sign to the other, so a turn looks like a quick
    // flip. Going from 1 to -1 in a 0.02 s frame closes 0.8 of the gap and lands on -0.6.
    if (m_DirectionBase) {
        Vec2 s = m_DirectionBase->localScale;
        float f = Frac(40);
        s.x += (float(m_Direction) - s.x) * f;
        s.y += (1 - s.y) * f;
        m_DirectionBase->localScale = s;
    }
    if (m_DirectionArrowBase)
        m_DirectionArrowBase->localRotation = Vec2::SignedAngle({1, 0}, m_ShotDirection.xy());
    // The arrow grows from its normal length to three times that at full charge.
    if (m_PowerArrowBase) m_PowerArrowBase->localScale.x = 1 + 2 * m_ShotCharge;
    // Drivers must write their inputs anew each frame. Update depends on this: a missing
    // m_Input_HoldShoot in the next frame is how it notices that the button was let go.
    m_Input_Movement = {};
    m_Input_Shoot = m_Input_HoldShoot = m_Input_Pass = m_Input_Tackle = m_Input_Sprint = m_Input_Technique = false;

    // Holds the goalkeeper near his goal whatever moved him. With the goal at x -600, attack
    // direction 1 and range 100, he is stopped at -500. Only the side toward the field is limited
    // here.
    if (IsGoalkeeper() && m_Team && m_Team->m_TeamGoal) {
        float gx = m_Team->m_TeamGoal->gameObject().Position().x;
        Vec3 p = position();
        float limited = m_AttackDir > 0 ? std::min(p.x, gx + m_GoalkeeperRange) : std::max(p.x, gx - m_GoalkeeperRange);
        if (limited != p.x) SetPosition({limited, p.y, p.z});
    }
    if (m_FreezeIce) {
        Vec3 p = position();
        m_FreezeIce->SetPosition({p.x, p.y, m_FreezeIce->Position().z});
    }
}

// Done in LateUpdate so that it works on the position Update has left, including the goalkeeper's
// limit.
void SoccerPlayer::LateUpdate() { Field::ClampAndSetDepth(gameObject()); }

// The ball's ground position and its height are kept apart: x follows the ball point, y stays on
// the player's own line, and the ball point's rise above that line goes to SetHeight. The ground
// position is eased, so a ball just taken glides to the feet.
void SoccerPlayer::CarryBall() {
    Ball* ball = Ball::m_Main;
    if (!ball || !m_BallPoint) return;
    Vec3 bp = m_BallPoint->Position();
    Vec3 me = position();
    Vec2 at = ball->position().xy();
    Vec2 to{bp.x, me.y};
    at = at + (to - at) * Frac(50);
    // Just in front of the owner's feet in depth.
    ball->gameObject().SetPosition({at.x, at.y, me.y - 1});
    ball->SetHeight(bp.y - me.y);
}

// The same placement as CarryBall but without easing, for the instant of a kick.
void SoccerPlayer::SetBallPosition() {
    Ball* ball = Ball::m_Main;
    if (!ball || !m_BallPoint) return;
    Vec3 bp = m_BallPoint->Position();
    Vec3 me = position();
    ball->gameObject().SetPosition({bp.x, me.y, me.y - 1});
    ball->SetHeight(bp.y - me.y);
}

void SoccerPlayer::UpdatePassLine() {
    if (!m_TargetLine) return;
    bool shown = m_ControlType == 0 && m_OwnBall && m_PassTarget;
    m_TargetLine->SetEnabled(shown);
    if (shown) m_TargetLine->m_Points = {position().xy(), m_PassTarget->position().xy()};
}

// Players 1 and 2 target each other. The goalkeeper takes whichever of them lies at the smaller
// angle from his aim, and mates[1] on a tie. The list must be in player-number order; with fewer
// than three entries the previous target stays.
void SoccerPlayer::FindPassTarget() {
    if (!m_Team || m_Team->m_Players.size() < 3) return;
    auto& mates = m_Team->m_Players;
    if (m_PlayerNumber == 1) m_PassTarget = mates[2];
    else if (m_PlayerNumber == 2) m_PassTarget = mates[1];
    else {
        auto angleTo = [this](SoccerPlayer* p) {
            Vec2 to = p->Pos() - Pos();
            return std::fabs(Vec2::SignedAngle(m_ShotDirection.xy(), to));
        };
        m_PassTarget = angleTo(mates[2]) < angleTo(mates[1]) ? mates[2] : mates[1];
    }
}

// Kicks start with this, so that the kicker does not collect his own ball as it leaves him.
void SoccerPlayer::LimitCanGetBall(float seconds) {
    m_CanGetBall = false;
    // A frozen player stays unable to take the ball until he thaws.
    Invoke([this] {
        if (!m_Frozen) m_CanGetBall = true;
    }, seconds);
}

void SoccerPlayer::SetPhysicsOn(bool on) {
    if (Rigidbody2D* body = Body()) {
        // Speed is removed before the body is switched off, so that it does not come back with the
        // old motion later.
        if (!on) body->SetVelocity({0, 0});
        body->SetSimulated(on);
    }
}

// The common start of kicks and dribbles. Each sequence that calls it must give back both
// m_ControlEnabled and m_CanShoot: kicks do so in their release moment and in AnimEndMoment,
// dribbles at their own end. A null trigger is for a sequence that fires its own later.
void SoccerPlayer::StartPassLike(const char* trigger) {
    LimitCanGetBall(1);
    m_CanShoot = false;
    m_ControlEnabled = false;
    m_Direction = m_AttackDir;
    if (trigger) SetTrigger(trigger);
}

void SoccerPlayer::Shoot() {
    // The team stops counting as attacking from the wind-up on, before the ball has left.
    if (m_Team) m_Team->m_Attack = false;
    StartSequence(Co_Shoot());
}

void SoccerPlayer::Pass() {
    if (m_Team) m_Team->m_Attack = false;
    StartSequence(Co_Pass());
}

// With the default delays the ball leaves after 0.2 s and shooting is unlocked again at 0.7 s.
Sequence SoccerPlayer::Co_Pass() {
    StartPassLike("pass");
    co_await WaitSeconds{m_PassReleaseDelay};
    AnimPassMoment();
    co_await WaitSeconds{m_PassEndDelay};
    AnimEndMoment();
}

Sequence SoccerPlayer::Co_Shoot() {
    StartPassLike("shoot");
    m_IsShooting = true;
    co_await WaitSeconds{m_ShotReleaseDelay};
    AnimShotMoment();
    co_await WaitSeconds{m_ShotEndDelay};
    AnimEndMoment();
}

Sequence SoccerPlayer::Co_SpecialShoot(bool flip) {
    StartPassLike(nullptr);
    m_IsShooting = true;
    // Full charge keeps AnimShotMoment from weakening the shot of a person-controlled player.
    m_ShotCharge = 1;
    co_await WaitSeconds{0.2f};
    Time::timeScale = 0.6f;
    // Records that this player slowed the game, so that Freeze can restore the speed if it stops
    // the sequence here.
    m_ChangedTimeScale = true;
    SetTrigger(flip ? "flip-shoot" : "power-shoot");
    co_await WaitSeconds{flip ? 0.9f : 0.5f};
    AnimShotMoment();
    Time::timeScale = 1;
    m_ChangedTimeScale = false;
    co_await WaitSeconds{0.5f};
    AnimEndMoment();
}

// Moves the player about 150 units in one second by writing his position directly. AnimEndMoment
// is not called, so the two locks are lifted at the end of the loop.
Sequence SoccerPlayer::Co_Dribble(const char* trigger) {
    StartPassLike(trigger);
    float t = 0;
    while (t < 1) {
        co_await NextFrame{};
        float dt = Time::deltaTime;
        t += dt;
        Vec3 p = position();
        SetPosition({p.x + 150 * float(m_Direction) * dt, p.y, p.z});
    }
    m_CanShoot = true;
    m_ControlEnabled = true;
}

void SoccerPlayer::AnimPassMoment() {
    Ball* ball = Ball::m_Main;
    // The ball may have been taken away during the wind-up; then there is nothing to kick.
    bool hasBall = ball && m_OwnBall && ball->m_Player == this;
    if (hasBall && (m_ControlType == 0 || m_ControlType == 1)) {
        Vec2 aim = m_ShotDirection.xy();
        SoccerPlayer* receiver = m_PassTarget;
        if (receiver) aim = UnitOrZero(receiver->Pos() - ball->position().xy());
        // A strength of 1 passes at 800; the shot charge plays no part.
        float speed = m_Powers[0] * 200 + 600;
        ball->Shoot(Flat(aim * speed), 0);
        // A team not driven by the person tells the receiver to wait for the ball. The person's
        // team moves control to the receiver instead, or to player 1 when a goalkeeper passes
        // without a target.
        if (m_Team && m_Team->m_ControlType != 0) {
            if (receiver && receiver->m_AIControl) receiver->m_AIControl->StartJob(AIJobs::WaitForBall);
        } else if (m_Team) {
            if (receiver) m_Team->SetControlForPlayer(receiver->m_PlayerNumber);
            else if (IsGoalkeeper()) m_Team->SetControlForPlayer(1);
        }
        Audio::PlayOneShot(m_Sound_Kick, 0.7f);
    }
    // hasBall was taken before the kick, so it still holds here. The second test covers a player
    // whose ball is already loose with him as its last owner: he shows the hit without kicking.
    if (hasBall || (ball && ball->m_Player == nullptr && ball->m_LastBallOwner == this)) {
        SetBallPosition();
        ball->CreateHitParticle(0);
    }
    // Given back even when there was nothing to kick, or a player robbed during the wind-up would
    // stay locked.
    m_ControlEnabled = true;
}

void SoccerPlayer::AnimShotMoment() {
    Ball* ball = Ball::m_Main;
    bool hasBall = ball && m_OwnBall && ball->m_Player == this;
    if (hasBall && (m_ControlType == 0 || m_ControlType == 1)) {
        Vec2 from = ball->position().xy();
        // With no opposing goal to aim at, a point 600 units along the attack direction stands in
        // for it.
        Vec2 goal = m_Team && m_Team->m_OtherTeam && m_Team->m_OtherTeam->m_TeamGoal
                        ? m_Team->m_OtherTeam->m_TeamGoal->gameObject().Position().xy()
                        : Vec2{600.0f * float(m_AttackDir), 0};
        Vec2 aim;
        float speed = m_Powers[0] * 400 + 800;
        if (m_ControlType == 1) {
            // The computer aims at a random height within 80 units of the goal's centre and shoots
            // at full speed.
            aim = Vec2{goal.x, goal.y + Random::Range(-80.0f, 80.0f)} - from;
        } else {
            aim = m_ShotDirection.xy();
            // A forward aim is carried on to the goal line and pulled to within 70 of the middle.
            // From (0, 0) with the goal at x 600, aim (1, 0.5) meets the line at y 300, which
            // becomes 70. Backward aims stay as they are. An x of 0 has sign 0 and counts as
            // backward too, which keeps it out of the division.
            bool backwards = (aim.x > 0 ? 1 : (aim.x < 0 ? -1 : 0)) != m_AttackDir;
            if (!backwards) {
                float t = (goal.x - from.x) / aim.x;
                float y = Mathf::Clamp(from.y + aim.y * t, -70, 70);
                aim = Vec2{goal.x, y} - from;
            }
            // At strength 1 the speed is 1200 at full charge and 480 for any charge up to 0.4, so
            // a quick tap still moves the ball.
            speed *= Mathf::Clamp(m_ShotCharge, 0.4f, 1);
        }
        aim = UnitOrZero(aim);
        m_ShotDirection = Flat(aim);
        ball->Shoot(Flat(aim * speed), 1);
        Audio::PlayOneShot(m_Sound_Kick);
    }
    if (hasBall || (ball && ball->m_Player == nullptr && ball->m_LastBallOwner == this)) {
        SetBallPosition();
        ball->CreateHitParticle(1);
    }
    m_ControlEnabled = true;
}

// Closes the kick sequences, whether or not the ball was hit. The charge has to be zero once
// m_CanShoot is true again, or Update would take the remainder for a released shot if the player
// has the ball.
void SoccerPlayer::AnimEndMoment() {
    SetPhysicsOn(true);
    if (auto* match = SoccerGameControl::m_Main)
        for (auto* t : match->m_Teams) t->ResetPlayersJobs();
    m_CanShoot = true;
    m_IsShooting = false;
    m_ShotCharge = 0;
}

// The whole charge is spent even when there is no particle to show. The effect hangs on the player
// for 2 s, and its z of -5 puts it in front of him, since lower z is nearer here.
void SoccerPlayer::UseTechnique() {
    if (!m_TechniqueParticle.empty()) {
        if (GameObject* fx = scene().Instantiate(m_TechniqueParticle, &gameObject())) {
            fx->localPosition = {0, 0, -5};
            scene().Destroy(fx, 2);
        }
    }
    m_PowerCharge = 0;
}

// Starts an action by name without the checks Update makes on m_CanShoot, m_CanTackle or
// possession, so the caller has to choose the moment. Unknown names do nothing, and the odd
// spellings must match exactly.
void SoccerPlayer::HandleAction(const std::string& action) {
    if (action == "tackle") StartSequence(Co_Tackle());
    else if (action == "pass") Pass();
    else if (action == "shoot") Shoot();
    else if (action == "flip-shoot" || action == "power-shoot") {
        if (m_Team) m_Team->m_Attack = false;
        StartSequence(Co_SpecialShoot(action == "flip-shoot"));
    } else if (action == "drible-1") StartSequence(Co_Dribble("drible-1"));
    else if (action == "drible-2") StartSequence(Co_Dribble("drible-2"));
}

void SoccerPlayer::Tackle() { StartSequence(Co_Tackle()); }

void SoccerPlayer::GKSave() { StartSequence(Co_GKSave()); }

Sequence SoccerPlayer::Co_Tackle() {
    Audio::PlayOneShot(m_Sound_Slide);
    m_CanTackle = false;
    m_CanMove = false;
    m_IsTackling = true;
    Vec2 dir = m_Input_Movement.xy();
    // With no movement input the slide goes toward the ball.
    if (dir.Length() < 0.1f && Ball::m_Main) dir = Ball::m_Main->position().xy() - Pos();
    dir = dir.Normalized();
    if (dir.x != 0) m_Direction = dir.x > 0 ? 1 : -1;
    // The loop below writes positions itself, so the body is switched off to keep physics from
    // moving the player as well.
    SetPhysicsOn(false);
    SetTrigger("tackle");
    Vec2 s = Pos();
    Vec2 e = s + dir * m_TackleDistance;
    float length = 1;
    // Without a direction there is nothing to cast; start and end coincide and the slide plays on
    // the spot.
    if (dir.SqrLength() > 0) {
        auto hit = Physics2D::Raycast(scene(), s, dir, m_TackleDistance, Layers::Mask({"field-boarder"}));
        if (hit) {
            // Meeting the border head-on after 100 of 200 units with a gap of 20 ends the slide at
            // 80. The length is then 0.4, and the slide takes 0.2 s instead of 0.5 s.
            e = hit->point + hit->normal * m_TackleBorderGap;
            length = (e - s).Length() / m_TackleDistance;
        }
    }
    // A slide cut short by the border keeps the full slide's speed and ends at its end point.
    float t = 0;
    while (t < length) {
        Vec2 p = s + (e - s) * Mathf::Clamp01(length > 0 ? t / length : 1);
        SetPosition({p.x, p.y, p.y});
        TryStealWhileSliding();
        co_await NextFrame{};
        t += 2 * Time::deltaTime;
    }
    // The loop stops before placing the player exactly at the end, so the last position and the
    // last try for the ball come here.
    SetPosition({e.x, e.y, e.y});
    TryStealWhileSliding();
    SetPhysicsOn(true);
    // He can move 0.2 s after the slide, but has to wait another second before the next one.
    co_await WaitSeconds{0.2f};
    m_IsTackling = false;
    m_CanMove = true;
    co_await WaitSeconds{1};
    m_CanTackle = true;
}

// Tried at every step, so the ball can be won anywhere along the slide. A loose ball is not taken
// here.
void SoccerPlayer::TryStealWhileSliding() {
    Ball* ball = Ball::m_Main;
    SoccerGameControl* match = SoccerGameControl::m_Main;
    if (!ball || !match || match->m_GameState != GameStates::Match || !m_CanGetBall || m_OwnBall) return;
    SoccerPlayer* holder = ball->m_Player;
    // A slide takes the ball off an opposing field player's feet; a goalkeeper's hands are safe.
    if (!holder || holder == this || holder->TeamNum() == TeamNum() || holder->IsGoalkeeper()) return;
    if (!ball->InReach(*this)) return;
    // The robbed player cannot win it straight back with his own slide.
    holder->LimitCanGetBall(1);
    HandleGetBall();
}

Sequence SoccerPlayer::Co_GKSave() {
    Audio::PlayOneShot(m_Sound_Slide);
    m_CanTackle = false;
    m_CanMove = false;
    m_IsTackling = true;
    Vec2 v = Ball::m_Main ? Ball::m_Main->Velocity() : Vec2{};
    Vec2 w = Pos() - (Ball::m_Main ? Ball::m_Main->position().xy() : Pos());
    // The sign tells on which side of the ball's path the goalkeeper stands. At (500, 0), with the
    // ball at (300, 0) moving (1, -0.2), the cross product is 40: the ball will pass below him, so
    // he dives down. For x up to 0 the test is mirrored, as the ball arrives from the other side.
    // A ball coming straight at him gives angle 0 and a dive up.
    float cross = v.x * w.y - v.y * w.x;
    float size = std::fabs(Vec2::SignedAngle(v, w));
    float a = cross < 0 ? -size : size;
    float x = Pos().x;
    bool down = (x > 0 && a > 0) || (x <= 0 && a < 0);
    Vec2 dir = down ? Vec2{0, -1} : Vec2{0, 1};
    SetPhysicsOn(false);
    SetTrigger(down ? "save-down" : "save-up");
    Vec2 s = Pos();
    Vec2 e = s + dir * m_DiveDistance;
    // The dive covers its distance in a third of a second and, unlike a slide, makes no try for
    // the ball on the way.
    float t = 0;
    while (t < 1) {
        Vec2 p = s + (e - s) * Mathf::Clamp01(t);
        SetPosition({p.x, p.y, p.y});
        co_await NextFrame{};
        t += 3 * Time::deltaTime;
    }
    SetPosition({e.x, e.y, e.y});
    SetPhysicsOn(true);
    co_await WaitSeconds{0.2f};
    m_IsTackling = false;
    m_CanMove = true;
    co_await WaitSeconds{1};
    m_CanTackle = true;
}

void SoccerPlayer::HandleGetBall() {
    Ball* ball = Ball::m_Main;
    if (!ball) return;
    // The old holder is detached before the ball is locked to the new one, so two players do not
    // both claim it.
    if (ball->m_Player && ball->m_Player != this) {
        ball->m_Player->m_OwnBall = false;
        ball->m_Player = nullptr;
    }
    ball->LockToPlayer(this);
    if (m_Team) {
        m_Team->m_Attack = true;
        if (m_Team->m_OtherTeam) m_Team->m_OtherTeam->m_Attack = false;
    }
    ball->m_LastBallOwner = this;
    ball->m_LastTeamNum = TeamNum();
    m_GetBallTime = Time::time;
    if (m_Team && m_Team->m_ControlType == 0) m_Team->SetControlForOwner();
    SoccerGameControl* match = SoccerGameControl::m_Main;
    if (match) {
        for (auto* t : match->m_Teams) t->ResetPlayersJobs();
        // Sent last, so that listeners find possession, attack flags and jobs already updated.
        // Outside a match no event is sent.
        SoccerEvent e;
        e.kind = SoccerEvent::Kind::Pickup;
        e.t = match->m_MatchTime;
        e.team = TeamNum();
        e.player = match->PlayerIndex(this);
        SoccerEvents::Emit(e);
    }
}

void SoccerPlayer::AnimReset() {
    if (!m_Animator) return;
    m_Animator->ResetToDefault();
    // Set again because returning to the defaults can drop it.
    if (IsGoalkeeper()) m_Animator->SetBool("is-goalkeeper", true);
}

void SoccerPlayer::StartAnimSad() { SetTrigger("sad"); }
void SoccerPlayer::StartAnimCelebrate() { SetTrigger("celebrate"); }

void SoccerPlayer::Freeze() {
    StopAllSequences();
    // The stopped sequences would have given these back; a frozen slide or special shot must
    // not leave the body off, the shot locked or the whole game slowed down.
    if (m_ChangedTimeScale) {
        Time::timeScale = 1;
        m_ChangedTimeScale = false;
    }
    SetPhysicsOn(true);
    m_IsTackling = false;
    m_IsShooting = false;
    m_CanTackle = true;
    m_CanShoot = true;
    m_ShotCharge = 0;

    // Shooting and tackling may stay allowed during a freeze: with m_ControlEnabled off, Update
    // asks no driver for inputs, so nothing starts them.
    m_Frozen = true;
    m_CanMove = false;
    m_ControlEnabled = false;
    m_CanGetBall = false;
    if (m_FreezeIce) {
        Vec3 p = position();
        m_FreezeIce->SetPosition({p.x, p.y, m_FreezeIce->Position().z});
        m_FreezeIce->SetActive(true);
    }
    if (m_Animator) m_Animator->m_Speed = 0;
    // The ball is released only if it agrees that this player holds it; his own flag is cleared
    // either way.
    if (m_OwnBall && Ball::m_Main && Ball::m_Main->m_Player == this) Ball::m_Main->Release();
    m_OwnBall = false;
}

// Shooting and tackling need no reset here, since Freeze left them allowed.
void SoccerPlayer::UnFreeze() {
    m_Frozen = false;
    if (m_Animator) m_Animator->m_Speed = 1;
    m_CanMove = true;
    m_ControlEnabled = true;
    m_CanGetBall = true;
    if (m_FreezeIce) m_FreezeIce->SetActive(false);
}

// ---- physics ----------------------------------------------------------------------------

void SoccerPlayerPhysics::Awake() {
    m_Body = GetComponent<Rigidbody2D>();
    MyCircleCollider = GetComponent<CircleCollider2D>();
}

void SoccerPlayerPhysics::FixedUpdate() {
    if (!m_Body) return;
    Vec2 v = m_Body->velocity();
    Vec2 move = m_MoveVector.xy();
    if (move.x == 0 && move.y == 0) {
        // Without a wish the body brakes by a fifth per step: 300, 240, 192 and so on.
        v *= 0.8f;
    } else {
        // The wish adds speed, a tenth is lost to drag, and the cap comes last. From rest with a
        // wish of length 1 and speed 300, the first step gives 270; the second reaches 513 and is
        // cut to 300.
        v += move * m_Speed;
        v -= v * 0.1f;
        float l = v.Length();
        if (l > m_Speed) v = v / l * m_Speed;
    }
    m_Body->SetVelocity(v);
    // A wish counts for one fixed step, so a player who gets no new Move before the next one
    // starts to brake.
    m_MoveVector = {};
}

}  // namespace tv
