#pragma once
// The server's referee of one online battle. It keeps both squads' health by the battle rules
// the game plays (core/rules), checks each game frame of either side before the relay passes
// it on, and decides the result: a move only from the side on turn, by one of its living
// fighters, with an ability that fighter has, on a living enemy (target 0 for an ability
// without one), with a damage the rules can give; no "dmg" (the rules never send one); an
// "eg" only from side 0, only once a squad is down, with the winner the referee found, and
// once. Frames of other codes (the reserved power code, the leaving notice "eg<digit>" that
// clients ignore) pass unchecked until the end; chat passes always.
#include <array>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "SavedFighters.h"
#include "core/rules/BattleRules.h"
#include "core/wire/Frame.h"
#include "core/wire/Records.h"

namespace tv::game {

// The squad an introduction names, and whether it may fight.
struct FieldedSquad {
    std::array<rules::Fielded, rules::kSquadSize> Fighters{};
    std::string Unfit;  // why not; empty when it may

    // Within the catalogue's bounds, and with `saved` (a player whose session backs its
    // id), owned by that player at no higher level than its record holds.
    static FieldedSquad Read(const wire::PlayerDataMessage& profile, const rules::FighterCatalogue& catalogue,
                             const SavedFighters* saved);
};

class Referee {
public:
    Referee(const rules::FighterCatalogue& catalogue, const FieldedSquad& side0, const FieldedSquad& side1);

    // Whether a frame of `side` may be relayed: nothing when it may, else the reason it is
    // refused. An accepted move advances the battle. Safe from both sides' threads.
    std::optional<std::string> Check(int side, const wire::Frame& frame);
    // Counts a refused frame of `side`; true when that side has now sent more than `allowed`
    // (and so loses by forfeit: the other side wins). Frames after the end do not count.
    bool CountRefusal(int side, int allowed);
    // `side` left a battle not yet decided: the other side wins, as its client shows on "od".
    void Abandon(int side);
    // The winner, once the battle is over (by the rules or by forfeit).
    std::optional<int> Winner() const;
    // The winner once, the first time it is asked after the battle was decided: who records it.
    std::optional<int> TakeDecided();

private:
    std::optional<std::string> CheckMove(int side, std::string_view payload);
    std::optional<std::string> CheckEnd(int side, std::string_view payload);

    const rules::FighterCatalogue& m_Catalogue;
    std::array<FieldedSquad, 2> m_Squads;
    mutable std::mutex m_Lock;
    std::optional<rules::BattleState> m_Battle;  // none when a squad is unfit
    int m_Turn = 0;
    std::optional<int> m_Winner;
    bool m_Told = false;
    bool m_EndRelayed = false;  // side 0's one report of the result
    std::array<int, 2> m_Refused{};
};

}  // namespace tv::game
