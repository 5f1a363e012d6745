#pragma once
// The progress record: balances, squad, unlocks, counters and flags, plus the persisted
// fields of the catalogue records. One shared instance per run (GameRecords). Features
// change it in place and then call SaveData, which writes the whole record to the
// preference store; nothing is written piecemeal.
//
// Plausibility check on balances: a single SaveData may raise Coin by at most
// m_MaxCoinRaisePerSave and Gem by at most m_MaxGemRaisePerSave over the values last saved
// (or loaded). A larger raise is taken for memory tampering: that balance goes back to its
// last saved value and a log line says so. A limit of 0 turns the check off for that
// balance (the default; store.json sets the limits). Trusted sources of big jumps (an
// account restored from the player database, a store purchase) call AcceptBalances()
// before saving.
#include <functional>
#include <string>
#include <vector>

#include "platform/Fields.h"

namespace tv {

struct Contents;
struct PlayerData;

// Whether the device can reach the network. The default probe says yes when any interface
// other than loopback is up; tests and platforms with a better answer set their own.
namespace Reachability {
using Probe = std::function<bool()>;
void SetProbe(Probe probe);  // an empty probe restores the default
bool IsReachable();
bool AnyInterfaceUp();       // the default probe
}  // namespace Reachability

class DataStorage {
public:
    static constexpr size_t kSquadSize = 3;
    static constexpr size_t kPowerKinds = 5;
    static constexpr int kDefaultChestCount = 10;
    static constexpr int kMaxVolume = 100;

    PlayerData* m_PlayerData = nullptr;
    Contents* m_Contents = nullptr;

    int Coin = 0;
    int Gem = 0;
    int m_PlayerXP = 0;
    std::vector<int> m_CharactersNumber{0, 2, 3};  // squad by battle slot
    int m_LastLevelNum = 0;                        // levels 0..this are open
    int m_WinCount = 0;
    std::vector<int> PowerCounts = std::vector<int>(kPowerKinds, 0);
    std::vector<bool> m_Chests = std::vector<bool>(kDefaultChestCount, false);
    int m_RewardWheelCount = 1;
    int m_RandomReward = 0;
    int VideoCountSeen = 0;
    int m_PowersVideoCountSeen = 0;
    int m_DayNumInGame = 0;
    int m_DailyRewardClaimedDay = -1;  // the calendar day last claimed; -1 after the day moves on
    bool MuteMusic = false;  // the hub's switch: silences music and sounds alike
    // Volume levels of the settings screen, 0..kMaxVolume, kept while muted so that
    // unmuting gives them back (SoundLevels.h keeps them and the switch in agreement).
    int m_MusicVolume = kMaxVolume;
    int m_SoundVolume = kMaxVolume;
    bool m_UnlockFriendlyOnlineGame = false;
    bool m_PlayerCommented = false;
    bool m_GotDailyReward = false;
    bool m_NotFirstTimeInGame = false;
    int m_StadiumNum = 0;  // the stadium chosen in the stadium shop ("m_StadiumNum")
    int m_WeatherNum = 0;  // the weather chosen there ("m_WeatherNum")

    // Authored (store.json).
    bool m_BazaarBuildType = false;
    bool m_MyketBuildType = false;
    int m_MaxCoinRaisePerSave = 0;  // 0: no limit
    int m_MaxGemRaisePerSave = 0;

    int m_CurrentRewardVideoRequest = 0;  // not persisted

    // Reads every progress key into this record and into the catalogue.
    void LoadData();
    // Writes every progress key, then flushes the store.
    void SaveData();
    static bool CheckInternet();

    // The current balances become the values the plausibility check compares with.
    void AcceptBalances();

    // The authored fields (store.json); "m_ChestCount" sizes m_Chests.
    void Reflect(FieldVisitor& v);
    // The persisted progress, catalogue parts included, by record field names (for tools;
    // writing visitors only).
    void ReflectProgress(FieldVisitor& v);

private:
    void CheckBalances();
    int m_SavedCoin = 0;
    int m_SavedGem = 0;
};

}  // namespace tv
