/*
 * Computes health and damage figures and plays moves on the health of two squads. EffectOf finds
 * an ability's hits in a constant table; ApplyMove lands them in order, adds any closing statuses,
 * ticks every fighter and only then looks for a winner. BattleState keeps a reference to the
 * catalogue, which must outlive it, but its own copy of the squads.
 */
#include "core/rules/BattleRules.h"

#include <algorithm>

namespace tv::rules {

float MaxHealth(float characterHealth, float skinAddedHealth, int level) {
    return characterHealth + skinAddedHealth + kHealthPerLevel * float(level);
}

float AttackDamage(float rolledBase, float characterDamage, int level, float weaponAddedDamage, bool stunned,
                   bool buffed) {
    // Summed in this order, so that every client rounds the same way.
    float damage = rolledBase;
    damage += characterDamage + kDamagePerLevel * float(level);
    damage += weaponAddedDamage;
    // A stun outweighs a buff when both are given. kStunnedDamage is negative, so adding it
    // weakens the attack.
    if (stunned) damage += kStunnedDamage;
    else if (buffed) damage += kBuffedDamage;
    // The lower bound keeps a weak, stunned attack from turning into negative damage, which would
    // heal.
    return std::clamp(damage, 0.0f, kMaxDamage);
}

DamageBounds PossibleDamage(const FighterFigures& fighter, const AbilityFigures& ability, int level,
                            float weaponAddedDamage) {
    // The lowest roll with a stun and the highest with a buff span every case between. With a base
    // of 10 to 20, fighter damage 5, level 2 and no weapon, that is 10+5+8-5 = 18 and 20+5+8+10 =
    // 43. Taking min and max of the base tolerates bounds listed in either order.
    float low = AttackDamage(std::min(ability.BaseDamageMin, ability.BaseDamageMax), fighter.Damage, level,
                             weaponAddedDamage, true, false);
    float high = AttackDamage(std::max(ability.BaseDamageMin, ability.BaseDamageMax), fighter.Damage, level,
                              weaponAddedDamage, false, true);
    // The game keeps the whole part of the damage.
    return {int(low), int(high)};
}

namespace {

// The effects below hold spans into these arrays, so the arrays must keep static storage.
constexpr Hit kStrike[] = {{Reach::Target, 1, true}};
constexpr Hit kEveryone[] = {{Reach::EveryEnemy, 1, true}};
constexpr Hit kTwiceEveryone[] = {{Reach::EveryEnemy, 1, true}, {Reach::EveryEnemy, 1, true}};
// These hits carry no statuses; the table entry sets StatusesAtEnd instead, so a stun or bleed is
// added once and not once per shot. The thrown axes work the same way.
constexpr Hit kTwoShots[] = {{Reach::Target, kShotFraction, false}, {Reach::Target, kShotFraction, false}};
// A move of 40 damage takes 40 from the target and 16 from each other living enemy.
constexpr Hit kDynamite[] = {{Reach::Target, 1, true}, {Reach::OtherEnemies, kSplashFraction, false}};
constexpr Hit kThreeAxes[] = {
    {Reach::Target, kAxeFraction, false}, {Reach::Target, kAxeFraction, false}, {Reach::Target, kAxeFraction, false}};
// The share of 0 plays no part: a squad heal gives the fixed kHealAmount whatever damage the move
// carries.
constexpr Hit kSquadHeal[] = {{Reach::OwnSquad, 0, false}};

constexpr AbilityEffect kStrikeEffect{kStrike};
constexpr AbilityEffect kEveryoneEffect{kEveryone};

// By catalogue character number (the fighter classes A to J), then ability number; the
// hits follow the events of each fighter's attack animations.
constexpr AbilityEffect kEffects[][3] = {
    {kStrikeEffect, kStrikeEffect, kStrikeEffect},                                  // A, bull
    {{kTwoShots, true}, kStrikeEffect, {kDynamite}},                                // B, goat
    {kStrikeEffect, kStrikeEffect, kEveryoneEffect},                                // C, rabbit: carrots
    {kStrikeEffect, {kThreeAxes, true}, {kTwiceEveryone}},                          // D, cat: axes, teleport
    {kStrikeEffect, kStrikeEffect, kEveryoneEffect},                                // E, duck: arrows
    {kStrikeEffect, kStrikeEffect, kEveryoneEffect},                                // F, camel: ground strike
    {kStrikeEffect, kStrikeEffect, kEveryoneEffect},                                // G, sheep: shield
    {kStrikeEffect, kStrikeEffect, {kSquadHeal, false, false}},                     // H, donkey: heal
    {kStrikeEffect, kStrikeEffect, kEveryoneEffect},                                // I, rooster: daggers
    {{kStrike, true}, kStrikeEffect, kEveryoneEffect},                              // J, dog: barrage
};

}  // namespace

const AbilityEffect* EffectOf(int character, int ability) {
    // Both numbers are checked before indexing; the 2 follows from the three abilities in each row
    // and must change with that width.
    if (character < 0 || character >= int(std::size(kEffects)) || ability < 0 || ability > 2) return nullptr;
    return &kEffects[character][ability];
}

void FighterState::TakeDamage(float damage) {
    // Without this a later hit or bleed would push a dead fighter's health below the 0 set here.
    if (Dead) return;
    Health -= damage;
    if (Health <= 0) {
        Health = 0;
        Dead = true;
    }
}

// Does not clear Dead, so callers must leave dead fighters out, or one would have health and still
// count as fallen.
void FighterState::AddHealth(float count) { Health = std::clamp(Health + count, 0.0f, Max); }

void FighterState::AddStatuses(const AbilityFigures& ability) {
    if (ability.Stun) {
        // Stuns add up: two stunning hits in one move give 12, less one at that move's tick. A
        // stun also cancels a running buff.
        Stun += kStunPerHit;
        Buff = 0;
    }
    if (ability.Bleed) Bleed += kBleedPerHit;
}

void FighterState::Tick() {
    if (Stun > 0) --Stun;
    if (Buff > 0) --Buff;
    if (Bleed > 0) {
        // Bites before counting down, so a bleed of 4 lasts four ticks and costs 20 health in all.
        // On a dead fighter the counter still runs out without effect.
        TakeDamage(kBleedTickDamage);
        --Bleed;
    }
}

BattleState::BattleState(const FighterCatalogue& catalogue,
                         const std::array<std::array<Fielded, kSquadSize>, 2>& squads)
    : m_Catalogue(catalogue), m_Squads(squads) {
    for (size_t side = 0; side < 2; ++side)
        for (size_t slot = 0; slot < kSquadSize; ++slot) {
            const Fielded& f = squads[side][slot];
            // `at` throws std::out_of_range for a character or skin the catalogue lacks; a
            // negative number turns into a huge index and throws too. The weapon is not looked up
            // here.
            const FighterFigures& c = catalogue.Characters.at(size_t(f.Character));
            FighterState& state = m_Fighters[side][slot];
            state.Max = state.Health = MaxHealth(c.Health, c.Skins.at(size_t(f.Skin)).AddedHealth, f.Level);
        }
}

bool BattleState::SquadDown(int side) const {
    return std::all_of(m_Fighters[size_t(side)].begin(), m_Fighters[size_t(side)].end(),
                       [](const FighterState& f) { return f.Dead; });
}

void BattleState::HitFighter(FighterState& target, float damage, bool statuses, const AbilityFigures& ability) {
    // The damage was settled before the move arrived, so a stun added here does not lower this
    // hit.
    if (statuses) target.AddStatuses(ability);
    target.TakeDamage(damage);
}

void BattleState::ApplyMove(int side, int slot, int ability, int target, int damage) {
    const Fielded& mover = m_Squads[size_t(side)][size_t(slot)];
    const AbilityFigures& figures = m_Catalogue.Characters.at(size_t(mover.Character)).Abilities.at(size_t(ability));
    // Used below without a null test, so the character and ability must be ones EffectOf knows.
    // `target` is a slot in the opposing squad.
    const AbilityEffect* effect = EffectOf(mover.Character, ability);
    auto& own = m_Fighters[size_t(side)];
    auto& enemies = m_Fighters[size_t(1 - side)];
    FighterState& chosen = enemies[size_t(target)];
    for (const Hit& hit : effect->Hits) {
        // Shares are not rounded: 25 damage at 0.3 takes 7.5, and health keeps the fraction.
        float share = hit.Share * float(damage);
        switch (hit.Whom) {
            case Reach::Target: HitFighter(chosen, share, hit.Statuses, figures); break;
            case Reach::EveryEnemy:
            case Reach::OtherEnemies:
                // The chosen enemy is told apart by address, not by figures, since two fighters
                // may have equal ones. Life is checked per hit, so a fighter felled by the first
                // of two hits is passed over by the second.
                for (FighterState& enemy : enemies)
                    if (enemy.Alive() && !(hit.Whom == Reach::OtherEnemies && &enemy == &chosen))
                        HitFighter(enemy, share, hit.Statuses, figures);
                break;
            case Reach::OwnSquad:
                for (FighterState& friendly : own)
                    if (friendly.Alive()) friendly.AddHealth(kHealAmount);
                break;
        }
    }
    // Comes before the tick, so a bleed added here already bites in this move.
    if (effect->StatusesAtEnd) chosen.AddStatuses(figures);
    // Both squads tick after every move, whoever made it, so a bleed can fell the mover's own
    // fighters. The winner is therefore looked for only afterwards.
    for (auto& squad : m_Fighters)
        for (FighterState& f : squad) f.Tick();
    // The first result stands; moves applied later still change health but not the winner.
    if (m_Winner) return;
    if (SquadDown(0)) m_Winner = 1;
    else if (SquadDown(1)) m_Winner = 0;
}

}  // namespace tv::rules
