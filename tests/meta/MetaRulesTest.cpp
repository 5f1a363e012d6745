/*
 * Exercises the meta game's rules: upgrades, purchases, squad slots, wheel prizes, level rewards,
 * experience, timers and countdown text. Each stateful test writes balances and flags straight
 * into the data behind R() and S(), calls a rule, then reads the same data back. Purchase tests
 * also steer saving through failSaves and count attempts in saves. Tests that look up timers call
 * AddManagerAndClock first, then move on with Step or Advance.
 */
#include <gtest/gtest.h>

#include "MetaTestSupport.h"
#include "data/NumberText.h"
#include "meta/Levels.h"
#include "meta/MetaContent.h"
#include "meta/MetaRules.h"
#include "meta/Rewards.h"

namespace tv::test {
namespace {

using MetaRules::PurchaseResult;

class MetaRulesTest : public MetaFixture {};

// Levels 0 to 3 cost 5, 10, 15, 20 gems; the step to the top level advances achievement 7,
// and the top level cannot be bought again.
TEST_F(MetaRulesTest, UpgradePricesAndTopLevelAchievement) {
    Character& c = R().m_Contents.m_Characters[0];
    AchievementData& top = R().m_Contents.m_Achievements[7];
    // With a maximum of 1, a single advance completes the achievement, so the loop can pin the
    // exact upgrade that triggers it.
    top.CounterMax = 1;
    // Exactly the sum of the four prices, 5 + 10 + 15 + 20, so the balance must end at 0.
    S().Gem = 50;
    const int prices[] = {5, 10, 15, 20};
    for (int level = 0; level < 4; ++level) {
        EXPECT_EQ(MetaRules::UpgradePrice(level), prices[level]);
        int before = S().Gem;
        ASSERT_EQ(MetaRules::UpgradeCharacter(S(), R().m_Contents, c), PurchaseResult::Done);
        EXPECT_EQ(before - S().Gem, prices[level]);
        EXPECT_EQ(c.m_ItemLevel, level + 1);
        EXPECT_EQ(top.m_Achieved, level == 3) << "after level " << level + 1;
    }
    EXPECT_EQ(S().Gem, 0);
    // Refilled so that the refusal below cannot come from a short balance: the top level itself
    // answers NotEnough and takes no gems.
    S().Gem = 100;
    EXPECT_EQ(MetaRules::UpgradeCharacter(S(), R().m_Contents, c), PurchaseResult::NotEnough);
    EXPECT_EQ(S().Gem, 100);
    EXPECT_EQ(c.m_ItemLevel, 4);
}

// The reported level counts from 1, so item level 2 reads as 3. Two levels add 20 health, 8 damage
// and 20 defence to the base values, which stay in the character's own fields.
TEST_F(MetaRulesTest, StatsOfALevelTwoCharacter) {
    Character c;
    c.m_Health = 100;
    c.m_Damage = 20;
    c.m_Defence = 30;
    c.m_ItemLevel = 2;
    MetaRules::Stats s = MetaRules::CharacterStats(c);
    EXPECT_EQ(s.level, 3);
    EXPECT_EQ(s.health, 120);
    EXPECT_EQ(s.damage, 28);
    EXPECT_EQ(s.defence, 50);
}

// A character already on another slot changes places with this slot's, skin and weapon too;
// a slot showing a character not owned first gets its saved one back.
TEST_F(MetaRulesTest, ChoosingACharacterOnAnotherSlotSwapsSkinsAndWeapons) {
    auto& chars = R().m_Contents.m_Characters;
    for (int n : {0, 2, 3}) chars[size_t(n)].m_Unlocked = true;
    chars[5].m_Unlocked = false;
    MetaRules::SquadSlots slots;
    slots.characters = {0, 2, 3};
    slots.skins = {1, 0, 2};
    slots.weapons = {0, 1, 3};
    // Character 3 sits on slot 2, so slots 0 and 2 trade entries in all three lists while slot 1
    // keeps its own. The result names the slots whose contents changed, here 0 and 2. The last
    // argument is the saved squad.
    auto rebuilt = MetaRules::SelectForSlot(slots, 0, 3, R().m_Contents, {0, 2, 3});
    EXPECT_EQ(slots.characters, (std::vector<int>{3, 2, 0}));
    EXPECT_EQ(slots.skins, (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(slots.weapons, (std::vector<int>{3, 1, 0}));
    EXPECT_EQ(rebuilt, (std::vector<int>{0, 2}));

    // Slot 0 first goes back from 5 to its saved character 0, giving {0, 2, 3}; choosing 2 then
    // swaps slots 0 and 1. Without the first step, the locked character 5 would move onto slot 1.
    slots.characters = {5, 2, 3};  // slot 0 shows a character still for sale
    MetaRules::SelectForSlot(slots, 0, 2, R().m_Contents, {0, 2, 3});
    EXPECT_EQ(slots.characters, (std::vector<int>{2, 0, 3}));
}

TEST_F(MetaRulesTest, WheelPrizeByRotation) {
    struct Case {
        float rotation;
        int prize;
    } cases[] = {{725, 0}, {359, 7}, {0, 0}, {44.9f, 0}, {45, 1}, {360, 0}, {-1, 7}, {3 * 360 + 200, 4}};
    // Eight sectors of 45 degrees, each including its lower edge, with whole turns dropped first:
    // 1280 leaves 200, which lies in sector 4 (180 to 225). Negative angles wrap too, so -1 counts
    // as 359 and gives 7.
    for (const Case& c : cases) EXPECT_EQ(MetaRules::WheelPrize(c.rotation), c.prize) << c.rotation;
}

TEST_F(MetaRulesTest, LevelRewards) {
    struct Case {
        int level, coins, gems;
    } cases[] = {{1, 10, 0}, {2, 10, 0}, {3, 0, 1}, {4, 10, 0}, {5, 10, 0}, {6, 0, 1},
                 {20, 20, 0}, {21, 0, 2}, {40, 30, 0}, {42, 0, 3}};
    // Levels divisible by 3 pay gems and the others pay coins, never both. The amounts grow with
    // level: 10 coins at level 5, 20 at 20 and 30 at 40; 1 gem at 6, 2 at 21 and 3 at 42.
    for (const Case& c : cases) {
        MetaRules::LevelReward r = MetaRules::LevelUpReward(c.level);
        EXPECT_EQ(r.coins, c.coins) << "level " << c.level;
        EXPECT_EQ(r.gems, c.gems) << "level " << c.level;
    }
}

// One level per grant; the rest is levelled up silently when the bar's keeper next starts.
TEST_F(MetaRulesTest, AGrantAcrossTwoLevelsRaisesOneAndTheRestNextStart) {
    PlayerData& p = R().m_PlayerData;
    p.m_PlayerLevel = 0;
    S().m_PlayerXP = 0;
    S().Coin = 0;
    XPBarAdd::EarnXP(230);  // 100 for level 1, 120 for level 2, 10 over
    EXPECT_EQ(p.m_PlayerLevel, 1);
    // The remaining 130 already exceeds the 120 needed for level 2, yet it stays banked because
    // one grant raises one level.
    EXPECT_EQ(S().m_PlayerXP, 130);
    EXPECT_EQ(S().Coin, 10);
    EXPECT_GE(saves, 1);

    // Starting the component settles the backlog: 130 - 120 leaves 10 at level 2.
    scene->CreateObject("XP")->AddComponent<XPBarAdd>();
    Step(2);
    EXPECT_EQ(p.m_PlayerLevel, 2);
    EXPECT_EQ(S().m_PlayerXP, 10);
    EXPECT_EQ(S().Coin, 10) << "the silent level pays nothing";
}

// A power costs 1500 coins: 1499 buys nothing, 1500 buys one and leaves 0.
TEST_F(MetaRulesTest, PowerPrice) {
    for (int coins : {1499, 1500}) {
        S().Coin = coins;
        S().PowerCounts.assign(5, 0);
        // The second callback must exactly reverse the first, since Purchase relies on it to take
        // the goods back when saving fails.
        auto result = MetaRules::Purchase(S(), MetaRules::Currency::Coin, 1500, [&] { S().PowerCounts[0] += 1; },
                                          [&] { S().PowerCounts[0] -= 1; });
        EXPECT_EQ(result == PurchaseResult::Done, coins == 1500);
        EXPECT_EQ(S().Coin, coins == 1500 ? 0 : 1499);
        EXPECT_EQ(S().PowerCounts[0], coins == 1500 ? 1 : 0);
    }
}

// A save that fails undoes the whole purchase; a short balance touches nothing.
TEST_F(MetaRulesTest, PurchasesAreAtomicEvenWhenTheSaveFails) {
    Character& c = R().m_Contents.m_Characters[5];
    c.m_Unlocked = false;
    S().Coin = c.m_PriceInCoin;
    failSaves = true;
    auto unlock = [&] { c.m_Unlocked = true; };
    auto relock = [&] { c.m_Unlocked = false; };
    EXPECT_EQ(MetaRules::Purchase(S(), MetaRules::Currency::Coin, c.m_PriceInCoin, unlock, relock), PurchaseResult::SaveFailed);
    EXPECT_EQ(S().Coin, c.m_PriceInCoin);
    EXPECT_FALSE(c.m_Unlocked);
    // The counter includes failed attempts, which is why the refused purchase below must leave it
    // at 1.
    EXPECT_EQ(saves, 1);

    failSaves = false;
    S().Coin = c.m_PriceInCoin - 1;
    EXPECT_EQ(MetaRules::Purchase(S(), MetaRules::Currency::Coin, c.m_PriceInCoin, unlock, relock), PurchaseResult::NotEnough);
    EXPECT_EQ(S().Coin, c.m_PriceInCoin - 1);
    EXPECT_FALSE(c.m_Unlocked);
    EXPECT_EQ(saves, 1) << "a refused purchase does not save";

    // The step from 3 to 4 costs all 20 gems and would advance achievement 7, so a failed save has
    // to restore the level, the gems and the achievement's counter together.
    Character& hero = R().m_Contents.m_Characters[0];
    hero.m_ItemLevel = 3;
    S().Gem = 20;
    failSaves = true;
    EXPECT_EQ(MetaRules::UpgradeCharacter(S(), R().m_Contents, hero), PurchaseResult::SaveFailed);
    EXPECT_EQ(hero.m_ItemLevel, 3);
    EXPECT_EQ(S().Gem, 20);
    EXPECT_FALSE(R().m_Contents.m_Achievements[7].m_Achieved);
    EXPECT_EQ(R().m_Contents.m_Achievements[7].Counter, 0);
}

// Four free-coin videos pay 200 coins, then the offer waits for its timer; when the timer
// ends the counter is 0 again.
TEST_F(MetaRulesTest, FourFreeCoinVideosThenTheCountdown) {
    AddManagerAndClock();
    S().Coin = 0;
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(MetaRules::FreeCoinVideoAvailable(S())) << "video " << i + 1;
        MetaRules::GrantFreeCoinVideo(S(), 50);
    }
    EXPECT_EQ(S().Coin, 200);
    EXPECT_FALSE(MetaRules::FreeCoinVideoAvailable(S()));
    TimeControlInstance* timer = MetaRules::TimerNamed(MetaRules::kFreeCoinTimerTitle);
    ASSERT_NE(timer, nullptr);
    // The title and the index must lead to the same timer object, because either may be used to
    // find it.
    EXPECT_EQ(timer, MetaRules::TimerAt(MetaRules::kFreeCoinTimer));
    Step(2);
    EXPECT_FALSE(timer->m_ReachedEnd);
    EXPECT_FALSE(MetaRules::RefreshFreeCoinAllowance(S()));
    EXPECT_EQ(MetaRules::CountdownText(*timer),
              MetaRules::CountdownText(std::chrono::hours(int(timer->m_HoursCount))))
        << "a period just begun shows all of its hours";

    // One hour past the full period puts the clock clearly beyond the end. The refresh then
    // returns true and clears the count of videos seen, which reopens the offer.
    Advance(std::chrono::hours(int(timer->m_HoursCount) + 1));
    EXPECT_TRUE(MetaRules::RefreshFreeCoinAllowance(S()));
    EXPECT_EQ(S().VideoCountSeen, 0);
    EXPECT_TRUE(MetaRules::FreeCoinVideoAvailable(S()));
}

// The time left reads as whole hours and minutes that add up: rounded up to the minute, the
// minutes carried into the hours, never below zero.
TEST_F(MetaRulesTest, CountdownCarriesMinutesIntoHours) {
    using std::chrono::seconds;
    // The expected text puts the minutes before the hours, each number following its own label
    // from the content.
    const MetaContent& c = MetaContent::Get();
    struct Case {
        long long left;
        int hours, minutes;
    } cases[] = {
        {6 * 3600, 6, 0}, {6 * 3600 - 1, 6, 0}, {5 * 3600 + 59 * 60 + 1, 6, 0}, {5 * 3600 + 59 * 60, 5, 59},
        {3600, 1, 0},     {3599, 1, 0},         {59 * 60, 0, 59},               {61, 0, 2},
        {1, 0, 1},        {0, 0, 0},            {-90, 0, 0},
    };
    // For example, 5 h 59 min 1 s rounds up to 360 minutes and reads 6 hours 0 minutes, not 5
    // hours 60; 61 s reads 2 minutes, and -90 s is held at 0.
    for (const Case& k : cases)
        EXPECT_EQ(MetaRules::CountdownText(seconds(k.left)),
                  c.m_TxtMinutes + NumberText::Number(k.minutes) + c.m_TxtHoursAnd + NumberText::Number(k.hours))
            << k.left << " s left";
}

// The power videos restart the timer the powers screen reads, not the daily calendar's.
TEST_F(MetaRulesTest, PowerVideosLeaveTheDailyTimerAlone) {
    AddManagerAndClock();
    TimeControlInstance* daily = MetaRules::TimerAt(MetaRules::kDailyRewardTimer);
    TimeControlInstance* powers = MetaRules::TimerNamed(MetaRules::kPowersTimerTitle);
    ASSERT_TRUE(daily && powers);
    // If both lookups gave one timer, the checks below would contradict each other.
    ASSERT_NE(daily, powers);
    // Taken before the videos are counted, so that a restart of the daily timer would show as a
    // changed start time.
    DateTime dailyStart = daily->m_StartTime;
    for (int i = 0; i < 3; ++i) MetaRules::CountPowerVideo(S());
    Step(2);
    EXPECT_EQ(daily->m_StartTime, dailyStart);
    EXPECT_FALSE(powers->m_ReachedEnd);
    EXPECT_TRUE(daily->m_ReachedEnd);
}

TEST_F(MetaRulesTest, PrizesOfOtherTypesGrantNothing) {
    S().Coin = 0;
    S().Gem = 0;
    EXPECT_TRUE(MetaRules::GrantPrize(S(), "coin", 30));
    EXPECT_TRUE(MetaRules::GrantPrize(S(), "gem", 2));
    EXPECT_FALSE(MetaRules::GrantPrize(S(), "nothing", 5));
    // A real prize type can be refused too: the return value tells whether coins or gems were
    // paid, and the balances below confirm that the refused calls added nothing.
    EXPECT_FALSE(MetaRules::GrantPrize(S(), "power", 5));
    EXPECT_EQ(S().Coin, 30);
    EXPECT_EQ(S().Gem, 2);
}

}  // namespace
}  // namespace tv::test
