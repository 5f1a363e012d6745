/*
 * Moves the fighters' projectiles and reports their hits back to the fighter that launched them.
 * Launch stores the owner and what to hit, then flight runs in Update or in a sequence. Timed
 * flights take a fixed time whatever the distance, while StraightFlight moves at Speed. Except for
 * Shield, the aim point is fixed at launch, so a target that moves is not followed. Most hits
 * write the owner's m_TargetEnemy just before calling back, because HitEvent_1 and
 * ApplyAttackEffect take no target argument.
 */
#include "battle/Projectiles.h"

#include "battle/BattleFx.h"
#include "battle/Characters.h"
#include "battle/EnemyPawn.h"
#include "battle/FightCamera.h"
#include "battle/Team.h"
#include "core/rules/BattleRules.h"
#include "platform/ComponentRegistry.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/render/SpriteRenderer.h"

namespace tv {

TV_COMPONENT(Arrow);
TV_COMPONENT(Carrot);
TV_COMPONENT(Dagger);
TV_COMPONENT(Dynamite);
TV_COMPONENT(Shield);
TV_COMPONENT(Axe);
TV_COMPONENT(Cannon);
TV_COMPONENT(Projectile);
TV_COMPONENT(EnemyProjectile);

namespace {
void FaceMotion(GameObject& g, Vec3 from, Vec3 to) {
    Vec2 d = (to - from).xy();
    // A step shorter than 0.0001 units has no usable direction, so the last rotation is kept.
    if (d.SqrLength() > 1e-8f) g.SetRotation(Vec2::SignedAngle(Vec2(1, 0), d));
}
void RemoveSelf(Component& c, float delay = 0) { c.scene().Destroy(&c.gameObject(), delay); }
}  // namespace

// Progress grows by rate per second, so rate 2 lands after half a second at any distance. With
// rate 2 and a 0.3 s frame it goes 0.6, then 1.2 clamped to 1. The curve's height is added after
// the blend, so it also shifts the landing point unless it ends at 0.
bool TimedFlight::Advance(float rate, const AnimationCurve* curve) {
    // Arrow and Dagger stay alive for 0.1 s after landing; this stops their hit from repeating on
    // those frames.
    if (m_Arrived) return false;
    m_Progress = std::min(1.0f, m_Progress + rate * Time::deltaTime);
    Vec3 p = Vec3::Lerp(m_StartPos, m_TargetPos, m_Progress);
    if (curve) p.y += curve->Evaluate(m_Progress);
    SetPosition(p);
    if (m_Progress >= 1) {
        m_Arrived = true;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- Arrow

void Arrow::Reflect(FieldVisitor& v) {
    v.Field("m_Curve", m_Curve);
    v.Field("m_HitParticle", m_HitParticle);
}

void Arrow::Launch(CharacterE* owner, Pawn* target) {
    m_Owner = owner;
    m_Target = target;
    // The flight starts from wherever the object stands now, so it must be placed before Launch.
    m_StartPos = position();
    m_TargetPos = target->ProjectileHitPointPos();
}

void Arrow::Update() {
    Vec3 before = position();
    if (Advance(1.0f, &m_Curve)) {
        if (m_Owner && m_Target) {
            m_Owner->m_TargetEnemy = m_Target;
            m_Owner->HitEvent_1();
        }
        BattleFx::Spawn(scene(), m_HitParticle, m_TargetPos, 2);
        RemoveSelf(*this, 0.1f);
    }
    // Uses the real step of this frame, curve included, so the arrow tips over along its arc.
    // After landing the step is zero and the last heading stays.
    FaceMotion(gameObject(), before, position());
}

// ---------------------------------------------------------------- Carrot

void Carrot::Reflect(FieldVisitor& v) { v.Field("m_HitParticle", m_HitParticle); }

void Carrot::Launch(CharacterC* owner, Pawn* target) {
    m_Owner = owner;
    m_Target = target;
    m_StartPos = position();
    m_TargetPos = target->ProjectileHitPointPos();
}

void Carrot::Update() {
    gameObject().localRotation += 1000 * Time::deltaTime;
    if (!Advance(2.0f, nullptr)) return;
    if (m_Owner && m_Target) {
        m_Owner->m_TargetEnemy = m_Target;
        FightCamera::Shake();
        // Applies the effect, shake and hit animation separately here instead of going through
        // HitEvent_1.
        m_Owner->ApplyAttackEffect();
        m_Target->SetAnimHit();
    }
    BattleFx::Spawn(scene(), m_HitParticle, m_TargetPos, 2);
    RemoveSelf(*this);
}

// ---------------------------------------------------------------- Dagger

void Dagger::Reflect(FieldVisitor& v) { v.Field("m_HitParticle", m_HitParticle); }

void Dagger::Launch(CharacterI* owner, Pawn* target) {
    m_Owner = owner;
    m_Target = target;
    m_StartPos = position();
    m_TargetPos = target->ProjectileHitPointPos();
    // The path is straight, so one turn at launch lasts the whole flight.
    FaceMotion(gameObject(), m_StartPos, m_TargetPos);
}

void Dagger::Update() {
    if (!Advance(2.0f, nullptr)) return;
    if (m_Owner && m_Target) {
        m_Owner->m_TargetEnemy = m_Target;
        m_Owner->HitEvent_1();
    }
    BattleFx::Spawn(scene(), m_HitParticle, m_TargetPos, 2);
    RemoveSelf(*this, 0.1f);
}

// ---------------------------------------------------------------- Dynamite

void Dynamite::Reflect(FieldVisitor& v) {
    v.Field("m_Curve", m_Curve);
    v.Field("m_Explosion", m_Explosion);
    v.Field("m_Sprite", m_Sprite);
}

void Dynamite::Launch(CharacterB* owner, Pawn* target, Team* targetTeam) {
    m_Owner = owner;
    m_Chosen = target;
    m_TargetTeam = targetTeam;
    m_StartPos = position();
    // Aims at the fighter's own position, not at its projectile hit point as the other throws do.
    m_TargetPos = target->position();
    StartSequence(Co_Fly());
}

// Flies for one second, waits 0.3 s on the ground, then explodes. The object outlives the blast by
// 2 s with its picture hidden.
Sequence Dynamite::Co_Fly() {
    while (!m_Arrived) {
        co_await NextFrame();
        Advance(1.0f, &m_Curve);
        if (m_Sprite) m_Sprite->localRotation += 100 * Time::deltaTime;
    }
    co_await WaitSeconds(0.3f);
    FightCamera::Shake();
    BattleFx::Spawn(scene(), m_Explosion, position() + Vec3(0, 0, -10), 2);
    if (m_Sprite) m_Sprite->SetActive(false);
    if (m_Owner) {
        // The fighters are looked up at the blast, not at launch. If the chosen one is no longer
        // among them, nobody takes the whole blow.
        for (Pawn* p : ShownFighters(m_TargetTeam)) {
            if (p == m_Chosen) {
                // The fighter the dynamite was thrown at takes the whole blow and its statuses.
                m_Owner->m_TargetEnemy = p;
                m_Owner->ApplyAttackEffect();
                p->SetAnimHit();
                m_Owner->CreateHitParticle();
            } else {
                // Splash goes straight to the health and leaves the owner's m_TargetEnemy alone.
                // It is a fraction of CurrentAttackDamage as it stands at the blast.
                if (p->m_HealthControl) p->m_HealthControl->TakeDamage(rules::kSplashFraction * float(m_Owner->CurrentAttackDamage));
                p->SetAnimHit();
            }
        }
    }
    // Set after the damage is dealt, and also when there is no owner.
    m_Exploded = true;
    co_await WaitSeconds(2.0f);
    RemoveSelf(*this);
}

// ---------------------------------------------------------------- Shield

void Shield::Reflect(FieldVisitor& v) {
    v.Field("m_HitParticle", m_HitParticle);
    v.Field("m_Sprite", m_Sprite);
}

void Shield::Launch(CharacterG* owner, Team* targetTeam) {
    m_Owner = owner;
    m_TargetTeam = targetTeam;
    StartSequence(Co_Fly());
}

void Shield::Update() {
    GameObject* picture = m_Sprite ? m_Sprite : &gameObject();
    picture->localRotation += 15;
}

// One leg takes half a second at any distance. Clamping t to 1 makes it end exactly on `end`,
// which is where the next leg starts.
Sequence Shield::Co_FlyTo(Vec3 end) {
    Vec3 start = position();
    float t = 0;
    while (t < 1) {
        co_await NextFrame();
        t = std::min(1.0f, t + 2 * Time::deltaTime);
        SetPosition(Vec3::Lerp(start, end, t));
    }
}

// Visits the fighters one after another, reading each position only when its leg begins, then
// returns to the owner. Three enemies make four legs, about 2 s; with none it flies straight back.
Sequence Shield::Co_Fly() {
    for (Pawn* enemy : ShownFighters(m_TargetTeam)) {
        co_await Co_FlyTo(enemy->position());
        if (m_Owner) {
            m_Owner->m_TargetEnemy = enemy;
            m_Owner->HitEvent_1();
        }
        BattleFx::Spawn(scene(), m_HitParticle, position(), 2);
    }
    if (m_Owner) co_await Co_FlyTo(m_Owner->position());
    // The owner's own shield reappears only once the flying one is back.
    if (m_Owner && m_Owner->m_Shield) m_Owner->m_Shield->SetActive(true);
    RemoveSelf(*this);
}

// ---------------------------------------------------------------- straight flights

void StraightFlight::Update() {
    if (m_Arrived) return;
    Vec3 p = position();
    // At Speed 800 a 0.02 s frame covers 16 units: from 20 units away it moves to 4, and the next
    // frame counts as arrival.
    if (Vec3::Distance(p, m_TargetPos) >= 5) {
        // Never past the aim point, whatever the frame time.
        SetPosition(Vec3::MoveTowards(p, m_TargetPos, Speed * Time::deltaTime));
        return;
    }
    // Set before Arrive so the impact can run only once.
    m_Arrived = true;
    Arrive();
    scene().Destroy(&gameObject());
}

void Axe::Reflect(FieldVisitor& v) {
    v.Field("Speed", Speed);
    v.Field("m_Axe", m_Axe);
    v.Field("m_Axes", m_Axes);
}

void Axe::Launch(CharacterD* owner, Pawn* target) {
    m_Owner = owner;
    m_Target = target;
    m_TargetPos = target->ProjectileHitPointPos();
    // Weapon 0, or a list with a single picture, uses the first entry; any other weapon number
    // uses the second.
    if (m_Axe && !m_Axes.empty()) m_Axe->m_Sprite = m_Axes[owner->m_WeaponNum == 0 || m_Axes.size() < 2 ? 0 : 1];
}

void Axe::Arrive() {
    // The target is passed as an argument here, so m_TargetEnemy is not written.
    if (m_Owner) m_Owner->AxeImpact(m_Target);
}

void Cannon::Reflect(FieldVisitor& v) { v.Field("Speed", Speed); }
void Cannon::Launch(CharacterF* owner, Pawn* target) {
    m_Owner = owner;
    m_Target = target;
    m_TargetPos = target->ProjectileHitPointPos();
}
void Cannon::Arrive() {
    // Without an owner the shot lands with no effect and is still destroyed.
    if (!m_Owner) return;
    m_Owner->m_TargetEnemy = m_Target;
    m_Owner->HitEvent_1();
}

void Projectile::Reflect(FieldVisitor& v) { v.Field("Speed", Speed); }
void Projectile::Launch(CharacterH* owner, Pawn* target) {
    m_Owner = owner;
    m_Target = target;
    m_TargetPos = target->ProjectileHitPointPos();
}
void Projectile::Arrive() {
    if (!m_Owner) return;
    m_Owner->m_TargetEnemy = m_Target;
    m_Owner->HitEvent_1();
}

void EnemyProjectile::Reflect(FieldVisitor& v) { v.Field("Speed", Speed); }
void EnemyProjectile::Launch(EnemyPawn_A* owner, Pawn* target) {
    m_Owner = owner;
    m_Target = target;
    m_TargetPos = target->ProjectileHitPointPos();
}
void EnemyProjectile::Arrive() {
    // Like Axe, hands the target over directly.
    if (m_Owner) m_Owner->ProjectileImpact(m_Target);
}

}  // namespace tv
