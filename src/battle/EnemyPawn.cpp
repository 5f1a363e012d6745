/*
 * Attack starts a sequence and HandleAnimEvent deals the damage when the animation's events
 * arrive, so the moment of a hit belongs to the animation and not to the sequence. The close
 * events hit at once, while "Shoot" launches a projectile whose hit goes through ProjectileImpact.
 * All these ways end in EnemyHit, which rolls the damage, may add a status and then lowers the
 * target's health.
 */
#include "battle/EnemyPawn.h"

#include "battle/BattleFx.h"
#include "battle/FightCamera.h"
#include "battle/Projectiles.h"
#include "platform/ComponentRegistry.h"
#include "platform/Random.h"

namespace tv {

TV_COMPONENT(EnemyPawn_A);

void EnemyPawn_A::Reflect(FieldVisitor& v) {
    Pawn::Reflect(v);
    v.Field("m_Projectile", m_Projectile);
    v.Field("m_ShootPoint", m_ShootPoint);
    v.Field("m_SecondAttack", m_SecondAttack);
}

void EnemyPawn_A::Attack(int attackType) {
    Pawn::Attack(attackType);
    if (attackType == 1) StartSequence(Co_Ranged());
    else StartSequence(Co_CloseAttack_1());
}

Sequence EnemyPawn_A::Co_CloseAttack_1() { return Co_CloseAttack(50.0f, 0); }

Sequence EnemyPawn_A::Co_Ranged() {
    // Co_Attack in GameControl polls this flag, so the shot holds the turn for the two seconds
    // until it is set again.
    m_AttackEnded = false;
    SetAnimAttack(1);
    co_await WaitSeconds(2.0f);
    m_AttackEnded = true;
}

int EnemyPawn_A::RollDamage(HitKind kind) const {
    // Whole-number ranges, both ends included: stunned, with buff, otherwise.
    static constexpr int kRanges[3][3][2] = {
        {{15, 19}, {25, 29}, {20, 24}},
        {{23, 27}, {34, 38}, {28, 33}},
        {{20, 24}, {30, 34}, {25, 29}},
    };
    // Stun is tested first, so a fighter both stunned and buffed rolls from the stunned range. A
    // buffed Strong hit reads {34, 38} and calls Range(34, 39), whose upper bound is excluded.
    int status = m_StunCount > 0 ? 0 : m_BuffCount > 0 ? 1 : 2;
    const int* r = kRanges[int(kind)][status];
    return Random::Range(r[0], r[1] + 1);
}

void EnemyPawn_A::EnemyHit(HitKind kind) {
    if (!m_TargetEnemy) return;
    FightCamera::Shake();
    CreateHitParticle();
    int damage = RollDamage(kind);
    m_StatChance = false;
    if (kind != HitKind::Projectile) {
        // A close hit adds a status about 25% of the time and a strong one about 35%; bleed and
        // stun then share that chance evenly.
        float threshold = kind == HitKind::Close ? 0.75f : 0.65f;
        if (Random::Value() >= threshold) {
            m_StatChance = true;
            if (Random::Range(0, 2) == 0) {
                m_TargetEnemy->m_BleedCount += 4;
                m_TargetEnemy->ShowStatParticle(2);
            } else {
                m_TargetEnemy->m_StunCount += 5;
                m_TargetEnemy->ShowStatParticle(0);
                // Stun also strips the target's buff and its particle, whereas bleed leaves both
                // alone.
                m_TargetEnemy->m_BuffCount = 0;
                m_TargetEnemy->HideStatParticle(1);
            }
        }
    }
    if (m_TargetEnemy->m_HealthControl) m_TargetEnemy->m_HealthControl->TakeDamage(float(damage));
    m_TargetEnemy->SetAnimHit();
}

void EnemyPawn_A::ProjectileImpact(Pawn* target) {
    // A null target keeps the one chosen when the attack began.
    if (target) m_TargetEnemy = target;
    EnemyHit(HitKind::Projectile);
}

void EnemyPawn_A::HandleAnimEvent(const std::string& e) {
    Pawn::HandleAnimEvent(e);
    if (e == "hit1") {
        EnemyHit(HitKind::Close);
    } else if (e == "hit2") {
        EnemyHit(HitKind::Strong);
    } else if (e == "Shoot") {
        if (!m_TargetEnemy) return;
        Vec3 from = m_ShootPoint ? m_ShootPoint->Position() : HitPointPos();
        BattleFx::SpawnProjectile<EnemyProjectile>(scene(), m_Projectile, from, "EnemyProjectile")->Launch(this, m_TargetEnemy);
    }
}

std::vector<StandInEvent> EnemyPawn_A::StandInEvents(std::string_view s) const {
    if (s == "attack-1") return {{0.5f, "hit1"}};
    if (s == "attack-2") return {{0.6f, "Shoot"}};
    return {};
}

}  // namespace tv
