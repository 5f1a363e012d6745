/*
 * Runs the ball in two states told apart by m_Player. While it is null, Update moves the height,
 * looks for a player to take the ball and brings it back over the border; LockToPlayer ends that
 * state by switching the rigid body off, and Release or Shoot begins it again. In a two-device
 * match only the device whose team last held the ball does the height and pick-up work, while the
 * other glides towards m_ClientTargetPosition. Release also clears the teams' attack flags and
 * resets their jobs.
 */
#include "soccer/Ball.h"

#include <cmath>

#include "platform/ComponentRegistry.h"
#include "platform/Layers.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/LineRenderer.h"
#include "soccer/Field.h"
#include "soccer/SoccerGameControl.h"
#include "soccer/SoccerHooks.h"
#include "soccer/SoccerPlayer.h"
#include "soccer/TeamControl.h"

namespace tv {

TV_COMPONENT(Ball);

namespace {
// One point is added per frame, so the trail spans the last eight frames.
constexpr size_t kTrailPoints = 8;
}

void Ball::Reflect(FieldVisitor& v) {
    v.Field("m_BaseTransform", m_BaseTransform);
    v.Field("m_YBaseTransform", m_YBaseTransform);
    v.Field("m_Particle_Hit_1", m_Particle_Hit_1);
    v.Field("m_Particle_Catch_1", m_Particle_Catch_1);
    v.Field("m_Particle_Goal_1", m_Particle_Goal_1);
    v.Field("m_TrailParticle", m_TrailParticle);
    v.Field("m_Bounce", m_Bounce);
    v.Field("m_Gravity", m_Gravity);
    v.Field("m_Shadow", m_Shadow);
    v.Field("m_ShotPowerFactor", m_ShotPowerFactor);
    v.Field("m_ReachX", m_ReachX);
    v.Field("m_ReachY", m_ReachY);
    v.Field("m_MaxPickUpHeight", m_MaxPickUpHeight);
    v.Field("m_GoalKeeperMaxCatchSpeed", m_GoalKeeperMaxCatchSpeed);
    v.Field("m_KickLift", m_KickLift);
    v.Field("m_BorderGap", m_BorderGap);
}

void Ball::Awake() {
    m_Main = this;
    m_Body = GetComponent<Rigidbody2D>();
}

void Ball::OnDestroy() {
    // A newer ball may already have taken over m_Main, so only a pointer to this one is cleared.
    if (m_Main == this) m_Main = nullptr;
}

void Ball::Start() {
    m_Main = this;
    m_CanGetByGoalKeeper = true;
    m_LastTeamNum = 0;
    m_ClientTargetPosition = position();
    StopTrail();
}

// In a two-device match the device whose team last released the ball simulates it. m_LastTeamNum
// starts at 0, so team 0's device has the first turn.
bool Ball::IsDrivingDevice() const {
    SoccerGameControl* match = SoccerGameControl::m_Main;
    if (!match || !match->IsMultiplayer()) return true;
    return match->Setup().m_MyTeam == m_LastTeamNum;
}

void Ball::Update() {
    if (!m_Player) {
        SoccerGameControl* match = SoccerGameControl::m_Main;
        if (!match || !match->IsMultiplayer()) {
            HeightPhysics();
            PickUpCheck();
        } else if (IsDrivingDevice()) {
            HeightPhysics();
            Vec3 p = position();
            // Holds ground x and y with the height in z, not the depth; the following branch reads
            // it in the same layout.
            m_ClientTargetPosition = {std::nearbyint(p.x), std::nearbyint(p.y), std::nearbyint(m_Height)};
            PickUpCheck();
        } else {
            // The share of the remaining gap covered grows with the frame time: 0.8 at 0.016 s,
            // the whole gap from 0.02 s on, so the ball cannot overshoot.
            float f = Mathf::Clamp01(50 * Time::deltaTime);
            Vec3 p = position();
            Vec3 to{m_ClientTargetPosition.x, m_ClientTargetPosition.y, 0};
            Vec3 at = p + (to - p) * f;
            SetPosition(at);
            SetHeight(m_Height + (m_ClientTargetPosition.z - m_Height) * f);
        }
        // PickUpCheck may just have handed the ball over, so the owner is tested again.
        if (!m_Player) BorderReturn();
    }
    UpdateTrail();
}

void Ball::LateUpdate() {
    Field::ClampAndSetDepth(gameObject(), false);
}

void Ball::HeightPhysics() {
    float dt = Time::deltaTime;
    Vec2 v = Velocity();
    if (m_BaseTransform) m_BaseTransform->localRotation += v.Length() * (v.x >= 0 ? 1.0f : -1.0f) * dt * -2;
    // With the default gravity the pull is 300 units per second squared. A kick with the default
    // lift of 200 thus peaks near 67 units after two thirds of a second, below m_MaxPickUpHeight.
    m_VerticalSpeed -= m_Gravity * 600 * dt;
    float h = m_Height + m_VerticalSpeed * dt;
    if (h < 0) {
        h = 0;
        // Only a falling ball is turned round, keeping the m_Bounce share of its speed: 200 down
        // becomes 120 up at 0.6.
        if (m_VerticalSpeed < 0) m_VerticalSpeed = -m_VerticalSpeed * m_Bounce;
    }
    SetHeight(h);
    Vec3 p = position();
    if (p.z != p.y) SetPosition({p.x, p.y, p.y});
}

void Ball::BorderReturn() {
    Vec2 b = position().xy();
    // A border lying between the centre spot and the ball means the ball has got past it. It is
    // put back m_BorderGap short of the hit point, so a hit at (600, 0) gives (580, 0); its
    // velocity is kept.
    auto hit = Physics2D::Linecast(scene(), {0, 0}, b, Layers::Mask({"field-boarder"}));
    if (!hit) return;
    Vec2 toCentre = (Vec2{0, 0} - b).Normalized();
    Vec2 at = hit->point + toCentre * m_BorderGap;
    SetPosition({at.x, at.y, position().z});
}

void Ball::PickUpCheck() {
    SoccerGameControl* match = SoccerGameControl::m_Main;
    if (!match || match->m_GameState != GameStates::Match) return;
    if (SoccerPlayer* p = FindPickUp()) p->HandleGetBall();
}

// The reach is a box with exclusive limits: by default a ball 49 units beside a player can be
// taken, one exactly 50 beside cannot.
bool Ball::InReach(const SoccerPlayer& p) const {
    Vec2 b = position().xy(), q = p.Pos();
    return std::fabs(b.x - q.x) < m_ReachX && std::fabs(b.y - q.y) < m_ReachY && m_Height < m_MaxPickUpHeight;
}

SoccerPlayer* Ball::FindPickUp() const {
    SoccerGameControl* match = SoccerGameControl::m_Main;
    if (!match) return nullptr;
    float vx = std::fabs(Velocity().x);
    for (SoccerPlayer* p : match->m_Players) {
        if (!p || !p->m_CanGetBall) continue;
        // A goalkeeper is passed over only when the ball is fast along x and Shoot has cleared
        // m_CanGetByGoalKeeper.
        if (p->IsGoalkeeper() && !(vx < m_GoalKeeperMaxCatchSpeed || m_CanGetByGoalKeeper)) continue;
        if (InReach(*p)) return p;
    }
    return nullptr;
}

void Ball::SetHeight(float h) {
    m_Height = h;
    if (m_YBaseTransform) m_YBaseTransform->localPosition.y = std::max(0.0f, h);
}

Vec2 Ball::Velocity() const { return m_Body ? m_Body->velocity() : Vec2{}; }

void Ball::SetVelocity(Vec2 v) {
    if (m_Body) m_Body->SetVelocity(v);
}

void Ball::SetPhysics(bool on) {
    if (m_Body) m_Body->SetSimulated(on);
}

// Ownership is recorded on both sides, in m_Player and in the player's m_OwnBall, and Release must
// undo both. The player must not be null.
void Ball::LockToPlayer(SoccerPlayer* player) {
    m_CanGetByGoalKeeper = true;
    SetVelocity({0, 0});
    SetPhysics(false);
    SetHeight(0);
    m_VerticalSpeed = 0;
    if (m_BaseTransform) m_BaseTransform->localRotation = 0;
    m_Player = player;
    player->m_OwnBall = true;
    if (player->IsGoalkeeper() && m_Shadow) m_Shadow->SetActive(false);
    if (!m_Particle_Catch_1.empty())
        if (GameObject* fx = scene().Instantiate(m_Particle_Catch_1, &player->gameObject())) {
            fx->localPosition = {0, 0, 5};
            scene().Destroy(fx, 2);
        }
    StopTrail();
}

void Ball::Release() {
    if (m_Shadow) m_Shadow->SetActive(true);
    if (m_Player) {
        m_Player->LimitCanGetBall(2);
        m_Player->m_OwnBall = false;
        // Must be set before IsDrivingDevice is asked below, since that compares this number with
        // the local team.
        m_LastTeamNum = m_Player->TeamNum();
    }
    m_Player = nullptr;
    SetPhysics(IsDrivingDevice());
    if (SoccerGameControl* match = SoccerGameControl::m_Main) {
        // Both attack flags are down before either team's jobs are reset, so no reset can see an
        // old flag.
        for (auto* t : match->m_Teams) t->m_Attack = false;
        for (auto* t : match->m_Teams) t->ResetPlayersJobs();
    }
}

void Ball::GiveToPlayer(int team, int player) {
    SoccerGameControl* match = SoccerGameControl::m_Main;
    TeamControl* t = match ? match->Team(team) : nullptr;
    // A negative team or player number, or an empty slot, leaves the ball loose.
    if (team < 0 || player < 0 || !t || player >= int(t->m_Players.size()) || !t->m_Players[player]) {
        Release();
        return;
    }
    m_CanGetByGoalKeeper = true;
    t->m_Players[player]->HandleGetBall();
}

void Ball::Shoot(Vec3 dir, int shotType) {
    // Kept for the event below, because Release clears m_Player.
    SoccerPlayer* kicker = m_Player;
    if (IsDrivingDevice()) {
        Release();
        SetVelocity(dir.xy() * (1 + m_ShotPowerFactor));
        m_VerticalSpeed = m_KickLift;
        // Some kicks, chosen at random, can be caught by a goalkeeper only once their x speed
        // drops below m_GoalKeeperMaxCatchSpeed. The flag returns when the ball is next held.
        if (Random::Range(0, 6) <= 3) m_CanGetByGoalKeeper = false;
    }
    if (m_TrailParticle) {
        m_TrailPoints.clear();
        m_TrailParticle->SetActive(true);
    }
    if (SoccerGameControl* match = SoccerGameControl::m_Main) {
        SoccerEvent e;
        e.kind = SoccerEvent::Kind::Kick;
        e.t = match->m_MatchTime;
        e.team = kicker ? kicker->TeamNum() : m_LastTeamNum;
        e.player = match->PlayerIndex(kicker);
        e.shot = shotType == 1;
        SoccerEvents::Emit(e);
    }
}

void Ball::StopTrail() {
    if (m_TrailParticle) m_TrailParticle->SetActive(false);
    m_TrailPoints.clear();
}

void Ball::UpdateTrail() {
    if (!m_TrailParticle || !m_TrailParticle->activeSelf()) return;
    // The trail ends once the kicked ball has slowed to a roll.
    if (!m_Player && Velocity().SqrLength() < 200.0f * 200.0f) {
        StopTrail();
        return;
    }
    auto* line = m_TrailParticle->GetComponent<LineRenderer>();
    if (!line) return;
    Vec3 p = m_BaseTransform ? m_BaseTransform->Position() : position();
    m_TrailPoints.push_back(p.xy());
    if (m_TrailPoints.size() > kTrailPoints) m_TrailPoints.erase(m_TrailPoints.begin());
    line->m_Points = m_TrailPoints;
}

void Ball::CreateHitParticle(int num) {
    if (num < 0 || num >= int(m_Particle_Hit_1.size()) || m_Particle_Hit_1[num].empty()) return;
    Vec3 at = m_BaseTransform ? m_BaseTransform->Position() : position();
    if (GameObject* fx = scene().Instantiate(m_Particle_Hit_1[num], {at.x, at.y, at.z - 2}))
        scene().Destroy(fx, 2);
}

void Ball::CreateGoalParticle() {
    if (m_Particle_Goal_1.empty()) return;
    if (GameObject* fx = scene().Instantiate(m_Particle_Goal_1, position())) scene().Destroy(fx, 5);
}

void Ball::CreateCatchParticle() {
    if (m_Particle_Catch_1.empty()) return;
    Vec3 at = m_BaseTransform ? m_BaseTransform->Position() : position();
    if (GameObject* fx = scene().Instantiate(m_Particle_Catch_1, at)) scene().Destroy(fx, 2);
}

}  // namespace tv
