/*
 * Loads the fixture catalogue and checks the records that come out, then damages copies of it and
 * checks the reported problems, and last tests the animation curve's interpolation. LoadCatalogue
 * returns its problems as a list of lines, where an empty list means success. The failure tests
 * join that list and search it for the expected words. They edit a temporary copy, so the fixture
 * itself stays intact for the other tests.
 */
#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "data/CatalogueLoader.h"
#include "data/GameRecords.h"
#include "platform/text/Shaper.h"

namespace tv {
namespace {

// Ends each problem with a line break and gives an empty string for an empty list. It serves both
// as the text to search and as the failure message.
std::string Joined(const std::vector<std::string>& problems) {
    std::string out;
    for (auto& p : problems) out += p + "\n";
    return out;
}

TEST(Catalogue, FixtureLoadsWithSharedRecords) {
    GameRecords records;
    auto problems = LoadCatalogue((test::FixtureAssets() / "catalogue").string(), records);
    ASSERT_TRUE(problems.empty()) << Joined(problems);

    Contents& c = records.m_Contents;
    EXPECT_EQ(c.m_Characters.size(), 10u);
    EXPECT_EQ(c.m_Levels.size(), 30u);
    EXPECT_EQ(c.m_Powers.size(), 5u);
    EXPECT_EQ(records.m_TimeInstances.size(), 7u);
    EXPECT_TRUE(records.m_DataStorage.m_BazaarBuildType);

    // A character's skin and weapon are the catalogue's records themselves, so an unlock
    // made through either is the same unlock.
    Character& goat = c.m_Characters[3];
    ASSERT_EQ(goat.m_Skins.size(), 1u);
    // Compares addresses, not contents: an equal copy would pass a value check but would not share
    // an unlock.
    EXPECT_EQ(goat.m_Skins[0], &c.m_CharacterSkins[3]);
    EXPECT_EQ(goat.CurrentWeapon(), &c.m_CharacterWeapons[3]);

    // Line-ups look in enemies.json first, then in the roster.
    const Level& level = c.m_Levels[7];
    // A line-up has three places, and an unused one points to an empty-slot record instead of
    // being null. Code that walks the list therefore has to ask IsEmptySlot.
    ASSERT_EQ(level.m_EnemyCharacters.size(), 3u);
    EXPECT_EQ(level.m_EnemyCharacters[0], &c.m_Enemies[1]);
    EXPECT_EQ(level.m_EnemyCharacters[1], &c.m_Characters[1]);
    EXPECT_TRUE(level.m_EnemyCharacters[2]->IsEmptySlot());
    EXPECT_EQ(c.m_Tutorial.m_EnemyCharacters[0], &c.m_Characters[2]);
}

TEST(Catalogue, PersianTextsAreShapedOnceWhenLoaded) {
    GameRecords records;
    ASSERT_TRUE(LoadCatalogue((test::FixtureAssets() / "catalogue").string(), records).empty());
    Contents& c = records.m_Contents;
    // One text of each kind that gets shaped, including nested ability titles and plain string
    // lists, so that a kind the loader skips is noticed.
    for (const std::string* text : {&c.m_Characters[0].m_TitleFarsi, &c.m_Characters[0].m_Abilities[0].m_TitleFarsi,
                                    &c.m_Achievements[0].m_TitleFarsi, &c.m_Achievements[0].m_Description,
                                    &c.m_DailyRewards[0].m_TitleFarsi, &c.m_ChatMessages[0], &c.m_RandomPlayerNames[0]})
        EXPECT_TRUE(Text::IsShaped(*text)) << *text;
    EXPECT_EQ(c.m_Characters[0].m_TitleEnglish, "Char0");
}

// Each case breaks one thing in a copy of the fixture; the problem must name the file and
// the entry so an author can find it.
TEST(Catalogue, BrokenContentNamesFileAndEntry) {
    // `from` has to match the fixture's text exactly, spaces and line breaks included, so a change
    // to the fixture's layout means changing these rows too.
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        const char* expected;  // part of a problem line
    };
    // In the first row character 3 asks for skin "s99", which does not exist, and the message must
    // give the file, the index, the id and the field. Other rows cover wrong counts, a level
    // number that differs from its index, a repeated id, unknown fields and wrong types.
    const Case cases[] = {
        {"characters.json", R"("m_Skins": ["s3"])", R"("m_Skins": ["s99"])",
         "catalogue/characters.json: m_Characters[3] \"c3\": m_Skins: no entry \"s99\" in skins.json"},
        {"characters.json", R"("m_Weapons": ["w4"])", R"("m_Weapons": ["nope"])",
         "m_Characters[4] \"c4\": m_Weapons: no entry \"nope\""},
        {"levels.json", R"("m_LevelNum": 5, "m_EnemyCharacters": ["e0", "c1", "empty"])",
         R"("m_LevelNum": 5, "m_EnemyCharacters": ["e0", "ghost", "empty"])",
         "catalogue/levels.json: m_Levels[5]: m_EnemyCharacters: no entry \"ghost\""},
        {"levels.json", R"("m_LevelNum": 2, "m_EnemyCharacters": ["e0", "c1", "empty"])",
         R"("m_LevelNum": 2, "m_EnemyCharacters": ["e0", "c1"])", "catalogue/levels.json: m_Levels[2]: 2 enemies"},
        {"levels.json", R"("m_LevelNum": 29)", R"("m_LevelNum": 28)", "m_Levels[29]: m_LevelNum is 28"},
        {"skins.json", R"("id": "s5")", R"("id": "s4")", "catalogue/skins.json: m_CharacterSkins[5]: id \"s4\" used twice"},
        {"characters.json", R"("m_Abilities": [{"m_TitleFarsi": "ضربه", "m_Unlocked": true}, )", R"("m_Abilities": [)",
         "catalogue/characters.json: m_Characters[0] \"c0\": 2 abilities"},
        {"powers.json", R"(,
    {"m_PowerNum": 4, "m_PriceInCoin": 100})", "", "catalogue/powers.json: m_Powers: 4 powers"},
        {"avatars.json", R"(["icons/avatar.svg"])", "[]", "catalogue/avatars.json: m_PlayerAvatars: 0 entries"},
        {"timers.json", R"("m_Title": "time-random-reward-video")", R"("m_Title": "time-other")",
         "catalogue/timers.json: m_TimeInstances[0]: must be \"time-random-reward-video\""},
        {"timers.json", R"("m_Title": "time-powers-video")", R"("m_Title": "time-power")",
         "no timer \"time-powers-video\""},
        {"characters.json", R"("m_Health": 100, "m_Damage": 5, "m_Skins": ["s6"])",
         R"("m_Health": 100, "m_Damage": 5, "m_Colour": 1, "m_Skins": ["s6"])", "m_Characters[6]: m_Colour: unknown field"},
        {"achievements.json", R"("CounterMax": 3)", R"("CounterMax": "three")", "CounterMax: expected a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // A new copy for each case, so that damage does not add up from one row to the next.
        test::FixtureCopy copy;
        copy.Edit(c.file, c.from, c.to);
        GameRecords records;
        auto problems = LoadCatalogue(copy.Catalogue().string(), records);
        // One break may cause several problems, so the expected words only have to appear
        // somewhere among them.
        EXPECT_NE(Joined(problems).find(c.expected), std::string::npos) << Joined(problems);
    }
}

TEST(Catalogue, TooFewCharactersAndAMissingFileAreReported) {
    test::FixtureCopy copy;
    std::filesystem::remove(copy.Catalogue() / "achievements.json");
    // Removing one of the ten characters leaves 9, just below the minimum. Together with the
    // missing file this shows that the loader goes on after its first problem.
    copy.EraseLine("characters.json", R"("id": "c5")");
    GameRecords records;
    std::string problems = Joined(LoadCatalogue(copy.Catalogue().string(), records));
    EXPECT_NE(problems.find("catalogue/achievements.json: cannot read the file"), std::string::npos) << problems;
    EXPECT_NE(problems.find("catalogue/characters.json: m_Characters: 9 entries, the game needs at least 10"),
              std::string::npos)
        << problems;
    // The rest still loaded.
    EXPECT_EQ(records.m_Contents.m_Levels.size(), 30u);
}

TEST(AnimationCurve, HermiteKeysEaseAndHoldTheEnds) {
    AnimationCurve ease = AnimationCurve::EaseInOut();
    struct Case {
        float t, expected;
    };
    // Between the keys the curve follows 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 = 0.15625.
    // Times before the first key or after the last, such as -1 and 2, give the end values 0 and 1.
    for (Case c : {Case{-1, 0}, Case{0, 0}, Case{0.5f, 0.5f}, Case{0.25f, 0.15625f}, Case{1, 1}, Case{2, 1}})
        EXPECT_NEAR(ease.Evaluate(c.t), c.expected, 1e-5f) << c.t;
    // Tangents of slope 1 at both ends give a straight line.
    AnimationCurve line;
    // The keys lie 2 apart, so the tangents must be scaled by that span. Without the scaling, the
    // value at 0.7 would be about 0.632 and not 0.7.
    line.m_Keys = {CurveKey{0, 0, 1, 1}, CurveKey{2, 2, 1, 1}};
    EXPECT_NEAR(line.Evaluate(0.7f), 0.7f, 1e-5f);
    // A curve without keys gives 0 and must not read a first key.
    EXPECT_EQ(AnimationCurve{}.Evaluate(0.3f), 0);
}

}  // namespace
}  // namespace tv
