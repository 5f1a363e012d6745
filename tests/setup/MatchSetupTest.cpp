#include <gtest/gtest.h>

#include <filesystem>

#include "../meta/MetaTestSupport.h"
#include "data/CatalogueLoader.h"
#include "data/DataStorage.h"
#include "data/GameRecords.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Graphics.h"
#include <unistd.h>
#include <cmath>
#include <set>
#include "core/Assets.h"
#include "data/NumberText.h"
#include "platform/Templates.h"
#include "soccer/setup/Cups.h"
#include "soccer/setup/MatchLook.h"
#include "soccer/setup/MatchSetup.h"
#include "soccer/setup/StadiumUI.h"
#include "ui/UIMessage.h"

namespace tv::test {
namespace {

class SetupTest : public MetaFixture {
protected:
    void SetUp() override {
        MetaFixture::SetUp();
        AddManagerAndClock();
    }
    // Steps one frame before handing out the component, so callers see the screen after its first
    // update. The result is null when no screen came up, which is why callers assert on it before
    // they use it.
    StadiumUI* OpenShop() {
        GameObject* g = UISystem::ShowUI("StadiumUI");
        Step();
        return g ? g->GetComponent<StadiumUI>() : nullptr;
    }
    // The newest box of that name, with its type.
    template <class Box>
    Box* OpenBox(const char* name) {
        // Later matches overwrite earlier ones, so with two boxes of the same name the one further
        // along the stack wins. Null stack entries are skipped, and the result stays null when no
        // entry bears the name.
        Box* last = nullptr;
        for (GameObject* g : UISystem::m_Main->m_UIStack)
            if (g && g->name == name) last = g->GetComponent<Box>();
        return last;
    }
    // A missing object counts as not shown, so false covers both a hidden object and an absent
    // one.
    static bool Shown(GameObject* root, const char* name) {
        GameObject* g = root ? root->Find(name) : nullptr;
        return g && g->activeSelf();
    }
    static std::string TextOf(GameObject* root, const char* name) {
        UIText* t = UISystem::FindText(root, name);
        // The marker differs from an empty text, so a failed comparison tells a missing text
        // object from one that is there but blank.
        return t ? t->text() : std::string("<none>");
    }
};

// The coin price against the balance: only a price above the coins refuses, and a bought
// stadium unlocks the stadium, never the character of the same number.
TEST_F(SetupTest, StadiumPriceAgainstCoins) {
    struct Case {
        int coins;
        bool bought;
    } cases[] = {{900, true}, {899, false}, {5000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        Stadium& stadium = R().m_Contents.m_Stadiums.at(1);
        stadium.m_Unlocked = false;
        stadium.m_PriceInCoin = 900;
        bool characterBefore = R().m_Contents.m_Characters.at(1).m_Unlocked;
        S().Coin = c.coins;
        S().m_StadiumNum = 0;
        StadiumUI* shop = OpenShop();
        ASSERT_NE(shop, nullptr);
        shop->SelectField(1, 0);
        Step();
        auto* box = OpenBox<UIMessage_A>("UIMessage_A");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->m_MessageType, c.bought ? 5 : 0);
        if (c.bought) {
            EXPECT_EQ(TextOf(&box->gameObject(), "CoinCount"), "۹۰۰");
            box->BtnClick("yes");
        } else {
            box->BtnClick("no");
        }
        Step(2);
        EXPECT_EQ(stadium.m_Unlocked, c.bought);
        EXPECT_EQ(S().Coin, c.bought ? c.coins - 900 : c.coins);
        EXPECT_EQ(S().m_StadiumNum, c.bought ? 1 : 0);
        EXPECT_EQ(R().m_Contents.m_Characters.at(1).m_Unlocked, characterBefore);
        UISystem::RemoveUI("StadiumUI");
        UISystem::RemoveUI("UIMessage_A");
        UISystem::RemoveUI("UpgradeRewardUI");
        Step();
    }
}

TEST_F(SetupTest, BuyingAWeatherRebuildsTheWeatherList) {
    Weather& rain = R().m_Contents.m_Weathers.at(1);
    rain.m_Unlocked = false;
    // The balance equals the price exactly, so the purchase must go through and leave 0 gems.
    S().Gem = rain.m_PriceInGem;
    StadiumUI* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    // Item type 2 is the weather list. After the purchase m_ItemTypeNum must still be 2, which
    // shows that the rebuild stays on the list the person was looking at.
    shop->UpdateListButtons(2);
    Step();
    ASSERT_EQ(shop->m_Buttons.size(), R().m_Contents.m_Weathers.size());
    // The serial is kept as a plain number, so it can be compared after the purchase without
    // touching the old button, which may be gone by then. An address would prove less, since a new
    // object can land where a freed one was.
    uint64_t before = shop->m_Buttons[1]->Serial();
    EXPECT_TRUE(Shown(shop->m_Buttons[1], "img-lock"));
    EXPECT_TRUE(Shown(shop->m_Buttons[1], "img-priceback-gem"));
    shop->SelectWeather(1, 2);
    Step();
    auto* box = OpenBox<UIMessage_A>("UIMessage_A");
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->m_MessageType, 5);
    EXPECT_TRUE(Shown(&box->gameObject(), "GemAmountObj"));
    box->BtnClick("yes");
    Step(2);
    EXPECT_TRUE(rain.m_Unlocked);
    EXPECT_EQ(S().Gem, 0);
    EXPECT_EQ(S().m_WeatherNum, 1);
    EXPECT_EQ(shop->m_ItemTypeNum, 2);
    ASSERT_EQ(shop->m_Buttons.size(), R().m_Contents.m_Weathers.size());
    EXPECT_NE(shop->m_Buttons[1]->Serial(), before);  // a new list, not the old buttons
    EXPECT_FALSE(Shown(shop->m_Buttons[1], "img-lock"));
    EXPECT_TRUE(Shown(shop->m_Buttons[1], "img-check"));
    // The check mark belongs to the chosen entry alone, so it must be absent from weather 0 once
    // weather 1 is chosen.
    EXPECT_FALSE(Shown(shop->m_Buttons[0], "img-check"));
}

TEST_F(SetupTest, AnEntryWithoutPriceShowsALockAndConfirmsAtZero) {
    Stadium& free = R().m_Contents.m_Stadiums.at(2);
    free.m_Unlocked = false;
    free.m_PriceInCoin = 0;
    free.m_PriceInGem = 0;
    S().Coin = 0;
    StadiumUI* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    GameObject* button = shop->m_Buttons.at(2);
    EXPECT_TRUE(Shown(button, "img-lock"));
    EXPECT_FALSE(Shown(button, "img-priceback-coin"));
    EXPECT_FALSE(Shown(button, "img-priceback-gem"));
    shop->SelectField(2, 0);
    Step();
    auto* box = OpenBox<UIMessage_A>("UIMessage_A");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_MessageType, 5);
    EXPECT_EQ(TextOf(&box->gameObject(), "CoinCount"), "۰");
    box->BtnClick("yes");
    Step(2);
    EXPECT_TRUE(free.m_Unlocked);
    EXPECT_EQ(S().Coin, 0);
}

// The first arrow turns until 50 degrees are left; the second starts two seconds later and
// comes to rest at its result.
TEST_F(SetupTest, SecondArrowStartsTwoSecondsAfterTheFirstSlows) {
    GameObject* g = UISystem::ShowUI("MatchSettingsUI");
    ASSERT_NE(g, nullptr);
    float opened = Time::time;
    auto* draw = g->GetComponent<MatchSettingsUI>();
    // A negative m_SecondStartedAt means the second arrow has not started. The loop gives up after
    // 1200 frames, so a draw that never gets that far fails in the checks below and does not hang
    // the run.
    for (int i = 0; i < 60 * 20 && draw->m_SecondStartedAt < 0; ++i) Step();
    ASSERT_GT(draw->m_FirstSlowedAt, 0);
    // 2 s wait, then 1440 degrees decaying at 0.6 per second down to 50: about 5.6 s.
    EXPECT_NEAR(draw->m_FirstSlowedAt - opened, 2 + std::log(1440.0f / 50) / 0.6f, 0.1f);
    // Both moments are noticed on frame boundaries, so the gap can be off by a frame. The
    // tolerance of one and a half frames allows for that and no more.
    EXPECT_NEAR(draw->m_SecondStartedAt - draw->m_FirstSlowedAt, 2.0f, 1.5f * kFrame);
    float firstAngle = draw->m_ArrowBase1->localRotation;
    StepSeconds(20);
    EXPECT_FLOAT_EQ(draw->m_ArrowBase1->localRotation, firstAngle);  // the first stopped where it was
    // The resting angle encodes the draw: 0 degrees for m_SelectBall 1 and 180 for any other
    // value. The arrow has to agree with the result within one degree.
    float rest = draw->m_SelectBall == 1 ? 0.0f : 180.0f;
    EXPECT_NEAR(draw->m_ArrowBase2->localRotation, rest, 1.0f);
}

// The set-up screen plays single player: with powers in stock the match starts at once; with
// none the video offer comes first and refusing it starts the match.
TEST_F(SetupTest, StartButtonByPowerStock) {
    for (int held : {1, 0}) {
        SCOPED_TRACE(held);
        // An empty set-up is registered under the match scene's name, so starting the match
        // changes the active scene without building a real field.
        SceneManager::RegisterSetup("Soccer_Scene_1", [](Scene&) {});
        // The previous round ended in the match scene. Each round therefore loads an empty scene
        // again and adds a manager and clock to it.
        scene = &SceneManager::LoadNow("test-empty");
        AddManagerAndClock();
        // The mode starts as None, so finding Singleplayer after the screen has opened proves that
        // the screen set it.
        R().m_GameplayData.m_GameMode = GameModes::None;
        R().m_GameplayData.m_MatchMode = MatchModes::Friendly;
        S().PowerCounts.assign(5, 0);
        S().PowerCounts[1] = held;
        GameObject* g = UISystem::ShowUI(OfflineMatchUI::kScreen);
        ASSERT_NE(g, nullptr);
        Step();
        EXPECT_EQ(R().m_GameplayData.m_GameMode, GameModes::Singleplayer);
        g->GetComponent<OfflineMatchUI>()->BtnStartMatch();
        // Only the round without powers gets the offer, a type 6 box. Answering "no" must lead to
        // the same scene and modes as the round that had a power in stock.
        if (!held) {
            Step();
            auto* offer = OpenBox<UIMessage_B>("UIMessage_B");
            ASSERT_NE(offer, nullptr);
            EXPECT_EQ(offer->m_MessageType, 6);
            offer->BtnClick("no");
        }
        Step(2);
        EXPECT_EQ(SceneManager::ActiveName(), "Soccer_Scene_1");
        EXPECT_EQ(R().m_GameplayData.m_GameMode, GameModes::Singleplayer);
        EXPECT_EQ(R().m_GameplayData.m_MatchMode, MatchModes::Friendly);
    }
}

// Each cup's card says what holds it back now: the level until the player reaches it, the
// price until it is bought, and that it is open after.
TEST_F(SetupTest, CupCardsSayWhetherTheyAreOpen) {
    const CupContent& content = CupContent::Get();
    ASSERT_EQ(content.m_Cups.size(), 4u);
    ASSERT_EQ(content.m_Cups[1].m_UnlockLevel, 3);
    ASSERT_GT(content.m_Cups[2].m_PriceInCoin, 0);
    const std::string open = content.m_TxtCaptionOpen;
    const std::string level3 = "از سطح ۳";
    const std::string price = NumberText::Number(content.m_Cups[2].m_PriceInCoin) + " سکه";
    struct Case {
        int level;
        bool bought;
        std::string cards[3];
    } cases[] = {
        {1, false, {open, level3, price}},
        {3, false, {open, open, price}},
        {4, true, {open, open, open}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.level);
        R().m_PlayerData.m_PlayerLevel = k.level;
        CupStore::Progress(2).m_Bought = k.bought;
        R().m_GameplayData.m_MatchMode = MatchModes::Friendly;
        GameObject* g = UISystem::ShowUI(OfflineMatchUI::kScreen);
        ASSERT_NE(g, nullptr);
        Step();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(TextOf(g, ("text-cup-lock-" + std::to_string(i)).c_str()), k.cards[i]) << "cup " << i;
        UISystem::RemoveUI(g);
        Step();
    }
    CupStore::Progress(2).m_Bought = false;
}

// A season of the village cup (four teams) whose computer fixtures the home side wins 1:0:
// the person wins 2:0, draws 1:1 and loses 0:1.
class CupTest : public ::testing::Test {
protected:
    // The process id keeps test runs at the same time out of each other's folder. Leftovers of an
    // earlier run with the same id are deleted first, and Forget drops progress held in memory by
    // a previous test, so a test starts from nothing saved and nothing cached.
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("tarvona-cup-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ASSERT_TRUE(Prefs::Open(dir.string()));
        CupStore::Forget();
    }
    void TearDown() override {
        Prefs::Close();
        CupStore::Forget();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

TEST_F(CupTest, TableAfterAWinADrawAndALossSurvivesARestart) {
    ASSERT_FALSE(CupContent::Get().m_Cups.empty());
    const CupData& cup = CupContent::Get().m_Cups[0];
    ASSERT_EQ(cup.m_Teams.size(), 4u);
    FixtureSimulator homeWins = [](uint64_t, const CupTeam&, const CupTeam&) { return std::pair{1, 0}; };
    CupProgress& p = CupStore::Progress(0);
    p.NewSeason(cup);
    // Round by round the opponents are teams 3, 1 and 2.
    const int opponents[] = {3, 1, 2};
    const std::pair<int, int> mine[] = {{2, 0}, {1, 1}, {0, 1}};
    for (int r = 0; r < 3; ++r) {
        // The opponent is asked for before the match is recorded, because recording it moves the
        // season on to the next round.
        EXPECT_EQ(CupRules::Opponent(cup, p), opponents[r]);
        ASSERT_TRUE(CupRules::RecordMatch(cup, p, mine[r].first, mine[r].second, homeWins));
    }
    EXPECT_TRUE(p.Finished(cup));
    // A match after the last round is refused. The check that follows also proves that the refused
    // 5:0 left no trace in the table.
    EXPECT_FALSE(CupRules::RecordMatch(cup, p, 5, 0, homeWins));  // the season is over

    auto check = [&](const CupProgress& q) {
        // Team 0 is the person. Team 2 beat the person 1:0 and won both its other fixtures 1:0,
        // hence 9 points and goals 3:0. Teams 0 and 1 both have 4 points; team 0 comes first with
        // goals 3:2 (+1) against 2:2 (0).
        struct Row {
            int team, points, won, drawn, lost, gf, ga;
        } rows[] = {{2, 9, 3, 0, 0, 3, 0}, {0, 4, 1, 1, 1, 3, 2}, {1, 4, 1, 1, 1, 2, 2}, {3, 0, 0, 0, 3, 0, 4}};
        auto order = CupRules::TableOrder(cup, q);
        ASSERT_EQ(order.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            const Row& want = rows[i];
            EXPECT_EQ(order[i], want.team);
            const CupStanding& s = q.m_Table[size_t(want.team)];
            EXPECT_EQ(s.Points(), want.points);
            EXPECT_EQ(s.m_Won, want.won);
            EXPECT_EQ(s.m_Drawn, want.drawn);
            EXPECT_EQ(s.m_Lost, want.lost);
            EXPECT_EQ(s.m_GoalsFor, want.gf);
            EXPECT_EQ(s.m_GoalsAgainst, want.ga);
        }
        EXPECT_EQ(CupRules::PlayerPlace(cup, q), 2);
        EXPECT_EQ(q.m_Round, 3);
    };
    check(p);
    CupStore::Save(0, nullptr);

    Prefs::Close();  // the app is gone
    // Without this the second check would read the progress still held in memory. It asks the
    // store for the progress again and does not go through p, which belongs to the time before the
    // restart.
    CupStore::Forget();
    ASSERT_TRUE(Prefs::Open(dir.string()));
    check(CupStore::Progress(0));
}

// A round's computer fixtures are simulated once: a second call keeps the first results.
TEST_F(CupTest, PendingFixturesAreSimulatedOnce) {
    const CupData& cup = CupContent::Get().m_Cups[1];
    CupProgress& p = CupStore::Progress(1);
    p.NewSeason(cup);
    int calls = 0;
    FixtureSimulator count = [&](uint64_t, const CupTeam&, const CupTeam&) {
        ++calls;
        // The home goals grow with each call: 1, 2, 3 and so on. A fixture simulated again would
        // get a different score, and the goal total below would give it away.
        return std::pair{calls, 0};
    };
    CupRules::SimulatePending(cup, p, count);
    CupRules::SimulatePending(cup, p, count);
    // Half the teams give the fixtures of a round, and the person's own one is not simulated.
    // Eight teams, for example, make four fixtures and three calls.
    EXPECT_EQ(calls, int(cup.m_Teams.size() / 2) - 1);
    ASSERT_TRUE(CupRules::RecordMatch(cup, p, 0, 0, count));
    EXPECT_EQ(calls, int(cup.m_Teams.size() / 2) - 1);
    int goals = 0;
    for (const CupStanding& s : p.m_Table) goals += s.m_GoalsFor;
    // The simulated goals add up to 1 + 2 + ... + calls, so three calls give 6. The person's 0:0
    // adds nothing, and the away sides score nothing.
    EXPECT_EQ(goals, calls * (calls + 1) / 2);
}

}  // namespace
}  // namespace tv::test

namespace tv::test {
namespace {

// The reward of a finished season goes once, by the person's place.
TEST_F(CupTest, FinishedSeasonPaysItsRewardOnce) {
    const CupData& cup = CupContent::Get().m_Cups[0];
    // The other teams only draw among themselves. Three wins by 3:0 therefore put the person
    // first, while three losses by 0:3 put the person last, where no reward is paid.
    FixtureSimulator draws = [](uint64_t, const CupTeam&, const CupTeam&) { return std::pair{0, 0}; };
    struct Case {
        int scored, conceded, coins, gems;
    } cases[] = {{3, 0, cup.m_RewardCoin, cup.m_RewardGem}, {0, 3, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scored);
        CupProgress p;
        p.NewSeason(cup);
        DataStorage storage;
        EXPECT_EQ(CupRules::TakeReward(cup, p, storage), 0);  // not before the end
        for (int r = 0; r < cup.Rounds(); ++r) ASSERT_TRUE(CupRules::RecordMatch(cup, p, c.scored, c.conceded, draws));
        EXPECT_EQ(CupRules::TakeReward(cup, p, storage), c.coins);
        EXPECT_EQ(storage.Coin, c.coins);
        EXPECT_EQ(storage.Gem, c.gems);
        EXPECT_EQ(CupRules::TakeReward(cup, p, storage), 0);
        EXPECT_EQ(storage.Coin, c.coins);
        p.m_FinishedAt = 1000;
        // The next season falls due exactly m_NewSeasonHours after the finish, and one second
        // earlier it does not. With 24 hours and a finish at 1000 that is 87400, not 87399. The
        // finish time is set by hand, so the real clock plays no part.
        EXPECT_FALSE(CupRules::NewSeasonDue(cup, p, 1000 + int64_t(cup.m_NewSeasonHours) * 3600 - 1));
        EXPECT_TRUE(CupRules::NewSeasonDue(cup, p, 1000 + int64_t(cup.m_NewSeasonHours) * 3600));
    }
}

}  // namespace
}  // namespace tv::test

namespace tv::test {
namespace {

// The shipped cups: one per cup match mode, each with its screen, an even number of teams
// and pictures that exist.
TEST(CupContentTest, ShippedCupsAreComplete) {
    EXPECT_TRUE(CupContent::Reload().empty());
    const auto& cups = CupContent::Get().m_Cups;
    ASSERT_EQ(cups.size(), 4u);
    Templates::Clear();
    // The templates are a shared registry: it is cleared before loading so that only the shipped
    // ones count, and cleared again at the end so that they don't leak into other tests.
    Templates::LoadFolder(Assets::Path("templates"));
    for (size_t i = 0; i < cups.size(); ++i) {
        SCOPED_TRACE(cups[i].m_ScreenName);
        // The order of the cups is tied to the order of the match modes: cup i must carry the mode
        // i places after OfflineCup, and CupOfMode has to lead back to i.
        EXPECT_EQ(cups[i].m_MatchMode, int(MatchModes::OfflineCup) + int(i));
        EXPECT_EQ(CupContent::Get().CupOfMode(MatchModes(cups[i].m_MatchMode)), int(i));
        EXPECT_TRUE(Templates::Has(cups[i].m_ScreenName));
        EXPECT_TRUE(Assets::Exists("art/" + cups[i].m_Trophy.name));
        EXPECT_GE(cups[i].m_Teams.size(), 4u);
        for (const CupTeam& t : cups[i].m_Teams) {
            EXPECT_TRUE(Assets::Exists("art/" + t.m_Icon.name)) << t.m_Icon.name;
            EXPECT_TRUE(t.m_Squad.empty() || t.m_Squad.size() == 3);
        }
        // Each team meets every other once over the season.
        std::set<std::pair<int, int>> met;
        int teams = int(cups[i].m_Teams.size());
        // Each pair is stored with the smaller number first, so 0 against 3 and 3 against 0 count
        // as the same meeting and the second insert would fail. No repeats together with the full
        // count, 6 for four teams, means that no pairing is left out.
        for (int r = 0; r < cups[i].Rounds(); ++r)
            for (const CupFixture& f : CupRules::RoundFixtures(teams, r))
                EXPECT_TRUE(met.insert({std::min(f.m_Home, f.m_Away), std::max(f.m_Home, f.m_Away)}).second);
        EXPECT_EQ(int(met.size()), teams * (teams - 1) / 2);
    }
    Templates::Clear();
}

}  // namespace
}  // namespace tv::test

namespace tv::test {
namespace {

// Stadiums and weathers keep their own unlock flags and the choice: a bought stadium 1 is
// "Stadium_Unlock_1", never character 1's flag, and both come back after a restart.
TEST_F(CupTest, StadiumAndWeatherFlagsHaveTheirOwnKeys) {
    {
        // These records live only inside the block, so the second half of the test can get its
        // flags from nowhere but the preferences.
        GameRecords r;
        ASSERT_TRUE(LoadCatalogue(Assets::Path("catalogue"), r).empty());
        r.m_DataStorage.LoadData();
        // Character 1 has to start without an owner, otherwise the later checks could not show
        // that buying stadium 1 left its flag alone.
        ASSERT_FALSE(r.m_Contents.m_Characters.at(1).IsOwned());
        r.m_Contents.m_Stadiums.at(1).m_Unlocked = true;
        r.m_Contents.m_Weathers.at(2).m_Unlocked = true;
        r.m_DataStorage.m_StadiumNum = 1;
        r.m_DataStorage.m_WeatherNum = 2;
        r.m_DataStorage.SaveData();
    }
    // The default of -1 tells a missing key from a stored 0, so the expected zeros below prove
    // that locked entries are written too.
    EXPECT_EQ(Prefs::GetInt("Stadium_Unlock_1", -1), 1);
    EXPECT_EQ(Prefs::GetInt("Weather_Unlock_2", -1), 1);
    EXPECT_EQ(Prefs::GetInt("Stadium_Unlock_2", -1), 0);
    EXPECT_EQ(Prefs::GetInt("Char_Unlock_1", -1), 0);
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(dir.string()));
    GameRecords r;
    ASSERT_TRUE(LoadCatalogue(Assets::Path("catalogue"), r).empty());
    // The catalogue is loaded first because the saved unlock flags are laid over its entries.
    r.m_DataStorage.LoadData();
    EXPECT_TRUE(r.m_Contents.m_Stadiums.at(1).m_Unlocked);
    EXPECT_FALSE(r.m_Contents.m_Stadiums.at(2).m_Unlocked);
    EXPECT_TRUE(r.m_Contents.m_Weathers.at(2).m_Unlocked);
    EXPECT_FALSE(r.m_Contents.m_Characters.at(1).IsOwned());
    EXPECT_EQ(r.m_DataStorage.m_StadiumNum, 1);
    EXPECT_EQ(r.m_DataStorage.m_WeatherNum, 2);
    // A stored choice outside the lists falls back to the first entry.
    Prefs::SetInt("m_StadiumNum", 99);
    r.m_DataStorage.LoadData();
    EXPECT_EQ(r.m_DataStorage.m_StadiumNum, 0);
}

}  // namespace
}  // namespace tv::test

namespace tv::test {
namespace {

// Each stadium dresses the match field with its own stands and pitch and each weather lays
// its own light and particles over it; the particles fall in game time only.
TEST_F(SetupTest, ChosenStadiumAndWeatherDressTheMatch) {
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        // Stadium and weather are chosen before the scene is loaded, since the field is dressed
        // while the match scene starts up.
        S().m_StadiumNum = n;
        S().m_WeatherNum = n;
        scene = &SceneManager::LoadNow("Soccer_Scene_1");
        Step(2);
        GameObject* field = nullptr;
        for (GameObject* g : scene->Roots())
            if (g->name == "field") field = g;
        ASSERT_NE(field, nullptr);
        EXPECT_NE(field->Find("field-art-" + std::to_string(n)), nullptr);
        EXPECT_EQ(field->Find("field-art"), nullptr);  // the default art went
        auto look = scene->FindComponents<MatchStadiumDresser>(true);
        ASSERT_EQ(look.size(), 1u);
        GameObject* weather = look[0]->gameObject().Find("weather-" + std::to_string(n));
        ASSERT_NE(weather, nullptr);
        auto particles = weather->GetComponentsInChildren<WeatherParticles>(true);
        EXPECT_EQ(particles.empty(), n == 0);  // sunshine has clouds behind the hub only
        for (WeatherParticles* p : particles) {
            ASSERT_GT(p->Count(), 0u);
            GameObject* flake = p->gameObject().Find("flake-0");
            ASSERT_NE(flake, nullptr);
            Vec3 before = flake->localPosition;
            // With the time scale at 0 the height must not change at all in 30 frames, hence the
            // exact comparison. The scale is global, so it goes back to 1 before the next
            // particles are checked.
            Time::timeScale = 0;
            Step(30);
            EXPECT_EQ(flake->localPosition.y, before.y);
            Time::timeScale = 1;
            Step(3);
            EXPECT_NE(flake->localPosition.y, before.y);
        }
    }
}

}  // namespace
}  // namespace tv::test
