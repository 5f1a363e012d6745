#pragma once
// The scripted enemies of the tutorial and of single-player levels. They ignore
// CurrentAttackDamage: each hit rolls its own damage from a range set by the attacker's status.
#include <string>

#include "battle/Pawn.h"

namespace tv {

class EnemyPawn_A : public Pawn {
public:
    std::string m_Projectile;  // template of its EnemyProjectile
    GameObject* m_ShootPoint = nullptr;
    bool m_SecondAttack = false;  // also has the ranged attack
    bool m_StatChance = false;    // its last hit applied a status

    void Reflect(FieldVisitor& v) override;
    void Attack(int attackType) override;
    void HandleAnimEvent(const std::string& eventName) override;
    Sequence Co_CloseAttack_1() override;
    std::vector<StandInEvent> StandInEvents(std::string_view state) const override;

    // Kinds of hit, by the table of enemy damage.
    enum class HitKind { Close, Strong, Projectile };
    // The damage of one hit for the attacker's current status.
    int RollDamage(HitKind kind) const;
    void EnemyHit(HitKind kind);
    void ProjectileImpact(Pawn* target);

private:
    Sequence Co_Ranged();
};

}  // namespace tv
