/*
 * Applies squad-wide actions by walking the slots of m_Pawns, where a null entry is an empty slot
 * and is skipped. Healing and statuses reach only available fighters, while CheckDeath picks those
 * that are dead but still shown.
 */
#include "battle/Team.h"

#include "battle/BattleFx.h"
#include "battle/BattleHooks.h"
#include "battle/GameControl.h"
#include "battle/Pawn.h"
#include "core/rules/BattleRules.h"
#include "data/GameRecords.h"
#include "platform/ComponentRegistry.h"

namespace tv {

TV_COMPONENT(Team);

void Team::Reflect(FieldVisitor& v) {
    v.Field("m_Tiles", m_Tiles);
    v.Field("m_TeamNum", m_TeamNum);
    v.Field("m_FaceDirection", m_FaceDirection);
    v.Field("m_ControlType", m_ControlType);
}

// A slot out of range and an empty slot both give nullptr, so callers need only one check.
Pawn* Team::PawnAt(int slot) const { return slot >= 0 && slot < int(m_Pawns.size()) ? m_Pawns[slot] : nullptr; }

Vec3 Team::TilePosition(int slot) const {
    if (slot < 0 || slot >= int(m_Tiles.size()) || !m_Tiles[slot]) return Vec3();
    return m_Tiles[slot]->Position();
}

// Empty slots count as dead, so a squad without fighters is all dead.
bool Team::AllDead() const {
    for (Pawn* p : m_Pawns)
        if (p && !p->IsDead()) return false;
    return true;
}

void Team::CheckStats() {
    for (Pawn* p : m_Pawns)
        if (p) p->CheckStats();
}

void Team::CheckDeath() {
    for (Pawn* p : m_Pawns) {
        // Fighters already hidden after their death are passed over.
        if (!p || !p->IsShown() || !p->IsDead()) continue;
        if (m_TeamNum == 1) {
            GameControl* gc = GameControl::m_Current;
            // Without a GameControl the mode is None and no achievement is added.
            GameModes mode = gc ? gc->Mode() : GameModes::None;
            if (mode == GameModes::Singleplayer || mode == GameModes::Multiplayer) {
                BattleHooks::Services().AddAchievement(mode == GameModes::Singleplayer ? 5 : 6);
                BattleHooks::Services().SaveProgress();
            }
        }
        p->Dead();
    }
}

void Team::HealTeam() {
    auto* records = GameRecords::Current();
    for (Pawn* p : m_Pawns) {
        // Dead fighters are not available, so healing cannot bring them back.
        if (!p || !p->IsAvailable()) continue;
        if (p->m_HealthControl) p->m_HealthControl->AddHealth(rules::kHealAmount);
        if (records)
            BattleFx::Spawn(scene(), records->m_GameplayContents.m_HealParticle, p->position() + Vec3(0, 0, -4), 3);
    }
}

void Team::AddStats(int num, int count) {
    for (Pawn* p : m_Pawns) {
        if (!p || !p->IsAvailable()) continue;
        p->AddStat(num, count);
        // Only status 1 also puts the fighter into its ready animation.
        if (num == 1) p->SetAnimReady();
    }
}

void Team::ApplyDamageToPawn(int num, int damage) {
    // An invalid or empty slot is ignored; unlike healing, this does not ask whether the fighter
    // is available.
    if (Pawn* p = PawnAt(num); p && p->m_HealthControl) p->m_HealthControl->TakeDamage(float(damage));
}

}  // namespace tv
