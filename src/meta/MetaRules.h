#pragma once
// The rules money and progress depend on, apart from the screens that show them: prices,
// allowances, stats, the squad swap, the wheel, levels and their rewards, and the one way a
// purchase changes the progress record. Screens call these and then redraw.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace tv {

class DataStorage;
struct PlayerData;
struct Character;
struct Contents;
class TimeControlInstance;

namespace MetaRules {

// Positions in the reward clock's list.
inline constexpr int kRandomBoxTimer = 0;
inline constexpr int kWheelTimer = 1;
inline constexpr int kFreeCoinTimer = 2;
inline constexpr int kDailyRewardTimer = 6;
inline constexpr const char* kFreeCoinTimerTitle = "time-free-coin-video";
inline constexpr const char* kPowersTimerTitle = "time-powers-video";
inline constexpr const char* kWheelTimerTitle = "time-reward-wheel-video";
inline constexpr const char* kRandomBoxTimerTitle = "time-random-reward-video";

// ---- saving ----
// Writes the progress record; false when the store could not be written. Tests replace it.
using Saver = std::function<bool(DataStorage&)>;
void SetSaver(Saver saver);  // empty: the preference store
bool Save(DataStorage& storage);

// ---- timers (the scene's clock, or the authored timer when the scene has none) ----
TimeControlInstance* TimerAt(int position);
TimeControlInstance* TimerNamed(const std::string& title);
// The period has run out (a missing timer counts as run out).
bool TimerReached(int position);
bool TimerReached(const std::string& title);
void RestartTimer(int position);
void RestartTimer(const std::string& title);
// "M minutes and H hours" in display order: the time left in whole minutes, rounded up (a
// period never shows 0 before it ends), split so the minutes stay below 60.
std::string CountdownText(std::chrono::seconds left);
// The time left of the timer's own period.
std::string CountdownText(const TimeControlInstance& timer);

// ---- purchases ----
enum class Currency { Coin, Gem };
enum class PurchaseResult { Done, NotEnough, SaveFailed };
// One step: checks the balance, takes the price, grants, saves once. Short of money nothing
// changes; when the save fails the price goes back and `undo` takes the item back, so memory
// never holds an item without its payment.
PurchaseResult Purchase(DataStorage& storage, Currency currency, int price, const std::function<void()>& grant,
                        const std::function<void()>& undo);

// A power's price in coins, as its catalogue entry says; -1 for no such power.
int PowerPrice(const Contents& contents, size_t power);

// ---- free videos ----
// A free-coin video watched: counter + 1, the cool-down starts when it passes the allowance,
// the coins, one save.
void GrantFreeCoinVideo(DataStorage& storage, int coins);
// The allowance is back when its cool-down has ended: counter 0 and the timer restarted.
// True when it reset the counter.
bool RefreshFreeCoinAllowance(DataStorage& storage);
bool FreeCoinVideoAvailable(const DataStorage& storage);
// A power video watched: counter + 1; the powers cool-down ("time-powers-video", the timer
// the screen reads) restarts when it passes the allowance.
void CountPowerVideo(DataStorage& storage);

// ---- squad ----
struct Stats {
    int level, health, damage, defence;
};
Stats CharacterStats(const Character& c);
int UpgradePrice(int level);
// Gems for the next level, the level, achievement 7 on reaching the top, one save.
PurchaseResult UpgradeCharacter(DataStorage& storage, Contents& contents, Character& c);

// The three slots while the squad screen is open.
struct SquadSlots {
    std::vector<int> characters{0, 0, 0};
    std::vector<int> skins{0, 0, 0};
    std::vector<int> weapons{0, 0, 0};
};
// Character n on slot s: a character standing on another slot swaps with this slot's
// character (a character not owned on slot s gives way to the saved one first), skins and
// weapons included. Returns the slots whose figure changed.
std::vector<int> SelectForSlot(SquadSlots& slots, int s, int n, const Contents& contents,
                               const std::vector<int>& savedSquad);

// ---- rewards ----
int WheelPrize(float rotationDegrees);
// Adds a "coin" or "gem" prize to its balance; any other type grants nothing.
bool GrantPrize(DataStorage& storage, const std::string& type, int count);
// A spin or a box earned: added to what the player holds and saved at once, so a quit keeps it.
bool GrantAndSave(DataStorage& storage, int& counter, int amount);
// Today's calendar entry has been claimed (kept in the store, so a restart cannot claim it again).
bool DailyRewardClaimed(const DataStorage& storage);

// ---- levels ----
int MaxXP(int level);
struct LevelReward {
    int coins = 0, gems = 0;
};
LevelReward LevelUpReward(int newLevel);
// Experience a: at most one level per grant, with its reward. True when the level rose.
bool AddXP(DataStorage& storage, PlayerData& player, int amount);
// The level that experience added elsewhere already reaches, one level and silently.
bool SettlePendingLevel(DataStorage& storage, PlayerData& player);

}  // namespace MetaRules
}  // namespace tv
