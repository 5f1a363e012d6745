/*
 * Checks how ExchangingJsons turns game records into small JSON texts and applies such texts back
 * to the records. The fixture's component works on the shared `records`, so the tests set fields
 * there, call one conversion and read either the text or the changed fields. The cases cover exact
 * text and member order, arrays shorter or longer than the list they fill, absent members and
 * malformed input, and the avatar picture that follows an update of the avatar parts.
 */
#include <gtest/gtest.h>

#include "data/HubHooks.h"
#include "BackendTestSupport.h"
#include "backend/ExchangingJsons.h"

namespace tv::test {
namespace {

class ExchangingJsonsTest : public BackendFixture {
protected:
    void SetUp() override {
        BackendFixture::SetUp();
        jsons = scene->CreateObject("Db")->AddComponent<ExchangingJsons>();
        Step();
    }
    Contents& contents() { return records->m_Contents; }
    ExchangingJsons* jsons = nullptr;
};

TEST_F(ExchangingJsonsTest, TextsHaveTheMembersInOrderAndOneElementPerCatalogueEntry) {
    auto& c = contents();
    ASSERT_GE(c.m_Characters.size(), 3u);
    c.m_Characters[0].m_Unlocked = true;
    c.m_Characters[1].m_Unlocked = false;
    c.m_Characters[2].m_ItemLevel = 4;
    std::string unlocks = ExchangingJsons::CreateUnlocksJson(c.m_Characters);
    // Searching backwards from position 0 can match only at position 0, so this is a prefix test.
    EXPECT_EQ(unlocks.rfind("{\"m_Unlocks\":[true,false,", 0), 0u) << unlocks;
    // Commas plus one equals the element count because the text has a single member and booleans
    // hold no commas.
    EXPECT_EQ(std::count(unlocks.begin(), unlocks.end(), ',') + 1, long(c.m_Characters.size()));
    EXPECT_NE(ExchangingJsons::CreateUpgradesJson(c.m_Characters).find("\"m_Levels\":[0,0,4"), std::string::npos);

    records->m_DataStorage.m_CharactersNumber = {4, 1, 7};
    records->m_PlayerData.m_PlayerAvatarParts = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    c.m_Achievements[0].Counter = 3;
    c.m_Achievements[1].m_Achieved = true;
    jsons->UpdateJsons();
    EXPECT_EQ(jsons->m_CharacterSkinsNumJson, R"({"CharacterSkinsNum":[4,1,7]})");
    EXPECT_EQ(jsons->m_PlayerAvatarPartsJson, R"({"m_PlayerAvatarParts":[1,2,3,4,5,6,7,8,9,10]})");
    const auto& a = jsons->m_PlayerAchievementsJson;
    // Comparing positions fixes the member order: counters, then rewards taken, then achieved
    // flags.
    EXPECT_LT(a.find("m_AchievementCounter\":[3,"), a.find("m_AchievementGotReward"));
    EXPECT_LT(a.find("m_AchievementGotReward"), a.find("m_AchievementAchieved\":[false,true"));
}

TEST_F(ExchangingJsonsTest, ApplyingTouchesOnlyTheEntriesTheArrayHolds) {
    auto& chars = contents().m_Characters;
    ASSERT_GE(chars.size(), 8u);
    for (auto& ch : chars) ch.m_Unlocked = false;
    // Entry 5 lies beyond the two-element array and is the lone unlocked one, so a reset of the
    // rest of the list would show.
    chars[5].m_Unlocked = true;
    jsons->UpdatePlayersUnlocks(R"({"m_Unlocks":[true,true]})");
    EXPECT_TRUE(chars[0].m_Unlocked);
    EXPECT_TRUE(chars[1].m_Unlocked);
    EXPECT_FALSE(chars[2].m_Unlocked);
    EXPECT_TRUE(chars[5].m_Unlocked) << "entries beyond the array keep their values";

    // Longer than the list: the extra elements are ignored.
    std::string levels = "{\"m_Levels\":[";
    // The levels count up from 1 to five past the list size. With 8 characters the text holds 1 to
    // 13 and the last character must end at level 8.
    for (size_t i = 0; i < chars.size() + 5; ++i) levels += (i ? "," : "") + std::to_string(i + 1);
    ExchangingJsons::UpdateItemsUpgrades(chars, levels + "]}");
    EXPECT_EQ(chars.back().m_ItemLevel, int(chars.size()));

    jsons->InsertCharactersSkinNums(R"({"CharacterSkinsNum":[4,1,7]})");
    EXPECT_EQ(records->m_DataStorage.m_CharactersNumber, (std::vector<int>{4, 1, 7}));
    // An empty array leaves the stored numbers in place; it doesn't clear the list.
    jsons->InsertCharactersSkinNums(R"({"CharacterSkinsNum":[]})");
    EXPECT_EQ(records->m_DataStorage.m_CharactersNumber, (std::vector<int>{4, 1, 7}));
}

TEST_F(ExchangingJsonsTest, MissingMembersChangeNothingAndBadTextsAreErrors) {
    auto& chars = contents().m_Characters;
    chars[0].m_Unlocked = true;
    records->m_DataStorage.m_CharactersNumber = {0, 2, 3};
    LogCapture log;
    jsons->UpdatePlayersUnlocks("{}");
    jsons->InsertCharactersSkinNums(R"({"other":[1]})");
    jsons->UpdateAchievements("{}");
    EXPECT_TRUE(chars[0].m_Unlocked);
    EXPECT_EQ(records->m_DataStorage.m_CharactersNumber, (std::vector<int>{0, 2, 3}));
    EXPECT_TRUE(log.Has("DataBase_CharacterSkinsNum == null"));
    // The empty text of a record never uploaded is the record as made: nothing to apply.
    EXPECT_NO_THROW(jsons->UpdatePlayersUnlocks(""));
    EXPECT_NO_THROW(jsons->InsertCharactersSkinNums(""));
    EXPECT_NO_THROW(jsons->UpdateAchievements(""));
    EXPECT_NO_THROW(ExchangingJsons::UpdateItemsUpgrades(chars, ""));
    EXPECT_TRUE(chars[0].m_Unlocked);
    EXPECT_EQ(records->m_DataStorage.m_CharactersNumber, (std::vector<int>{0, 2, 3}));

    // Each text breaks a different rule: blank but not empty, no JSON at all, an array at the
    // root, numbers in place of booleans, and a boolean in place of the array.
    for (const char* bad : {" ", "not json", "[1,2]", R"({"m_Unlocks":[1,0]})", R"({"m_Unlocks":true})"})
        EXPECT_THROW(jsons->UpdatePlayersUnlocks(bad), JsonError) << bad;
    EXPECT_THROW(jsons->UpdateAchievements(R"({"m_AchievementCounter":["x"]})"), JsonError);
    EXPECT_TRUE(chars[0].m_Unlocked);
}

TEST_F(ExchangingJsonsTest, AvatarPartsNeedTenAndThePictureFollowsThePictureNumber) {
    auto& player = records->m_PlayerData;
    ASSERT_GE(contents().m_PlayerAvatars.size(), 4u);
    player.m_PlayerAvatarParts = std::vector<int>(10, 0);
    player.m_PlayerImageNum = 3;
    // Nine parts are one too few, so the whole array is refused and the ten zeros stay. The
    // picture is still refreshed from picture number 3.
    jsons->UpdatingAvatarData(R"({"m_PlayerAvatarParts":[1,2,3,4,5,6,7,8,9]})");
    EXPECT_EQ(player.m_PlayerAvatarParts, std::vector<int>(10, 0));
    EXPECT_EQ(player.m_PlayerAvatarSprite, contents().m_PlayerAvatars[3]) << "a stock picture comes at once";

    std::vector<int> built;
    // The hook captures the local `built` by reference, so it has to be cleared before this test
    // returns.
    HubHooks::Current().generateAvatar = [&](const std::vector<int>& parts) { built = parts; };
    HubHooks::Current().generatedAvatar = [] { return SpriteRef{"built.png"}; };
    // Picture number -1 selects the picture built from the parts instead of one from the
    // catalogue.
    player.m_PlayerImageNum = -1;
    jsons->UpdatingAvatarData(R"({"m_PlayerAvatarParts":[1,2,3,4,5,6,7,8,9,10,11,12]})");
    // Ten is a minimum and not an exact length: twelve parts are stored and passed to the
    // generator uncut.
    EXPECT_EQ(player.m_PlayerAvatarParts.size(), 12u);
    EXPECT_EQ(built, player.m_PlayerAvatarParts);
    EXPECT_NE(player.m_PlayerAvatarSprite.name, "built.png");
    // The built picture arrives late. It is absent after 0.4 s and present after 0.6 s in total,
    // so a change of the delay has to stay between those two.
    StepSeconds(0.4f);
    EXPECT_NE(player.m_PlayerAvatarSprite.name, "built.png");
    StepSeconds(0.2f);
    EXPECT_EQ(player.m_PlayerAvatarSprite.name, "built.png");

    // An account that never uploaded its parts keeps the local ones.
    jsons->UpdatingAvatarData("");
    EXPECT_EQ(player.m_PlayerAvatarParts.size(), 12u);
    HubHooks::Current().generateAvatar = {};
    HubHooks::Current().generatedAvatar = {};
}

}  // namespace
}  // namespace tv::test
