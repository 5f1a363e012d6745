/*
 * Checks that progress, balances and identity survive being saved and loaded, and that odd or
 * extreme stored values load as usable ones. Tests on the Progress fixture change the preferences
 * or the records, save or load, and compare the other side. Restart reopens the stores and builds
 * new records, so nothing held in memory carries over. Fresh replaces the records along with their
 * small catalogue, so references into the old ones end there. The other tests need no open store:
 * they work on single records or on the network probe.
 */
#include <gtest/gtest.h>

#include <climits>

#include <map>

#include "DataTestSupport.h"
#include "data/Counters.h"
#include "data/DataStorageLoader.h"
#include "data/GameRecords.h"
#include "platform/RecordIO.h"
#include "platform/Scene.h"
#include "platform/Time.h"

namespace tv {
namespace {

// A small catalogue made in code: what the progress store reads and writes does not
// depend on any content file.
void FillCatalogue(Contents& c) {
    // Only character 0, skin 1 and weapon 0 are unlocked at the start. The tests build their keys
    // on these indexes and on the list sizes, so a change here has to be followed there.
    for (int i = 0; i < 3; ++i) {
        Character& ch = c.m_Characters.emplace_back();
        ch.id = "c" + std::to_string(i);
        ch.m_Abilities.resize(3);
        ch.m_UnlockedAtStart = i == 0;
    }
    for (int i = 0; i < 3; ++i) c.m_CharacterSkins.emplace_back().m_UnlockedAtStart = i == 1;
    for (int i = 0; i < 2; ++i) c.m_CharacterWeapons.emplace_back().m_UnlockedAtStart = i == 0;
    c.m_Achievements.resize(2);
}

class Progress : public test::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        Fresh();
    }
    void TearDown() override {
        m_Records.reset();
        StoreFixture::TearDown();
    }
    // The records as a new run creates them, before loading.
    GameRecords& Fresh() {
        // The old set is gone before the new one is made, so two sets never exist at once. The
        // loader component finds the records without being handed them.
        m_Records.reset();
        m_Records = std::make_unique<GameRecords>();
        FillCatalogue(m_Records->m_Contents);
        return *m_Records;
    }
    // A restart: new records that read what the store holds.
    GameRecords& Restart() {
        // The order matters: the stores are reopened so that loading reads what was kept, and the
        // catalogue is filled before LoadData, which writes ownership and achievements into its
        // entries.
        Reopen();
        Fresh();
        Storage().LoadData();
        m_Records->m_PlayerData.LoadData();
        return *m_Records;
    }
    DataStorage& Storage() { return m_Records->m_DataStorage; }
    Contents& Catalogue() { return m_Records->m_Contents; }
    std::string ProgressJson() {
        return RecordIO::Write([&](FieldVisitor& v) { Storage().ReflectProgress(v); });
    }
    static std::map<std::string, std::string> Snapshot() {
        std::map<std::string, std::string> out;
        // The type of a key is not known here, so each is read both as a number and as a text. The
        // fallbacks are values that no test stores, which keeps them apart from a real 0 or an
        // empty text.
        for (auto& key : Prefs::Keys()) out[key] = std::to_string(Prefs::GetInt(key, -12345)) + "|" + Prefs::GetString(key, "?");
        return out;
    }
    std::unique_ptr<GameRecords> m_Records;
};

TEST_F(Progress, FreshInstallReadsTheDefaults) {
    EXPECT_EQ(Storage().m_RewardWheelCount, 1);  // a new record, before loading
    Storage().LoadData();
    EXPECT_EQ(Storage().Coin, 0);
    EXPECT_EQ(Storage().Gem, 0);
    // The default squad is not fitted to the catalogue: 3 stands here although this one has only
    // characters 0 to 2.
    EXPECT_EQ(Storage().m_CharactersNumber, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(Storage().m_LastLevelNum, 0);
    // A new record starts at 1, but loading from an empty store gives 0.
    EXPECT_EQ(Storage().m_RewardWheelCount, 0);
    EXPECT_EQ(Storage().PowerCounts, std::vector<int>(5, 0));
    EXPECT_FALSE(Catalogue().m_Characters[1].IsOwned());
    EXPECT_FALSE(Catalogue().m_Characters[1].m_Abilities[2].m_Unlocked);

    PlayerData& player = m_Records->m_PlayerData;
    player.LoadData();
    EXPECT_EQ(player.m_PlayerName, "Player");
    EXPECT_EQ(player.m_PlayerPassword, "");
    EXPECT_EQ(player.m_UserID, 0);
    EXPECT_EQ(player.m_PlayerAvatarParts, std::vector<int>(10, 0));
}

// Items authored as owned from the first run stay owned whatever their key holds, and are
// written back as owned.
TEST_F(Progress, UnlockedAtStartIsOwnedAndSavedAsOwned) {
    const char* keys[] = {"Char_Unlock_0", "CharSkin_Unlock_1", "CharWeapon_Unlock_0"};
    // A stored 0 has to lose against the catalogue's own mark for these three.
    for (const char* key : keys) Prefs::SetInt(key, 0);
    // Character 2 is not unlocked at the start, so its key alone decides.
    Prefs::SetInt("Char_Unlock_2", 1);
    Storage().LoadData();
    EXPECT_TRUE(Catalogue().m_Characters[0].m_Unlocked);
    EXPECT_TRUE(Catalogue().m_CharacterSkins[1].m_Unlocked);
    EXPECT_TRUE(Catalogue().m_CharacterWeapons[0].m_Unlocked);
    EXPECT_TRUE(Catalogue().m_Characters[2].m_Unlocked);
    EXPECT_FALSE(Catalogue().m_Characters[1].m_Unlocked);

    Catalogue().m_Characters[0].m_Unlocked = false;  // even when something cleared it in memory
    Storage().SaveData();
    // Saving goes by the mark as well, so character 0 is written as 1 although its flag was
    // cleared just before.
    for (const char* key : keys) EXPECT_EQ(Prefs::GetInt(key, -1), 1) << key;
    EXPECT_EQ(Prefs::GetInt("Char_Unlock_1", -1), 0);
}

TEST_F(Progress, NegativeBalancesAreSavedAsZero) {
    Storage().LoadData();
    Storage().Coin = -5;
    Storage().Gem = -2;
    Storage().SaveData();
    // The save corrects the record too and not only what is stored, so memory and store agree
    // afterwards.
    EXPECT_EQ(Storage().Coin, 0);
    EXPECT_EQ(Storage().Gem, 0);
    EXPECT_EQ(Prefs::GetInt("Coin", -1), 0);
    EXPECT_EQ(Prefs::GetInt("Gem", -1), 0);
}

// Bools are written as 1 or 0; anything else read back is false.
TEST_F(Progress, OnlyOneReadsAsTrue) {
    struct Case {
        const char* key;
        std::function<bool(GameRecords&)> flag;
    };
    // The numbers in a key need not follow the order of the indexes: CharAbility_3_1 belongs to
    // ability 2 of character 1, so the ability comes first and counts from one.
    const Case cases[] = {
        {"MuteMusic", [](GameRecords& r) { return r.m_DataStorage.MuteMusic; }},
        {"m_NotFirstTimeInGame", [](GameRecords& r) { return r.m_DataStorage.m_NotFirstTimeInGame; }},
        {"Chest_3", [](GameRecords& r) { return bool(r.m_DataStorage.m_Chests[3]); }},
        {"CharAbility_3_1", [](GameRecords& r) { return r.m_Contents.m_Characters[1].m_Abilities[2].m_Unlocked; }},
        {"Char_Unlock_1", [](GameRecords& r) { return r.m_Contents.m_Characters[1].m_Unlocked; }},
        {"m_AchievementsAchieved1", [](GameRecords& r) { return r.m_Contents.m_Achievements[1].m_Achieved; }},
        {"m_AchievementsGotReward0", [](GameRecords& r) { return r.m_Contents.m_Achievements[0].m_GotReward; }},
    };
    for (const Case& c : cases) {
        for (int stored : {2, -1, 1}) {
            Prefs::SetInt(c.key, stored);
            // New records on every pass, so a flag set by an earlier value cannot linger.
            Fresh().m_DataStorage.LoadData();
            // 2 and -1 would convert to true in C++, so a plain conversion to bool would fail
            // here.
            EXPECT_EQ(c.flag(*m_Records), stored == 1) << c.key << " = " << stored;
        }
    }
}

TEST_F(Progress, EverythingSurvivesARestart) {
    Storage().LoadData();
    DataStorage& s = Storage();
    // A value equal to its default would come back right even if it were never saved, so a field
    // added here needs one that differs.
    s.Coin = 1200;
    s.Gem = 35;
    s.m_PlayerXP = 900;
    s.m_CharactersNumber = {2, 1, 0};
    s.m_LastLevelNum = 7;
    s.m_WinCount = 4;
    s.PowerCounts = {1, 2, 3, 4, 5};
    s.m_Chests[2] = true;
    s.m_RewardWheelCount = 2;
    s.m_RandomReward = 3;
    s.VideoCountSeen = 2;
    s.m_PowersVideoCountSeen = 1;
    s.m_DayNumInGame = 6;
    s.MuteMusic = true;
    s.m_MusicVolume = 30;
    s.m_SoundVolume = 70;
    s.m_GotDailyReward = true;
    Character& ch = Catalogue().m_Characters[2];
    ch.m_Unlocked = true;
    ch.m_SkinNum = 1;
    ch.m_WeaponNum = 1;
    ch.m_ItemLevel = 4;
    ch.m_Abilities[2].m_Unlocked = true;
    Catalogue().m_CharacterSkins[2].m_Unlocked = true;
    Catalogue().m_Achievements[1].Counter = 7;
    Catalogue().m_Achievements[1].m_Achieved = true;
    s.SaveData();
    // The whole progress is compared as text, which also catches a lost field that is not checked
    // by name below.
    std::string before = ProgressJson();

    Restart();
    EXPECT_EQ(ProgressJson(), before);
    EXPECT_EQ(Storage().Coin, 1200);
    EXPECT_EQ(Catalogue().m_Characters[2].m_ItemLevel, 4);
}

TEST_F(Progress, SavingTwiceWritesTheSameValues) {
    Storage().LoadData();
    Storage().Coin = 40;
    Catalogue().m_Achievements[0].AddCount();
    Storage().SaveData();
    auto first = Snapshot();
    Storage().SaveData();
    EXPECT_EQ(Snapshot(), first);
    // Saving from newly loaded records has to give the same store again, so a load may not alter
    // anything that a save writes.
    Restart().m_DataStorage.SaveData();
    EXPECT_EQ(Snapshot(), first);
}

TEST_F(Progress, ASquadOfAnotherLengthIsNotSaved) {
    Storage().LoadData();
    Storage().m_CharactersNumber = {2, 0, 1};
    Storage().SaveData();
    // Lengths 0, 2 and 4 are tried against the three places of a squad.
    for (std::vector<int> bad : {std::vector<int>{}, std::vector<int>{1, 2}, std::vector<int>{1, 2, 3, 4}}) {
        Storage().m_CharactersNumber = bad;
        Storage().SaveData();
    }
    // The bad squads are skipped as a whole. Had {1, 2} been written over {2, 0, 1} place by
    // place, the result would be {1, 2, 1}.
    EXPECT_EQ(Restart().m_DataStorage.m_CharactersNumber, (std::vector<int>{2, 0, 1}));
}

// The plausibility check: a raise above the authored cap in one save is reverted; trusted
// sources accept the new balances first; a cap of 0 means no check.
TEST_F(Progress, ImplausibleBalanceRaisesAreReverted) {
    // Stored before LoadData, which takes 100 and 10 as the balances that the next save measures
    // raises from.
    Prefs::SetInt("Coin", 100);
    Prefs::SetInt("Gem", 10);
    Storage().m_MaxCoinRaisePerSave = 1000;
    Storage().m_MaxGemRaisePerSave = 50;
    Storage().LoadData();

    Storage().Coin += 1000;  // at the cap: fine
    Storage().Gem += 51;     // over it
    // Coin goes from 100 to 1100, a raise of exactly 1000, and is kept. Gem goes from 10 to 61, a
    // raise of 51 against a cap of 50, and falls back to 10. Each balance is judged by itself.
    Storage().SaveData();
    EXPECT_EQ(Storage().Coin, 1100);
    EXPECT_EQ(Storage().Gem, 10);
    EXPECT_EQ(Prefs::GetInt("Gem"), 10);

    // The balance returns to 1100, the last one saved. It is neither trimmed to the cap, which
    // would give 2100, nor taken back to the 100 that was loaded.
    Storage().Coin = 999999;
    Storage().SaveData();
    EXPECT_EQ(Prefs::GetInt("Coin"), 1100);

    Storage().Coin = 999999;  // an account restored from the database
    // From here raises are measured from 999999, so the save that follows finds nothing to revert.
    Storage().AcceptBalances();
    Storage().SaveData();
    EXPECT_EQ(Prefs::GetInt("Coin"), 999999);

    Storage().Coin = 5;  // spending is never limited
    Storage().SaveData();
    EXPECT_EQ(Prefs::GetInt("Coin"), 5);

    Storage().m_MaxCoinRaisePerSave = 0;
    Storage().Coin = 2000000;
    Storage().SaveData();
    EXPECT_EQ(Prefs::GetInt("Coin"), 2000000);
}

TEST_F(Progress, IdentityKeepsThePasswordOutOfThePreferences) {
    PlayerData& p = m_Records->m_PlayerData;
    p.m_PlayerName = "Sara";
    p.m_PlayerEmail = "sara@example.com";
    p.m_PlayerPassword = "hunter22";
    p.m_UserID = 77;
    p.m_AndroidID = "device-1";
    p.m_PlayerLevel = 5;
    // -1 is a valid picture number here and has to come back as it is, not clamped to 0.
    p.m_PlayerImageNum = -1;
    p.m_PlayerAvatarParts[9] = 3;
    p.SaveData();

    EXPECT_FALSE(Prefs::HasKey("m_PlayerPassword"));
    // Looks at the value of every key, so a password stored under another name would be found too.
    for (auto& key : Prefs::Keys()) EXPECT_EQ(Prefs::GetString(key).find("hunter22"), std::string::npos) << key;
    EXPECT_EQ(CredentialStore::Get("m_PlayerPassword").value_or(""), "hunter22");
    // The written form of the record leaves the password out as well, not only the preferences.
    EXPECT_EQ(RecordIO::Write(p).find("hunter22"), std::string::npos);

    PlayerData& back = Restart().m_PlayerData;
    EXPECT_EQ(back.m_PlayerName, "Sara");
    EXPECT_EQ(back.m_PlayerPassword, "hunter22");
    EXPECT_EQ(back.m_UserID, 77);
    EXPECT_EQ(back.m_PlayerImageNum, -1);
    EXPECT_EQ(back.m_PlayerAvatarParts[9], 3);

    back.m_PlayerPassword.clear();  // signed out
    // Saving an empty password removes the credential, so Get finds no entry at all rather than an
    // empty text.
    back.SaveData();
    EXPECT_FALSE(CredentialStore::Get("m_PlayerPassword").has_value());
}

TEST_F(Progress, LoaderComponentReadsBothRecordsWhenItsSceneStarts) {
    Prefs::SetInt("Coin", 321);
    Prefs::SetString("m_PlayerName", "Reza");
    Scene scene("test");
    auto* loader = scene.CreateObject("loader")->AddComponent<DataStorageLoader>();
    // After this step the component already points at the storage but has loaded nothing: Coin is
    // still 0 until the component starts in the next frame.
    scene.EndStep();
    EXPECT_EQ(loader->m_DataStorage, &Storage());
    EXPECT_EQ(Storage().Coin, 0);
    // The next frame is run by hand: the count goes up, then the frame begins, updates and ends.
    Time::frameCount++;
    scene.BeginFrame();
    scene.Update();
    scene.EndStep();
    EXPECT_EQ(Storage().Coin, 321);
    EXPECT_EQ(m_Records->m_PlayerData.m_PlayerName, "Reza");
}

// Grants and counters near the top of int stop there and are saved so, never negative.
TEST_F(Progress, GrantsAndCountersNearTheTopStopThereThroughASave) {
    Storage().LoadData();
    // INT_MAX is 2147483647, so this is 47 below it and a grant of 100 goes past the top. The gems
    // with 1 to spare and the XP with 5 do the same, where plain int addition would overflow.
    Storage().Coin = 2147483600;
    Storage().Gem = INT_MAX - 1;
    Storage().m_PlayerXP = INT_MAX - 5;
    Storage().m_WinCount = INT_MAX;
    AchievementData& a = Catalogue().m_Achievements[0];
    a.Counter = INT_MAX;
    // The target is at the top too, so AddCount has to leave the counter where it is and not step
    // past it.
    a.CounterMax = INT_MAX;
    RewardData coins, gems;
    coins.m_Type = "coin";
    coins.m_Count = 100;
    gems.m_Type = "gem";
    gems.m_Count = 5;
    coins.GrantTo(Storage());
    gems.GrantTo(Storage());
    Grant(Storage().m_PlayerXP, 10);
    Grant(Storage().m_WinCount, 1);
    a.AddCount();
    Storage().SaveData();
    // This destroys the records that `a` refers to, so `a` must not be used any more; the table
    // below fetches the counter from the new ones.
    Restart();
    struct Case {
        const char* what;
        int value;
    } cases[] = {{"Coin", Storage().Coin},
                 {"Gem", Storage().Gem},
                 {"m_PlayerXP", Storage().m_PlayerXP},
                 {"m_WinCount", Storage().m_WinCount},
                 {"achievement counter", Catalogue().m_Achievements[0].Counter}};
    for (const Case& c : cases) EXPECT_EQ(c.value, INT_MAX) << c.what;
}

// Indexes into the catalogue that it lacks are replaced by their defaults when loaded.
TEST_F(Progress, OutOfCatalogueIndexesLoadAsTheirDefaults) {
    // A bad squad entry gets the default of its own slot: 57 in slot 1 becomes 2, and -1 in slot 0
    // becomes 0.
    struct Case {
        const char* key;
        int stored;
        // Names the member to compare; null means that the squad entry at `slot` is compared
        // instead.
        int DataStorage::*field;
        int slot;  // for the squad
        int expected;
    } cases[] = {
        {"CharactersNumber1", 57, nullptr, 1, 2},
        {"CharactersNumber0", -1, nullptr, 0, 0},
        {"CharactersNumber2", 1, nullptr, 2, 1},  // inside: kept
        {"m_LastLevelNum", 9999, &DataStorage::m_LastLevelNum, 0, 0},
        {"m_LastLevelNum", 4, &DataStorage::m_LastLevelNum, 0, 4},  // every level won: kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + std::string(" = ") + std::to_string(c.stored));
        // Everything is wiped first, so a key stored by one case cannot reach the next.
        Prefs::DeleteAll();
        Prefs::SetInt(c.key, c.stored);
        Prefs::Save();
        Reopen();
        Fresh();
        // Has to come after Fresh, which makes a new catalogue, and before the load, which checks
        // against it. With 4 levels the number may run from 0 to 4 inclusive, while 9999 falls
        // back to 0.
        Catalogue().m_Levels.resize(4);
        Storage().LoadData();
        int loaded = c.field ? Storage().*c.field : Storage().m_CharactersNumber[size_t(c.slot)];
        EXPECT_EQ(loaded, c.expected);
    }
}

TEST(Achievement, AddCountClampsAndKeepsTheRewardState) {
    struct Case {
        const char* what;
        int counter, counterMax;
        bool achieved, gotReward;
        int adds;
        int expectCounter;
        bool expectAchieved, expectGotReward;
    };
    // Reaching the target clears an old gotReward: counter 2 of 3 with the flag set becomes 3,
    // achieved and not collected. Adds after that change neither flag, and a counter of 8 over a
    // target of 3 comes down to 3.
    const Case cases[] = {
        {"one step", 0, 3, false, false, 1, 1, false, false},
        {"reaching the target waits for collection", 2, 3, false, true, 1, 3, true, false},
        {"past the target stops at the target", 0, 3, false, false, 10, 3, true, false},
        {"a counter already past the target", 8, 3, false, false, 1, 3, true, false},
        {"achieved and collected stays collected", 3, 3, true, true, 5, 3, true, true},
        {"achieved and waiting stays waiting", 3, 3, true, false, 2, 3, true, false},
    };
    for (const Case& c : cases) {
        AchievementData a;
        a.Counter = c.counter;
        a.CounterMax = c.counterMax;
        a.m_Achieved = c.achieved;
        a.m_GotReward = c.gotReward;
        for (int i = 0; i < c.adds; ++i) a.AddCount();
        EXPECT_EQ(a.Counter, c.expectCounter) << c.what;
        EXPECT_EQ(a.m_Achieved, c.expectAchieved) << c.what;
        EXPECT_EQ(a.m_GotReward, c.expectGotReward) << c.what;
    }
}

TEST(Reward, OnlyCoinAndGemGrantAnything) {
    struct Case {
        const char* type;
        bool granted;
        int coin, gem;
    };
    // The type is matched with its case, so "Coin" grants nothing. GrantTo reports false for the
    // types it does not know and leaves both balances alone.
    for (Case c : {Case{"coin", true, 25, 0}, Case{"gem", true, 0, 25}, Case{"xp", false, 0, 0}, Case{"Coin", false, 0, 0},
                   Case{"", false, 0, 0}}) {
        // New storage on each pass, so every case starts from zero balances.
        DataStorage storage;
        RewardData reward;
        reward.m_Type = c.type;
        reward.m_Count = 25;
        EXPECT_EQ(reward.GrantTo(storage), c.granted) << c.type;
        EXPECT_EQ(storage.Coin, c.coin) << c.type;
        EXPECT_EQ(storage.Gem, c.gem) << c.type;
    }
}

TEST(Reachability, CheckInternetAsksTheProbe) {
    for (bool reachable : {true, false}) {
        Reachability::SetProbe([reachable] { return reachable; });
        EXPECT_EQ(DataStorage::CheckInternet(), reachable);
    }
    // An empty probe brings the built-in check back. Its answer depends on the machine, so the
    // expected value is asked from the same source and not written down.
    Reachability::SetProbe({});
    EXPECT_EQ(DataStorage::CheckInternet(), Reachability::AnyInterfaceUp());
}

// Volumes out of range in the store (an older build, a hand edit) read back clamped;
// absent ones are full.
TEST_F(Progress, VolumesReadBackWithinTheirRange) {
    struct Case { int stored; int read; };
    // Both ends are tried along with values beyond them: -5 reads as 0 and 250 as 100, while 0 and
    // 100 themselves stay.
    for (Case c : {Case{-5, 0}, Case{0, 0}, Case{40, 40}, Case{100, 100}, Case{250, 100}}) {
        Prefs::SetInt("m_MusicVolume", c.stored);
        Prefs::SetInt("m_SoundVolume", c.stored);
        Fresh().m_DataStorage.LoadData();
        EXPECT_EQ(Storage().m_MusicVolume, c.read) << c.stored;
        EXPECT_EQ(Storage().m_SoundVolume, c.read) << c.stored;
    }
    // With the keys gone the volumes load as full and not as 0, unlike the balances.
    Prefs::DeleteAll();
    Fresh().m_DataStorage.LoadData();
    EXPECT_EQ(Storage().m_MusicVolume, DataStorage::kMaxVolume);
    EXPECT_EQ(Storage().m_SoundVolume, DataStorage::kMaxVolume);
}

}  // namespace
}  // namespace tv
