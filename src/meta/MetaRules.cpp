/*
 * Changes balances, counters, levels and squad slots in memory and writes the progress record
 * through Save, which a test can redirect. Purchase is the shared path for spending:
 * UpgradeCharacter supplies its own grant and undo steps to it. Timer lookups ask the scene's
 * clock first and fall back on the authored records, and the video allowances are built on those
 * lookups. Several functions change the record without saving it, so their caller has to call
 * Save.
 */
#include "meta/MetaRules.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/Log.h"
#include "data/Counters.h"
#include "data/GameRecords.h"
#include "data/NumberText.h"
#include "meta/MetaContent.h"
#include "platform/prefs/Prefs.h"

namespace tv::MetaRules {

namespace {
Saver g_Saver;

constexpr int kAchievementThirdAbility [[maybe_unused]] = 4;
// Index into the achievement list, checked against the list's size before use.
constexpr int kAchievementTopLevel = 7;

// Timers of a scene without a clock: the authored record, which saves under its title.
TimeControlInstance* AuthoredAt(int position) {
    auto* r = GameRecords::Current();
    if (!r || position < 0 || size_t(position) >= r->m_TimeInstances.size()) return nullptr;
    return &r->m_TimeInstances[size_t(position)];
}
TimeControlInstance* AuthoredNamed(const std::string& title) {
    auto* r = GameRecords::Current();
    if (!r) return nullptr;
    for (auto& t : r->m_TimeInstances)
        if (t.m_Title == title) return &t;
    return nullptr;
}
}  // namespace

void SetSaver(Saver saver) { g_Saver = std::move(saver); }

// An installed saver replaces the preference store entirely, and its result is returned as it is.
bool Save(DataStorage& storage) {
    if (g_Saver) return g_Saver(storage);
    storage.SaveData();
    // SaveData flushes; a flush that failed leaves its changes pending, so asking again
    // tells whether they reached the disk.
    return Prefs::IsOpen() && Prefs::Save();
}

// ---- timers ----

TimeControlInstance* TimerAt(int position) {
    if (TimeControl::m_Main)
        if (auto* t = TimeControl::m_Main->At(size_t(std::max(0, position)))) return t;
    // Reached when there is no clock, or when the clock has no timer at that position.
    return AuthoredAt(position);
}

TimeControlInstance* TimerNamed(const std::string& title) {
    if (TimeControl::m_Main)
        if (auto* t = TimeControl::m_Main->Find(title)) return t;
    return AuthoredNamed(title);
}

bool TimerReached(int position) {
    auto* t = TimerAt(position);
    return !t || t->m_ReachedEnd;
}
bool TimerReached(const std::string& title) {
    auto* t = TimerNamed(title);
    return !t || t->m_ReachedEnd;
}
void RestartTimer(int position) {
    if (auto* t = TimerAt(position)) t->Reset();
    else Log::Infof("No reward timer at position {}", position);
}
void RestartTimer(const std::string& title) {
    if (auto* t = TimerNamed(title)) t->Reset();
    else Log::Infof("No reward timer {}", title);
}

// A negative time counts as zero. For example, 3661 seconds become (3661 + 59) / 60 = 62 minutes,
// shown as 1 hour and 2 minutes.
std::string CountdownText(std::chrono::seconds left) {
    long minutes = long((std::max<long long>(0, left.count()) + 59) / 60);
    const MetaContent& c = MetaContent::Get();
    const std::string h = NumberText::Number(minutes / 60), m = NumberText::Number(minutes % 60);
    // The Persian words are stored as drawn (right to left), so the parts go in reverse.
    if (NumberText::ShownLanguage() == Language::Persian) return c.m_TxtMinutes + m + c.m_TxtHoursAnd + h;
    return h + c.m_TxtHoursAnd + m + c.m_TxtMinutes;
}

std::string CountdownText(const TimeControlInstance& timer) {
    return CountdownText(std::chrono::duration_cast<std::chrono::seconds>(timer.Period() - timer.m_DeltaTime));
}

// ---- purchases ----

PurchaseResult Purchase(DataStorage& storage, Currency currency, int price, const std::function<void()>& grant,
                        const std::function<void()>& undo) {
    int& balance = currency == Currency::Coin ? storage.Coin : storage.Gem;
    // A negative price is refused here, so the -1 that PowerPrice gives for an unknown power can
    // never add coins. A price of 0 goes through.
    if (price < 0 || balance < price) return PurchaseResult::NotEnough;
    balance -= price;
    if (grant) grant();
    if (Save(storage)) return PurchaseResult::Done;
    Log::Error("Error: the purchase could not be saved; it is undone");
    balance += price;
    if (undo) undo();
    return PurchaseResult::SaveFailed;
}

int PowerPrice(const Contents& contents, size_t power) {
    return power < contents.m_Powers.size() ? contents.m_Powers[power].m_PriceInCoin : -1;
}

// ---- free videos ----

void GrantFreeCoinVideo(DataStorage& storage, int coins) {
    storage.VideoCountSeen += 1;
    if (storage.VideoCountSeen > MetaContent::Get().m_FreeCoinVideosBeforeWait) RestartTimer(kFreeCoinTimer);
    storage.Coin += coins;
    Save(storage);
}

bool FreeCoinVideoAvailable(const DataStorage& storage) {
    // The comparison includes the limit itself, so at a counter of 3 one more video is still
    // offered.
    return storage.VideoCountSeen <= MetaContent::Get().m_FreeCoinVideosBeforeWait;
}

bool RefreshFreeCoinAllowance(DataStorage& storage) {
    // The end of the wait is looked up by title but the restart goes by position, so both
    // constants have to refer to the same timer. Nothing is saved here.
    if (FreeCoinVideoAvailable(storage) || !TimerReached(kFreeCoinTimerTitle)) return false;
    storage.VideoCountSeen = 0;
    RestartTimer(kFreeCoinTimer);
    return true;
}

void CountPowerVideo(DataStorage& storage) {
    storage.m_PowersVideoCountSeen += 1;
    // The countdown the powers screen shows is this timer's, so this is the one to restart
    // (the daily calendar's day timer is left alone).
    if (storage.m_PowersVideoCountSeen > MetaContent::Get().m_PowerVideosBeforeWait) RestartTimer(kPowersTimerTitle);
}

// ---- squad ----

Stats CharacterStats(const Character& c) {
    int l = c.m_ItemLevel;
    return {l + 1, int(c.m_Health + 10.0f * l), int(c.m_Damage + 4.0f * l), int(c.m_Defence + 10.0f * l)};
}

// With the default base and step of 5, going from level 0 to 1 costs 5 gems and from 3 to 4 costs
// 20.
int UpgradePrice(int level) {
    const MetaContent& c = MetaContent::Get();
    return c.m_UpgradePriceBase + c.m_UpgradePriceStep * level;
}

PurchaseResult UpgradeCharacter(DataStorage& storage, Contents& contents, Character& c) {
    int top = MetaContent::Get().m_MaxCharacterLevel;
    // A character already at the top gets the same result as a lack of gems, and nothing is
    // charged.
    if (c.m_ItemLevel >= top) return PurchaseResult::NotEnough;
    int before = c.m_ItemLevel;
    AchievementData* topAchievement = size_t(kAchievementTopLevel) < contents.m_Achievements.size()
                                          ? &contents.m_Achievements[kAchievementTopLevel]
                                          : nullptr;
    // A copy of the whole entry, so undo restores whatever AddCount changed and not just a count.
    AchievementData saved = topAchievement ? *topAchievement : AchievementData{};
    return Purchase(
        storage, Currency::Gem, UpgradePrice(before),
        [&] {
            c.m_ItemLevel = before + 1;
            if (c.m_ItemLevel == top && topAchievement) topAchievement->AddCount();
        },
        [&] {
            c.m_ItemLevel = before;
            if (topAchievement) *topAchievement = saved;
        });
}

// Expects s from 0 to 2 and three entries in each slot list. With characters {0, 2, 3}, choosing 3
// for slot 0 gives {3, 2, 0} and returns {0, 2}, provided character 0 is owned.
std::vector<int> SelectForSlot(SquadSlots& slots, int s, int n, const Contents& contents,
                               const std::vector<int>& savedSquad) {
    auto owned = [&](int ch) {
        return ch >= 0 && size_t(ch) < contents.m_Characters.size() && contents.m_Characters[size_t(ch)].IsOwned();
    };
    auto chosen = [&](int ch, int& skin, int& weapon) {
        if (ch >= 0 && size_t(ch) < contents.m_Characters.size()) {
            skin = contents.m_Characters[size_t(ch)].m_SkinNum;
            weapon = contents.m_Characters[size_t(ch)].m_WeaponNum;
        }
    };
    for (int j = 0; j < 3; ++j) {
        if (j == s || slots.characters[size_t(j)] != n) continue;
        // Without this step, a character merely being previewed would move to the other slot in
        // the swap. The saved character comes back with its own skin and weapon.
        if (!owned(slots.characters[size_t(s)]) && size_t(s) < savedSquad.size()) {
            slots.characters[size_t(s)] = savedSquad[size_t(s)];
            chosen(savedSquad[size_t(s)], slots.skins[size_t(s)], slots.weapons[size_t(s)]);
        }
        std::swap(slots.characters[size_t(s)], slots.characters[size_t(j)]);
        std::swap(slots.skins[size_t(s)], slots.skins[size_t(j)]);
        std::swap(slots.weapons[size_t(s)], slots.weapons[size_t(j)]);
        return {s, j};
    }
    // Also reached when n already stands on slot s; its skin and weapon are then read again from
    // the catalogue.
    slots.characters[size_t(s)] = n;
    chosen(n, slots.skins[size_t(s)], slots.weapons[size_t(s)]);
    return {s};
}

// ---- rewards ----

int WheelPrize(float rotationDegrees) {
    float r = std::fmod(rotationDegrees, 360.0f);
    if (r < 0) r += 360.0f;
    // The clamp matters for a tiny negative angle: adding 360 can round to exactly 360, which
    // would give 8.
    return std::clamp(int(r / 45.0f), 0, 7);
}

bool GrantPrize(DataStorage& storage, const std::string& type, int count) {
    if (type == "coin") Grant(storage.Coin, count);
    else if (type == "gem") Grant(storage.Gem, count);
    else return false;
    return true;
}

bool GrantAndSave(DataStorage& storage, int& counter, int amount) {
    Grant(counter, amount);
    return Save(storage);
}

bool DailyRewardClaimed(const DataStorage& storage) {
    // A negative claimed day means no claim, even if the day number happened to be equal to it.
    return storage.m_DailyRewardClaimedDay >= 0 && storage.m_DailyRewardClaimedDay == storage.m_DayNumInGame;
}

// ---- levels ----

int MaxXP(int level) { return 20 * level + 100; }

// Levels divisible by 3 pay gems and the others pay coins, growing every 20 levels. Level 3 gives
// 1 gem, level 21 gives 2 gems, and level 40 gives 30 coins.
LevelReward LevelUpReward(int newLevel) {
    if (newLevel < 3 || newLevel % 3 != 0) return {10 * (newLevel / 20) + 10, 0};
    return {0, newLevel / 20 + 1};
}

bool AddXP(DataStorage& storage, PlayerData& player, int amount) {
    // Through Grant: experience and the level's prize stop at the top of int, never wrap.
    Grant(storage.m_PlayerXP, amount);
    // The threshold is that of the level before the rise. At level 1 it is 120, so 115 experience
    // plus 10 leads to level 2 with 5 left over and 10 coins. Any excess beyond one level stays in
    // m_PlayerXP.
    int max = MaxXP(player.m_PlayerLevel);
    if (storage.m_PlayerXP < max) return false;
    Grant(player.m_PlayerLevel, 1);
    storage.m_PlayerXP -= max;
    LevelReward reward = LevelUpReward(player.m_PlayerLevel);
    Grant(storage.Coin, reward.coins);
    Grant(storage.Gem, reward.gems);
    return true;
}

bool SettlePendingLevel(DataStorage& storage, PlayerData& player) {
    int max = MaxXP(player.m_PlayerLevel);
    if (storage.m_PlayerXP < max) return false;
    player.m_PlayerLevel += 1;
    storage.m_PlayerXP -= max;
    return true;
}

}  // namespace tv::MetaRules
