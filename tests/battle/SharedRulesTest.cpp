// The rules the game server referees by (core/rules) against the game itself: the catalogue
// figures it reads are the game's, and the health it keeps through whole simulated battles,
// move by move, is the health the battle scene shows, with the same winner.
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>

#include "BattleTestSupport.h"
#include "battle/BattleSim.h"
#include "core/rules/BattleRules.h"

namespace tv::test {
namespace {

class SharedRulesTest : public BattleTest {};

TEST_F(SharedRulesTest, TheFightersCatalogueHoldsTheGamesFigures) {
    std::string error;
    auto figures = rules::FighterCatalogue::Load(&error);
    ASSERT_TRUE(figures) << error;
    const auto& game = records->m_Contents.m_Characters;
    // ASSERT, since the loop uses one index for both lists and unequal sizes would read past the
    // end of the shorter one.
    ASSERT_EQ(figures->Characters.size(), game.size());
    for (size_t i = 0; i < game.size(); ++i) {
        SCOPED_TRACE(game[i].m_TitleEnglish);
        const auto& f = figures->Characters[i];
        EXPECT_EQ(f.Health, game[i].m_Health);
        EXPECT_EQ(f.Damage, game[i].m_Damage);
        ASSERT_EQ(f.Abilities.size(), game[i].m_Abilities.size());
        for (size_t a = 0; a < f.Abilities.size(); ++a) {
            EXPECT_EQ(f.Abilities[a].BaseDamageMin, game[i].m_Abilities[a].m_BaseDamageRangeMin);
            EXPECT_EQ(f.Abilities[a].BaseDamageMax, game[i].m_Abilities[a].m_BaseDamageRangeMax);
            EXPECT_EQ(f.Abilities[a].Stun, game[i].m_Abilities[a].m_Stun);
            EXPECT_EQ(f.Abilities[a].Bleed, game[i].m_Abilities[a].m_Bleed);
        }
        ASSERT_EQ(f.Skins.size(), game[i].m_Skins.size());
        for (size_t s = 0; s < f.Skins.size(); ++s) {
            EXPECT_EQ(f.Skins[s].AddedHealth, game[i].m_Skins[s]->m_AddedHealth);
            // Compares addresses, not figures: the index must lead to the very skin record the
            // character points to, even if another skin adds the same health.
            EXPECT_EQ(&records->m_Contents.m_CharacterSkins[size_t(f.Skins[s].CatalogueIndex)], game[i].m_Skins[s]);
        }
        ASSERT_EQ(f.WeaponAddedDamage.size(), game[i].m_Weapons.size());
        for (size_t w = 0; w < f.WeaponAddedDamage.size(); ++w)
            EXPECT_EQ(f.WeaponAddedDamage[w], game[i].m_Weapons[w]->m_AddedDamage);
    }
}

// Each row: the local squad and the computer's; together they field every character.
TEST_F(SharedRulesTest, RefereedHealthFollowsSimulatedBattlesMoveByMove) {
    // The first two rows already cover characters 0 to 9; the last two put them in new pairings.
    // No character stands on both sides of a row.
    const std::vector<int> squads[][2] = {{{0, 1, 2}, {3, 4, 5}}, {{6, 7, 8}, {9, 0, 3}}, {{1, 4, 7}, {2, 5, 8}},
                                          {{9, 6, 3}, {7, 1, 4}}};
    const auto& catalogue = rules::FighterCatalogue::Shared();
    int battles = 0, moves = 0;
    for (const auto& pair : squads) {
        BattleSimOptions o;
        o.mode = GameModes::MultiplayerAI;
        o.squad = pair[0];
        o.opponent = pair[1];
        o.count = 3;
        // Finished battles move the seed on: with three to a row, the rows start from 11, 14, 17
        // and 20.
        o.seed = 11 + uint64_t(battles);
        std::FILE* log = std::tmpfile();
        RunBattleSim(o, log);
        std::rewind(log);

        std::array<std::array<rules::Fielded, 3>, 2> fielded{};
        for (int side = 0; side < 2; ++side)
            for (int slot = 0; slot < 3; ++slot) fielded[size_t(side)][size_t(slot)].Character = pair[side][size_t(slot)];
        // Empty between battles. The first event of a battle builds the state anew and the end
        // event clears it, so no damage carries over within a row.
        std::optional<rules::BattleState> state;
        std::map<std::pair<int, int>, float> shown;  // the scene's latest health per fighter
        // Covers just the fighters whose health this battle's log has reported so far.
        auto compare = [&](const char* when) {
            for (auto& [fighter, health] : shown)
                EXPECT_FLOAT_EQ(state->Fighter(fighter.first, fighter.second).Health, health)
                    << when << ", side " << fighter.first << " fighter " << fighter.second;
        };
        // Each event has to fit in 511 characters with its line break; fgets would split a longer
        // one and the parse would throw.
        char line[512];
        while (std::fgets(line, sizeof line, log)) {
            auto e = nlohmann::json::parse(line);
            std::string ev = e["ev"];
            if (!state) state.emplace(catalogue, fielded);
            if (ev == "move") {
                // The rules apply a move in one call, but the log reports health one fighter at a
                // time. Comparing waits for the next move or the end, when the reports of the last
                // move are all in.
                compare("before a move");
                // The damage is taken from the log, so both sides work from the same roll and
                // differ only if they apply it differently.
                state->ApplyMove(e["side"], e["pawn"], e["ability"], e["target"], e["damage"]);
                ++moves;
            } else if (ev == "health") {
                shown[{e["side"], e["pawn"]}] = e["health"];
                EXPECT_FLOAT_EQ(state->Fighter(e["side"], e["pawn"]).Max, e["max"].get<float>());
            } else if (ev == "end") {
                compare("at the end");
                // ASSERT, because the next line reads the winner out of the optional.
                ASSERT_TRUE(state->Winner()) << "the battle ended before a squad was down by the rules";
                EXPECT_EQ(*state->Winner(), e["result"].get<int>());
                state.reset();
                shown.clear();
                ++battles;
            }
        }
        std::fclose(log);
    }
    // Four rows of three battles. They are counted at their end events, so a battle that broke off
    // would leave the sum short.
    EXPECT_EQ(battles, 12);
    EXPECT_GT(moves, 100);
}

}  // namespace
}  // namespace tv::test
