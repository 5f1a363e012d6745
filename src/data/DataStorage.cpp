/*
 * Moves the player's progress between memory and the Prefs store, and keeps the balances plausible
 * on the way. LoadData reads each value with a default and, when a catalogue is attached, checks
 * stored indexes against it; SaveData writes the values back under the same keys. Catalogue
 * entries are keyed by list position, so the order of the lists is part of the saved format. The
 * catalogue must be loaded and resolved before LoadData, which relies on its list lengths. Reflect
 * and ReflectProgress show settings and progress to a visitor without touching the store.
 */
#include "data/DataStorage.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <string>

#include "core/Log.h"
#include "data/Catalogue.h"
#include "data/Counters.h"
#include "data/PlayerData.h"
#include "platform/prefs/Prefs.h"

namespace tv {

namespace Reachability {
namespace {
// Holds the replacement for the interface test. It starts empty, which leaves the decision to
// AnyInterfaceUp, and setting an empty probe returns to that.
Probe& CurrentProbe() {
    static Probe probe;
    return probe;
}
}  // namespace

void SetProbe(Probe probe) { CurrentProbe() = std::move(probe); }

bool IsReachable() {
    auto& probe = CurrentProbe();
    return probe ? probe() : AnyInterfaceUp();
}

// Tells whether some network interface is in use, not whether a server can be reached. If the
// system cannot list the interfaces, the answer is false.
bool AnyInterfaceUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* i = list; i && !up; i = i->ifa_next) {
        // getifaddrs may return entries without an address, so the pointer is tested before the
        // family is read.
        if (!i->ifa_addr) continue;
        int family = i->ifa_addr->sa_family;
        unsigned flags = i->ifa_flags;
        // Asks for an IPv4 or IPv6 address on an interface that is both up and running. Loopback
        // is excluded because it is normally up even with no network at all.
        up = (family == AF_INET || family == AF_INET6) && (flags & IFF_UP) && (flags & IFF_RUNNING) &&
             !(flags & IFF_LOOPBACK);
    }
    // The list was allocated by getifaddrs and must be released here. The loop therefore ends
    // through its condition once `up` is true, and does not return early.
    freeifaddrs(list);
    return up;
}
}  // namespace Reachability

namespace {

// Joins prefix and index with nothing between them: "Char_Unlock_" and 3 give "Char_Unlock_3". The
// prefixes belong to the saved format, and changing one makes existing values unfindable.
std::string Key(std::string_view prefix, size_t i) { return std::string(prefix) + std::to_string(i); }

// A bool is stored as 1 or 0; anything but 1 reads false.
bool GetBool(std::string_view key) { return Prefs::GetInt(key, 0) == 1; }
void SetBool(std::string_view key, bool value) { Prefs::SetInt(key, value ? 1 : 0); }

// An item unlocked at the start ignores the store, so a stored 0 cannot lock it. Other items are
// set in both directions, which also clears an unlock left in memory from before.
template <class List>
void LoadUnlocks(List& items, std::string_view prefix) {
    for (size_t i = 0; i < items.size(); ++i) {
        auto& item = items[i];
        if (item.m_UnlockedAtStart) item.m_Unlocked = true;
        else item.m_Unlocked = Prefs::GetInt(Key(prefix, i), 0) == 1;
    }
}

// Stores the answer of IsOwned() and not the m_Unlocked flag directly. The index must mean the
// same item as in LoadUnlocks.
template <class List>
void SaveUnlocks(const List& items, std::string_view prefix) {
    for (size_t i = 0; i < items.size(); ++i) Prefs::SetInt(Key(prefix, i), items[i].IsOwned() ? 1 : 0);
}

// The stored index when it lies inside a list of `count` entries, else the default (logged).
// An empty list leaves nothing to check against: the stored value stands.
int IndexOrDefault(const std::string& key, size_t count, int fallback) {
    if (!Prefs::HasKey(key)) return fallback;
    int stored = Prefs::GetInt(key, fallback);
    if (count == 0 || (stored >= 0 && size_t(stored) < count)) return stored;
    Log::Infof("Progress: {} = {} lies outside the catalogue (0 to {}); using {}", key, stored, count - 1, fallback);
    return fallback;
}

}  // namespace

// Adds the reward to the balance in memory; the caller still has to save. Grant stops at the
// limits of int. An unknown type changes nothing and returns false.
bool RewardData::GrantTo(DataStorage& storage) const {
    if (m_Type == "coin") Grant(storage.Coin, m_Count);
    else if (m_Type == "gem") Grant(storage.Gem, m_Count);
    else return false;
    return true;
}

// Can run without a catalogue: the plain values are loaded and the parts that belong to catalogue
// entries are skipped. A missing key gives the default, so an empty store yields a new player's
// state.
void DataStorage::LoadData() {
    m_DayNumInGame = Prefs::GetInt("m_DayNumInGame", 0);
    // The default of -1 differs from the default day 0 above, so a new player's first day does not
    // look claimed.
    m_DailyRewardClaimedDay = Prefs::GetInt("m_DailyRewardClaimedDay", -1);
    m_PowersVideoCountSeen = Prefs::GetInt("m_PowersVideoCountSeen", 0);
    VideoCountSeen = Prefs::GetInt("VideoCountSeen", 0);
    Coin = Prefs::GetInt("Coin", 0);
    Gem = Prefs::GetInt("Gem", 0);
    m_WinCount = Prefs::GetInt("m_WinCount", 0);
    m_LastLevelNum = Prefs::GetInt("m_LastLevelNum", 0);

    // The starting squad, as positions in m_Characters. These values are read as they are here and
    // checked further down if there is a catalogue.
    static constexpr int kSquadDefaults[kSquadSize] = {0, 2, 3};
    m_CharactersNumber.resize(kSquadSize);
    for (size_t i = 0; i < kSquadSize; ++i) m_CharactersNumber[i] = Prefs::GetInt(Key("CharactersNumber", i), kSquadDefaults[i]);

    m_RandomReward = Prefs::GetInt("m_RandomReward", 0);
    m_RewardWheelCount = Prefs::GetInt("m_RewardWheelCount", 0);
    m_PlayerXP = Prefs::GetInt("m_PlayerXP", 0);

    m_UnlockFriendlyOnlineGame = GetBool("m_UnlockFriendlyOnlineGame");
    MuteMusic = GetBool("MuteMusic");
    // A missing volume means full volume, and a stored one outside 0 to kMaxVolume is pulled to
    // the nearer end.
    m_MusicVolume = std::clamp(Prefs::GetInt("m_MusicVolume", kMaxVolume), 0, kMaxVolume);
    m_SoundVolume = std::clamp(Prefs::GetInt("m_SoundVolume", kMaxVolume), 0, kMaxVolume);
    m_PlayerCommented = GetBool("m_PlayerCommented");
    m_GotDailyReward = GetBool("m_GotDailyReward");
    m_NotFirstTimeInGame = GetBool("m_NotFirstTimeInGame");

    PowerCounts.resize(kPowerKinds);
    for (size_t i = 0; i < kPowerKinds; ++i) PowerCounts[i] = Prefs::GetInt(Key("PowerCounts-", i), 0);

    if (m_Contents) {
        Contents& c = *m_Contents;
        LoadUnlocks(c.m_Characters, "Char_Unlock_");
        LoadUnlocks(c.m_CharacterSkins, "CharSkin_Unlock_");
        LoadUnlocks(c.m_CharacterWeapons, "CharWeapon_Unlock_");
        LoadUnlocks(c.m_Stadiums, "Stadium_Unlock_");
        LoadUnlocks(c.m_Weathers, "Weather_Unlock_");
        for (size_t i = 0; i < c.m_Characters.size(); ++i) {
            Character& ch = c.m_Characters[i];
            // The limits are the resolved lists, so ids must have been turned into pointers by
            // now. With 5 skins a stored 4 stands and a 7 becomes 0; with an empty list even the 7
            // would stand.
            ch.m_SkinNum = IndexOrDefault(Key("CharSkinNum", i), ch.m_Skins.size(), 0);
            ch.m_WeaponNum = IndexOrDefault(Key("CharWeaponNum", i), ch.m_Weapons.size(), 0);
            ch.m_ItemLevel = Prefs::GetInt(Key("CharLevel", i), 0);
            if (ch.m_Abilities.size() > Character::kThirdAbility)
                ch.m_Abilities[Character::kThirdAbility].m_Unlocked = GetBool(Key("CharAbility_3_", i));
        }
    }

    // Replaces raw values read above with checked ones. With 10 levels, m_LastLevelNum may be 0 to
    // 10. With no levels its check is skipped, since a count of 0 + 1 would turn a stored value
    // above 0 into 0. The store itself keeps the old values until the next SaveData.
    if (m_Contents) {
        // Indexes into the catalogue that it does not have (a tampered or older store).
        const Contents& c = *m_Contents;
        for (size_t i = 0; i < kSquadSize; ++i)
            m_CharactersNumber[i] = IndexOrDefault(Key("CharactersNumber", i), c.m_Characters.size(), kSquadDefaults[i]);
        // One past the last level is the newest level once every level is won.
        if (!c.m_Levels.empty())
            m_LastLevelNum = IndexOrDefault("m_LastLevelNum", c.m_Levels.size() + 1, 0);
        m_StadiumNum = IndexOrDefault("m_StadiumNum", c.m_Stadiums.size(), 0);
        m_WeatherNum = IndexOrDefault("m_WeatherNum", c.m_Weathers.size(), 0);
    } else {
        m_StadiumNum = Prefs::GetInt("m_StadiumNum", 0);
        m_WeatherNum = Prefs::GetInt("m_WeatherNum", 0);
    }

    // The number of chests comes from m_ChestCount through Reflect, so that setting must be in
    // place before this loop runs.
    for (size_t i = 0; i < m_Chests.size(); ++i) m_Chests[i] = GetBool(Key("Chest_", i));

    if (m_Contents) {
        auto& achievements = m_Contents->m_Achievements;
        for (size_t i = 0; i < achievements.size(); ++i) {
            achievements[i].m_Achieved = GetBool(Key("m_AchievementsAchieved", i));
            achievements[i].m_GotReward = GetBool(Key("m_AchievementsGotReward", i));
            achievements[i].Counter = Prefs::GetInt(Key("m_AchievementsCounter", i), 0);
        }
    }

    // The loaded balances become the base from which CheckBalances measures the next raise.
    m_SavedCoin = Coin;
    m_SavedGem = Gem;
}

// Makes the present balances the new base, so a raise made before this call does not count towards
// the limit at the next save. It writes nothing to the store.
void DataStorage::AcceptBalances() {
    m_SavedCoin = Coin;
    m_SavedGem = Gem;
}

// Runs before the balances are written and corrects them in memory too, so game and store agree
// afterwards. Negative balances are lifted to 0 first, and the raise is measured after that.
void DataStorage::CheckBalances() {
    // Balances never go below 0; a negative one is a bug somewhere, saved as 0.
    if (Coin < 0) {
        Log::Infof("Coin balance {} below 0, saved as 0", Coin);
        Coin = 0;
    }
    if (Gem < 0) {
        Log::Infof("Gem balance {} below 0, saved as 0", Gem);
        Gem = 0;
    }
    // Compares in 64 bits, as the difference of two ints can overflow. A limit of 0 or less turns
    // the check off, and spending is never limited. With 500 saved and a limit of 1000, a balance
    // of 1500 passes, while 1501 falls back to 500.
    if (m_MaxCoinRaisePerSave > 0 && int64_t(Coin) - m_SavedCoin > m_MaxCoinRaisePerSave) {
        Log::Infof("Implausible coin change from {} to {} in one save; kept {}", m_SavedCoin, Coin, m_SavedCoin);
        Coin = m_SavedCoin;
    }
    if (m_MaxGemRaisePerSave > 0 && int64_t(Gem) - m_SavedGem > m_MaxGemRaisePerSave) {
        Log::Infof("Implausible gem change from {} to {} in one save; kept {}", m_SavedGem, Gem, m_SavedGem);
        Gem = m_SavedGem;
    }
}

// Writes the keys LoadData reads. Without a catalogue the keys of its entries are left as they
// were, so unlocks and achievements are not lost by such a save.
void DataStorage::SaveData() {
    Prefs::SetInt("m_RandomReward", m_RandomReward);
    Prefs::SetInt("m_DayNumInGame", m_DayNumInGame);
    Prefs::SetInt("m_DailyRewardClaimedDay", m_DailyRewardClaimedDay);
    Prefs::SetInt("m_PowersVideoCountSeen", m_PowersVideoCountSeen);
    Prefs::SetInt("VideoCountSeen", VideoCountSeen);

    // Must come before the two writes below it, or an uncorrected balance would be stored. The
    // base then moves to the written values, so the limit applies from one save to the next.
    CheckBalances();
    Prefs::SetInt("Coin", Coin);
    Prefs::SetInt("Gem", Gem);
    m_SavedCoin = Coin;
    m_SavedGem = Gem;

    Prefs::SetInt("m_PlayerXP", m_PlayerXP);
    Prefs::SetInt("m_RewardWheelCount", m_RewardWheelCount);
    Prefs::SetInt("m_LastLevelNum", m_LastLevelNum);
    Prefs::SetInt("m_WinCount", m_WinCount);

    // A squad of any other length is a bug; the saved squad stays.
    if (m_CharactersNumber.size() == kSquadSize)
        for (size_t i = 0; i < kSquadSize; ++i) Prefs::SetInt(Key("CharactersNumber", i), m_CharactersNumber[i]);

    if (m_Contents) {
        Contents& c = *m_Contents;
        SaveUnlocks(c.m_Characters, "Char_Unlock_");
        SaveUnlocks(c.m_CharacterSkins, "CharSkin_Unlock_");
        SaveUnlocks(c.m_CharacterWeapons, "CharWeapon_Unlock_");
        SaveUnlocks(c.m_Stadiums, "Stadium_Unlock_");
        SaveUnlocks(c.m_Weathers, "Weather_Unlock_");
        for (size_t i = 0; i < c.m_Characters.size(); ++i) {
            const Character& ch = c.m_Characters[i];
            Prefs::SetInt(Key("CharSkinNum", i), ch.m_SkinNum);
            Prefs::SetInt(Key("CharWeaponNum", i), ch.m_WeaponNum);
            Prefs::SetInt(Key("CharLevel", i), ch.m_ItemLevel);
            if (ch.m_Abilities.size() > Character::kThirdAbility)
                SetBool(Key("CharAbility_3_", i), ch.m_Abilities[Character::kThirdAbility].m_Unlocked);
        }
    }

    for (size_t i = 0; i < m_Chests.size(); ++i) SetBool(Key("Chest_", i), m_Chests[i]);

    SetBool("m_UnlockFriendlyOnlineGame", m_UnlockFriendlyOnlineGame);
    SetBool("MuteMusic", MuteMusic);
    Prefs::SetInt("m_MusicVolume", m_MusicVolume);
    Prefs::SetInt("m_SoundVolume", m_SoundVolume);
    SetBool("m_PlayerCommented", m_PlayerCommented);
    SetBool("m_GotDailyReward", m_GotDailyReward);
    SetBool("m_NotFirstTimeInGame", m_NotFirstTimeInGame);

    // Stops at the shorter of the two lengths: missing counts leave their stored values alone, and
    // extra ones are dropped because LoadData reads just kPowerKinds of them.
    for (size_t i = 0; i < PowerCounts.size() && i < kPowerKinds; ++i) Prefs::SetInt(Key("PowerCounts-", i), PowerCounts[i]);
    Prefs::SetInt("m_StadiumNum", m_StadiumNum);
    Prefs::SetInt("m_WeatherNum", m_WeatherNum);

    if (m_Contents) {
        auto& achievements = m_Contents->m_Achievements;
        for (size_t i = 0; i < achievements.size(); ++i) {
            SetBool(Key("m_AchievementsAchieved", i), achievements[i].m_Achieved);
            SetBool(Key("m_AchievementsGotReward", i), achievements[i].m_GotReward);
            Prefs::SetInt(Key("m_AchievementsCounter", i), achievements[i].Counter);
        }
    }

    // Comes last so that it covers the values set above.
    Prefs::Save();
}

bool DataStorage::CheckInternet() { return Reachability::IsReachable(); }

void DataStorage::Reflect(FieldVisitor& v) {
    v.Field("m_BazaarBuildType", m_BazaarBuildType);
    v.Field("m_MyketBuildType", m_MyketBuildType);
    v.Field("m_MaxCoinRaisePerSave", m_MaxCoinRaisePerSave);
    v.Field("m_MaxGemRaisePerSave", m_MaxGemRaisePerSave);
    // The visitor works on a copy of the count, which is then applied. Growing adds unopened
    // (false) chests and keeps the present ones, shrinking drops them from the end, and a negative
    // count changes nothing. A visitor that only looks leaves the length as it is.
    int chests = int(m_Chests.size());
    v.Field("m_ChestCount", chests);
    if (chests >= 0) m_Chests.resize(size_t(chests), false);
}

namespace {
// Writes a fixed list of records through a visitor that only reads them.
template <class List, class Fn>
void WriteList(FieldVisitor& v, std::string_view name, List& list, Fn fields) {
    // The callback for a new size does nothing, so a visitor cannot lengthen or shorten these
    // lists; their entries belong to the catalogue.
    v.RecordList(
        name, list.size(), [](size_t) {}, [&](size_t i, FieldVisitor& f) { fields(list[i], f); });
}
}  // namespace

// Shows the state in memory, including changes not saved yet, and does not run CheckBalances.
void DataStorage::ReflectProgress(FieldVisitor& v) {
    v.Field("Coin", Coin);
    v.Field("Gem", Gem);
    v.Field("m_PlayerXP", m_PlayerXP);
    v.Field("m_CharactersNumber", m_CharactersNumber);
    v.Field("m_LastLevelNum", m_LastLevelNum);
    v.Field("m_WinCount", m_WinCount);
    v.Field("PowerCounts", PowerCounts);
    // Copied to ints, giving 1 or 0 per chest, to fit the visitor's overload for int lists. A
    // change the visitor makes to this copy does not reach m_Chests.
    std::vector<int> chests(m_Chests.begin(), m_Chests.end());
    v.Field("m_Chests", chests);
    v.Field("m_RewardWheelCount", m_RewardWheelCount);
    v.Field("m_RandomReward", m_RandomReward);
    v.Field("VideoCountSeen", VideoCountSeen);
    v.Field("m_PowersVideoCountSeen", m_PowersVideoCountSeen);
    v.Field("m_DayNumInGame", m_DayNumInGame);
    v.Field("m_DailyRewardClaimedDay", m_DailyRewardClaimedDay);
    v.Field("MuteMusic", MuteMusic);
    v.Field("m_MusicVolume", m_MusicVolume);
    v.Field("m_SoundVolume", m_SoundVolume);
    v.Field("m_UnlockFriendlyOnlineGame", m_UnlockFriendlyOnlineGame);
    v.Field("m_PlayerCommented", m_PlayerCommented);
    v.Field("m_GotDailyReward", m_GotDailyReward);
    v.Field("m_NotFirstTimeInGame", m_NotFirstTimeInGame);
    v.Field("m_StadiumNum", m_StadiumNum);
    v.Field("m_WeatherNum", m_WeatherNum);
    if (!m_Contents) return;
    Contents& c = *m_Contents;
    // The id goes along so that an entry can be recognised apart from its position. Stadiums,
    // weathers and achievements further down are shown by position alone.
    WriteList(v, "m_Characters", c.m_Characters, [](Character& ch, FieldVisitor& f) {
        f.Field("id", ch.id);
        f.Field("m_Unlocked", ch.m_Unlocked);
        f.Field("m_SkinNum", ch.m_SkinNum);
        f.Field("m_WeaponNum", ch.m_WeaponNum);
        f.Field("m_ItemLevel", ch.m_ItemLevel);
        WriteList(f, "m_Abilities", ch.m_Abilities, [](CharAbility& a, FieldVisitor& g) { g.Field("m_Unlocked", a.m_Unlocked); });
    });
    WriteList(v, "m_CharacterSkins", c.m_CharacterSkins, [](CharacterSkins& s, FieldVisitor& f) {
        f.Field("id", s.id);
        f.Field("m_Unlocked", s.m_Unlocked);
    });
    WriteList(v, "m_CharacterWeapons", c.m_CharacterWeapons, [](CharacterEquipment& w, FieldVisitor& f) {
        f.Field("id", w.id);
        f.Field("m_Unlocked", w.m_Unlocked);
    });
    WriteList(v, "m_Stadiums", c.m_Stadiums, [](Stadium& s, FieldVisitor& f) { f.Field("m_Unlocked", s.m_Unlocked); });
    WriteList(v, "m_Weathers", c.m_Weathers, [](Weather& w, FieldVisitor& f) { f.Field("m_Unlocked", w.m_Unlocked); });
    WriteList(v, "m_Achievements", c.m_Achievements, [](AchievementData& a, FieldVisitor& f) {
        f.Field("m_Achieved", a.m_Achieved);
        f.Field("m_GotReward", a.m_GotReward);
        f.Field("Counter", a.Counter);
    });
}

}  // namespace tv
