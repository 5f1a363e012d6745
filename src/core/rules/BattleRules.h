#pragma once
// The arithmetic of the turn-based battle that the game and the game server's referee share:
// a fighter's maximum health, an attack's damage, what each character's abilities do to whom,
// statuses and their tick, and when a battle is over. The game plays these rules through its
// fighters' animations; the referee applies them straight to the health it keeps.
#include <array>
#include <optional>
#include <span>

#include "core/rules/FighterCatalogue.h"

namespace tv::rules {

inline constexpr float kHealthPerLevel = 5;
inline constexpr float kDamagePerLevel = 4;
inline constexpr float kStunnedDamage = -5;
inline constexpr float kBuffedDamage = 10;
inline constexpr float kMaxDamage = 300;
inline constexpr float kHealAmount = 30;       // a squad heal, to each living fighter
inline constexpr float kBleedTickDamage = 5;   // per status tick while bleeding
inline constexpr int kStunPerHit = 6;          // an ability's stun
inline constexpr int kBleedPerHit = 4;         // an ability's bleed
inline constexpr float kShotFraction = 0.5f;   // each of the goat's shots
inline constexpr float kAxeFraction = 0.3f;    // each of the cat's thrown axes
inline constexpr float kSplashFraction = 0.4f; // the dynamite on the fighters beside its target
inline constexpr int kSquadSize = 3;

float MaxHealth(float characterHealth, float skinAddedHealth, int level);
// `rolledBase` is drawn between the ability's base damage bounds.
float AttackDamage(float rolledBase, float characterDamage, int level, float weaponAddedDamage, bool stunned,
                   bool buffed);

// The whole damages a move of this fighter and ability can carry, over every status the
// fighter may have (the power items that stun or buff are not told to the partner).
struct DamageBounds {
    int Min = 0;
    int Max = 0;
};
DamageBounds PossibleDamage(const FighterFigures& fighter, const AbilityFigures& ability, int level,
                            float weaponAddedDamage);

// One hit of an ability: whom it reaches, which share of the move's damage it deals, and
// whether it brings the ability's statuses along.
enum class Reach {
    Target,        // the chosen enemy
    EveryEnemy,    // each living enemy
    OtherEnemies,  // each living enemy but the chosen one
    OwnSquad,      // heals each living fighter of the mover's squad
};
struct Hit {
    Reach Whom = Reach::Target;
    float Share = 1;
    bool Statuses = true;
};
struct AbilityEffect {
    std::span<const Hit> Hits;  // in the order they land
    bool StatusesAtEnd = false;  // the ability's statuses on the chosen enemy once it is over
    bool NeedsTarget = true;
};
// Nothing for a character or ability number the rules do not know.
const AbilityEffect* EffectOf(int character, int ability);

struct FighterState {
    float Health = 0;
    float Max = 0;
    int Stun = 0;
    int Buff = 0;
    int Bleed = 0;
    bool Dead = false;

    bool Alive() const { return !Dead; }
    // A dead fighter takes no more damage; health reaching 0 kills.
    void TakeDamage(float damage);
    void AddHealth(float count);  // clamped to 0 .. Max
    void AddStatuses(const AbilityFigures& ability);
    // One status tick: stun and buff wear off by one, a bleed bites.
    void Tick();
};

struct Fielded {
    int Character = 0;
    int Level = 0;
    int Skin = 0;
    int Weapon = 0;
};

// Both squads of one battle, numbered by side as the server gives them.
class BattleState {
public:
    // Each squad's fighters must name characters, skins and weapons the catalogue has.
    BattleState(const FighterCatalogue& catalogue, const std::array<std::array<Fielded, kSquadSize>, 2>& squads);

    const FighterState& Fighter(int side, int slot) const { return m_Fighters[size_t(side)][size_t(slot)]; }
    bool SquadDown(int side) const;
    // The winning side once a squad is down; with both down, side 1, as side 0's game (which
    // reports the result and looks at its own squad first) decides.
    std::optional<int> Winner() const { return m_Winner; }

    // A move as the relay carries it; the caller has checked it. Applies its hits, the
    // status tick of both squads, and settles the winner when a squad is down.
    void ApplyMove(int side, int slot, int ability, int target, int damage);

private:
    void HitFighter(FighterState& target, float damage, bool statuses, const AbilityFigures& ability);

    const FighterCatalogue& m_Catalogue;
    std::array<std::array<Fielded, kSquadSize>, 2> m_Squads;
    std::array<std::array<FighterState, kSquadSize>, 2> m_Fighters;
    std::optional<int> m_Winner;
};

}  // namespace tv::rules
