// The referee's judgement of a squad, from an introduction and a saved record.
#include <gtest/gtest.h>

#include "Referee.h"

namespace {

using tv::game::FieldedSquad;
using tv::game::SavedFighters;

// Unlocks of the shipped catalogue's first characters and of their skins (three each).
constexpr const char* kCharacters = R"({"m_Unlocks":[true,false,true,true,false,false,false,true,false,false]})";
// One flat list: skin s of character c stands at 3 * c + s. Skin 1 of character 3 is entry 10,
// unlocked; skin 1 of character 0 is entry 1, locked.
constexpr const char* kSkins =
    R"({"m_Unlocks":[true,false,false, true,false,false, true,false,false, true,true,false]})";
// One level per character: 2 for character 0, 1 for character 3, and 0 for the rest.
constexpr const char* kUpgrades = R"({"m_Levels":[2,0,0,1,0,0,0,0,0,0]})";

TEST(RefereeTest, SquadsOutsideTheCatalogueOrTheSavedRecordMayNotFight) {
    const auto& catalogue = tv::rules::FighterCatalogue::Shared();
    // The cases count on this size: character 10 is the first one outside the catalogue.
    ASSERT_EQ(catalogue.Characters.size(), 10u);
    const SavedFighters saved = SavedFighters::FromColumns(kCharacters, kSkins, kUpgrades);
    struct Case {
        // Entry i of each list describes the fighter in place i.
        std::vector<int> ch, level, skin, weapon;
        // Without the record only the catalogue's limits hold: the first case fields character 7
        // at level 3, though its saved level is 0.
        bool withRecord;
        const char* unfit;  // part of the reason, nullptr: fit
    } cases[] = {
        {{0, 3, 7}, {1, 2, 3}, {0, 1, 0}, {0, 0, 1}, false, nullptr},
        {{0, 3}, {1, 2}, {0, 1}, {0, 0}, false, "2 fighters"},
        {{0, 3, 10}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, false, "no character"},
        {{0, -1, 2}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, false, "no character"},
        {{0, 3, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, false, "stands twice"},
        {{0, 3, 7}, {0, 5, 0}, {0, 0, 0}, {0, 0, 0}, false, "beyond 4"},
        {{0, 3, 7}, {0, -1, 0}, {0, 0, 0}, {0, 0, 0}, false, "beyond 4"},
        {{0, 3, 7}, {0, 0, 0}, {0, 3, 0}, {0, 0, 0}, false, "no skin"},
        {{0, 3, 7}, {0, 0, 0}, {0, 0, 0}, {0, 0, 3}, false, "no weapon"},
        // Against the saved record: owned characters and skins, levels up to the saved ones.
        {{0, 2, 3}, {2, 0, 1}, {0, 0, 1}, {0, 0, 0}, true, nullptr},
        {{0, 2, 4}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, true, "character 4 is not in"},
        {{0, 2, 3}, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}, true, "skin 1 of character 0"},
        {{0, 2, 3}, {3, 0, 0}, {0, 0, 0}, {0, 0, 0}, true, "level 3, its saved record 2"},
        {{0, 2, 3}, {0, 0, 0}, {0, 0, 0}, {0, 0, 2}, true, nullptr},  // weapons are not saved
    };
    for (const auto& c : cases) {
        tv::wire::PlayerDataMessage profile;
        profile.Ch = c.ch;
        profile.ChL = c.level;
        profile.ChS = c.skin;
        profile.ChW = c.weapon;
        auto squad = FieldedSquad::Read(profile, catalogue, c.withRecord ? &saved : nullptr);
        // Set after the reading, so that a failure also shows the reason the referee gave.
        SCOPED_TRACE(::testing::Message() << "squad " << ::testing::PrintToString(c.ch) << ": " << squad.Unfit);
        if (c.unfit) EXPECT_NE(squad.Unfit.find(c.unfit), std::string::npos);
        else EXPECT_EQ(squad.Unfit, "");
    }
}

// A column counts whole or not at all: in [true,3] the good first entry is dropped with the bad
// one. The size is the number of entries, locked ones included, so 10 for kCharacters.
TEST(RefereeTest, AnUnreadableRecordColumnHoldsNothing) {
    struct Case {
        const char* text;
        size_t held;
    } cases[] = {{kCharacters, 10}, {"", 0}, {"not json", 0}, {R"({"m_Unlocks":[true,3]})", 0}, {"{}", 0}};
    // The other two columns are empty here, which must not keep the characters from being read.
    for (const auto& c : cases) EXPECT_EQ(SavedFighters::FromColumns(c.text, "", "").Characters.size(), c.held) << c.text;
}

}  // namespace
