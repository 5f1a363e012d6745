/*
 * Judges the frames of one battle. FieldedSquad::Read first turns each profile into a squad or a
 * reason it may not fight; the Referee then passes each frame through Check, which hands moves to
 * CheckMove and results to CheckEnd. A winner comes from the rules after a move, from too many
 * refusals or from a side leaving, and the first one found stands. One mutex guards the turn,
 * health, winner and counters, since both sides' threads call in.
 */
#include "Referee.h"

#include <fmt/format.h>

#include "core/wire/Codes.h"

namespace tv::game {

using wire::Codes;

namespace {

// Returns the first reason the squad may not fight, or nothing. Fighters are copied to `out` one
// by one as they pass, so after a failure `out` is only partly filled and must not be used.
std::optional<std::string> WhyUnfit(const rules::FighterCatalogue& catalogue, const wire::PlayerDataMessage& p,
                                 const SavedFighters* saved, std::array<rules::Fielded, rules::kSquadSize>& out) {
    const size_t n = rules::kSquadSize;
    if (p.Ch.size() != n) return fmt::format("it names {} fighters, not {}", p.Ch.size(), n);
    for (size_t i = 0; i < n; ++i) {
        // The level, skin and weapon lists may be shorter than the squad; a missing entry counts
        // as 0.
        auto at = [&](const std::vector<int>& list) { return i < list.size() ? list[i] : 0; };
        rules::Fielded f{p.Ch[i], at(p.ChL), at(p.ChS), at(p.ChW)};
        const rules::FighterFigures* c = catalogue.Character(f.Character);
        if (!c || c->Abilities.size() < 3) return fmt::format("fighter {} is no character of the catalogue", i);
        // Compares only with the fighters already accepted into `out`, so each pair is checked
        // once.
        for (size_t j = 0; j < i; ++j)
            if (out[j].Character == f.Character) return fmt::format("character {} stands twice", f.Character);
        if (f.Level < 0 || f.Level > catalogue.MaxCharacterLevel)
            return fmt::format("fighter {} has level {}, beyond {}", i, f.Level, catalogue.MaxCharacterLevel);
        if (f.Skin < 0 || f.Skin >= int(c->Skins.size())) return fmt::format("fighter {} wears no skin of its own", i);
        if (f.Weapon < 0 || f.Weapon >= int(c->WeaponAddedDamage.size()))
            return fmt::format("fighter {} holds no weapon of its own", i);
        if (saved) {
            // An empty list means the record says nothing about ownership, so it passes; in a list
            // that has entries, an index past the end counts as not owned.
            auto owned = [](const std::vector<bool>& flags, int index, bool atStart) {
                return atStart || flags.empty() || (index < int(flags.size()) && flags[size_t(index)]);
            };
            const rules::SkinFigures& skin = c->Skins[size_t(f.Skin)];
            if (!owned(saved->Characters, f.Character, c->OwnedAtStart))
                return fmt::format("character {} is not in the player's saved record", f.Character);
            if (!owned(saved->Skins, skin.CatalogueIndex, skin.OwnedAtStart))
                return fmt::format("skin {} of character {} is not in the player's saved record", f.Skin, f.Character);
            // A character beyond the end of a non-empty level list has saved level 0, so any
            // higher claimed level is refused.
            int savedLevel = f.Character < int(saved->Levels.size()) ? saved->Levels[size_t(f.Character)] : 0;
            if (!saved->Levels.empty() && f.Level > savedLevel)
                return fmt::format("character {} has level {}, its saved record {}", f.Character, f.Level, savedLevel);
        }
        out[i] = f;
    }
    return std::nullopt;
}

}  // namespace

FieldedSquad FieldedSquad::Read(const wire::PlayerDataMessage& profile, const rules::FighterCatalogue& catalogue,
                                const SavedFighters* saved) {
    FieldedSquad squad;
    if (auto why = WhyUnfit(catalogue, profile, saved, squad.Fighters)) squad.Unfit = std::move(*why);
    return squad;
}

// Squads are copied, but the catalogue is held by reference and must outlive the referee.
Referee::Referee(const rules::FighterCatalogue& catalogue, const FieldedSquad& side0, const FieldedSquad& side1)
    : m_Catalogue(catalogue), m_Squads{side0, side1} {
    if (side0.Unfit.empty() && side1.Unfit.empty()) m_Battle.emplace(catalogue, std::array{side0.Fighters, side1.Fighters});
}

// Takes the lock for CheckMove and CheckEnd too. The mutex is not recursive, so neither may call a
// public method that locks it again.
std::optional<std::string> Referee::Check(int side, const wire::Frame& frame) {
    std::lock_guard lock(m_Lock);
    const std::string_view code = frame.Code;
    // Comes before the winner test because a valid result arrives only once m_Winner is set.
    if (code == Codes::GM_EndGame) return CheckEnd(side, frame.Payload.value_or(""));
    if (m_Winner && code != Codes::GM_Chat) return "the battle is over";
    if (code != Codes::GM_TurnAction && code != Codes::GM_Damage) return std::nullopt;
    if (!m_Squads[size_t(side)].Unfit.empty()) return "its squad may not fight: " + m_Squads[size_t(side)].Unfit;
    if (code == Codes::GM_Damage) return "the rules never send a damage on its own";
    return CheckMove(side, frame.Payload.value_or(""));
}

std::optional<std::string> Referee::CheckMove(int side, std::string_view payload) {
    if (side != m_Turn) return "not its turn";
    auto n = wire::ReadNumbers(payload, 4);
    if (!n) return "a move is four whole numbers";
    const int slot = (*n)[0], ability = (*n)[1], target = (*n)[2], damage = (*n)[3];
    // Without a battle state no move can set m_Winner, so only CountRefusal or Abandon can end
    // this match.
    if (!m_Battle) {
        // The partner's squad is unfit, so there is no health to keep: the turn alone counts.
        m_Turn = 1 - side;
        return std::nullopt;
    }
    // The slot comes from the client and must be in range before it indexes the squad; the target
    // gets the same test below.
    if (slot < 0 || slot >= rules::kSquadSize) return fmt::format("it has no fighter {}", slot);
    if (!m_Battle->Fighter(side, slot).Alive()) return fmt::format("its fighter {} is dead", slot);
    const rules::Fielded& mover = m_Squads[size_t(side)].Fighters[size_t(slot)];
    const rules::AbilityEffect* effect = rules::EffectOf(mover.Character, ability);
    if (!effect) return fmt::format("its fighter {} has no ability {}", slot, ability);
    if (!effect->NeedsTarget) {
        if (target != 0 || damage != 0) return "an ability without a target names target 0 and damage 0";
    } else {
        if (target < 0 || target >= rules::kSquadSize) return fmt::format("the other side has no fighter {}", target);
        if (!m_Battle->Fighter(1 - side, target).Alive()) return fmt::format("its target {} is dead", target);
        const rules::FighterFigures& figures = *m_Catalogue.Character(mover.Character);
        auto bounds = rules::PossibleDamage(figures, figures.Abilities[size_t(ability)], mover.Level,
                                            figures.WeaponAddedDamage[size_t(mover.Weapon)]);
        // Both bounds are allowed: with bounds 10..15, damages 10 and 15 pass while 9 and 16 are
        // refused.
        if (damage < bounds.Min || damage > bounds.Max)
            return fmt::format("damage {} is outside {}..{} for that fighter and ability", damage, bounds.Min, bounds.Max);
    }
    // Reached only after every test has passed, so a refused move changes neither health nor turn
    // and the side may send another.
    m_Battle->ApplyMove(side, slot, ability, target, damage);
    m_Turn = 1 - side;
    m_Winner = m_Battle->Winner();
    return std::nullopt;
}

// Runs under Check's lock. If side 1 won, only "1" from side 0 passes, and once; a refused report
// leaves m_EndRelayed unset, so a correct one can still follow.
std::optional<std::string> Referee::CheckEnd(int side, std::string_view payload) {
    if (m_EndRelayed) return "the battle is over";
    if (side != 0) return "only side 0 reports the result";
    auto n = wire::ReadNumbers(payload, 1);
    if (!n) return "a result is one whole number";
    if (!m_Winner) return fmt::format("result {} before the battle is over", (*n)[0]);
    if ((*n)[0] != *m_Winner) return fmt::format("result {}, but side {} won", (*n)[0], *m_Winner);
    m_EndRelayed = true;
    return std::nullopt;
}

bool Referee::CountRefusal(int side, int allowed) {
    std::lock_guard lock(m_Lock);
    if (m_Winner) return false;
    // With `allowed` 3, refusals one to three return false; the fourth makes the count 4 and gives
    // the other side the win.
    if (++m_Refused[size_t(side)] <= allowed) return false;
    m_Winner = 1 - side;
    return true;
}

void Referee::Abandon(int side) {
    std::lock_guard lock(m_Lock);
    // A winner already decided stays, so leaving after the end changes nothing.
    if (!m_Winner) m_Winner = 1 - side;
}

std::optional<int> Referee::Winner() const {
    std::lock_guard lock(m_Lock);
    return m_Winner;
}

std::optional<int> Referee::TakeDecided() {
    std::lock_guard lock(m_Lock);
    // m_Told is tested and set under the same lock, so when both sides' threads ask, just one gets
    // the winner and the win is not recorded twice.
    if (!m_Winner || m_Told) return std::nullopt;
    m_Told = true;
    return m_Winner;
}

}  // namespace tv::game
