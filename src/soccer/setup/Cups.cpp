/*
 * Loads the cup content from JSON, keeps each cup's season in the preference store and applies the
 * league rules. CupContent::Get reads the file on demand, CupStore::Progress reads a season on
 * first use, and CupRules works on the two together. In a round, SimulatePending fixes the other
 * results, then RecordMatch adds them and the person's match to the table and moves on. Fixtures
 * are not stored but worked out again from team count and round, so m_Round must not change
 * between simulating and counting. CupRules changes progress in memory only; CupStore::Save has to
 * follow for it to last.
 */
#include "soccer/setup/Cups.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/Assets.h"
#include "core/Log.h"
#include "data/Counters.h"
#include "data/DataStorage.h"
#include "data/NumberText.h"
#include "meta/MetaRules.h"
#include "platform/RecordIO.h"
#include "platform/prefs/Prefs.h"

namespace tv {

void CupTeam::Reflect(FieldVisitor& v) {
    v.Field("m_TitleFarsi", m_TitleFarsi);
    v.Field("m_Icon", m_Icon);
    v.Field("m_Strength", m_Strength);
    v.Field("m_Squad", m_Squad);
}

void CupData::Reflect(FieldVisitor& v) {
    v.Field("m_ScreenName", m_ScreenName);
    v.Field("m_MatchMode", m_MatchMode);
    v.Field("m_TitleFarsi", m_TitleFarsi);
    v.Field("m_Trophy", m_Trophy);
    // The first callback sizes the list and the second reflects the record at one index, so the
    // resize has to come before any element is touched.
    v.RecordList(
        "m_Teams", m_Teams.size(), [this](size_t n) { m_Teams.resize(n); },
        [this](size_t i, FieldVisitor& f) { m_Teams[i].Reflect(f); });
    v.Field("m_UnlockLevel", m_UnlockLevel);
    v.Field("m_PriceInCoin", m_PriceInCoin);
    v.Field("m_RewardCoin", m_RewardCoin);
    v.Field("m_RewardGem", m_RewardGem);
    v.Field("m_RewardXP", m_RewardXP);
    v.Field("m_RunnerUpCoin", m_RunnerUpCoin);
    v.Field("m_NewSeasonHours", m_NewSeasonHours);
}

void CupContent::Reflect(FieldVisitor& v) {
    v.RecordList(
        "m_Cups", m_Cups.size(), [this](size_t n) { m_Cups.resize(n); },
        [this](size_t i, FieldVisitor& f) { m_Cups[i].Reflect(f); });
    v.Field("m_ForfeitGoals", m_ForfeitGoals);
    v.Field("m_TxtNeedsLevel", m_TxtNeedsLevel);
    v.Field("m_TxtCaptionLevel", m_TxtCaptionLevel);
    v.Field("m_TxtCaptionPrice", m_TxtCaptionPrice);
    v.Field("m_TxtCaptionOpen", m_TxtCaptionOpen);
}

namespace {
CupContent& Instance() {
    static CupContent content;
    return content;
}
bool g_Loaded = false;
FixtureSimulator g_Simulator;

// Builds names such as "Cup0_Round" and, through TeamKey, "Cup0_Team3_GF". Load and Save must use
// the same spelling, and changing it would lose the seasons already stored.
std::string Key(int cup, std::string_view what) { return "Cup" + std::to_string(cup) + "_" + std::string(what); }
std::string TeamKey(int cup, size_t team, std::string_view what) {
    return Key(cup, "Team" + std::to_string(team) + "_" + std::string(what));
}

// A small integer hash: the same seed always gives the same fixture.
uint64_t Mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}
}  // namespace

CupContent& CupContent::Get() {
    // Its texts are read in the language shown: a change of language reads the file again.
    static const int kReread [[maybe_unused]] = NumberText::OnLanguageChanged().Add([] { g_Loaded = false; });
    if (!g_Loaded) Reload();
    return Instance();
}

std::vector<std::string> CupContent::Reload() {
    // Reads into a fresh object, so nothing of the previous content survives a field that is
    // absent from the file.
    CupContent fresh;
    std::vector<std::string> problems;
    std::string text;
    const char* origin = "assets/catalogue/cups.json";
    if (!Assets::ReadText(Assets::Path("catalogue/cups.json"), text)) {
        problems.push_back(std::string(origin) + ": cannot read the file");
    } else {
        problems = RecordIO::Read(text, origin, [&](FieldVisitor& v) { fresh.Reflect(v); });
    }
    for (size_t i = 0; i < fresh.m_Cups.size(); ++i) {
        const CupData& c = fresh.m_Cups[i];
        // Such a cup is reported but stays in the list, which keeps the other cup numbers
        // unchanged. RoundFixtures returns nothing for it, so no match can be recorded.
        if (c.m_Teams.size() < 2 || c.m_Teams.size() % 2 != 0)
            problems.push_back(std::string(origin) + ": m_Cups[" + std::to_string(i) + "]: needs an even number of teams, 2 or more");
    }
    for (auto& p : problems) Log::Errorf("Error: {}", p);
    // The content is replaced in place: the reference from Get stays good, but references to
    // single cups or teams must not be held across a reload.
    Instance() = std::move(fresh);
    // Set even after a failed read, so a broken file is not read and logged again on every Get.
    g_Loaded = true;
    return problems;
}

// If several cups share a mode, the first one wins.
int CupContent::CupOfMode(MatchModes mode) const {
    for (size_t i = 0; i < m_Cups.size(); ++i)
        if (m_Cups[i].m_MatchMode == int(mode)) return int(i);
    return -1;
}

// Takes one side's view of a match, so each match needs two calls with the goals swapped, one for
// each team.
void CupStanding::Add(int scored, int conceded) {
    ++m_Played;
    m_GoalsFor += scored;
    m_GoalsAgainst += conceded;
    if (scored > conceded) ++m_Won;
    else if (scored == conceded) ++m_Drawn;
    else ++m_Lost;
}

// Clears the table and the round but leaves m_Season and m_Bought alone. The season number feeds
// FixtureSeed, so a caller that doesn't raise it gets the same seeds again.
void CupProgress::NewSeason(const CupData& cup) {
    m_Round = 0;
    m_Table.assign(cup.m_Teams.size(), CupStanding{});
    m_Pending.clear();
    m_RewardTaken = false;
    m_FinishedAt = 0;
}

void CupProgress::Load(int cupNum, const CupData& cup) {
    m_Bought = Prefs::GetInt(Key(cupNum, "Bought"), 0) == 1;
    m_Season = uint32_t(std::max(1, Prefs::GetInt(Key(cupNum, "Season"), 1)));
    // The content may have changed since the season was saved, so the round is held within the
    // cup's present length. With 4 teams the range is 0 to 3, where 3 means finished.
    m_Round = std::clamp(Prefs::GetInt(Key(cupNum, "Round"), 0), 0, std::max(0, cup.Rounds()));
    m_RewardTaken = Prefs::GetInt(Key(cupNum, "RewardTaken"), 0) == 1;
    // Kept as text so the 64-bit seconds aren't cut down to an int; text that isn't a number reads
    // as 0.
    m_FinishedAt = std::atoll(Prefs::GetString(Key(cupNum, "FinishedAt"), "0").c_str());
    m_Table.assign(cup.m_Teams.size(), CupStanding{});
    for (size_t t = 0; t < m_Table.size(); ++t) {
        CupStanding& s = m_Table[t];
        s.m_Won = std::max(0, Prefs::GetInt(TeamKey(cupNum, t, "W"), 0));
        s.m_Drawn = std::max(0, Prefs::GetInt(TeamKey(cupNum, t, "D"), 0));
        s.m_Lost = std::max(0, Prefs::GetInt(TeamKey(cupNum, t, "L"), 0));
        s.m_GoalsFor = std::max(0, Prefs::GetInt(TeamKey(cupNum, t, "GF"), 0));
        s.m_GoalsAgainst = std::max(0, Prefs::GetInt(TeamKey(cupNum, t, "GA"), 0));
        // Matches played are not stored but summed from the results, so the two can't disagree
        // after loading.
        s.m_Played = s.m_Won + s.m_Drawn + s.m_Lost;
    }
    m_Pending.clear();
    int pending = std::clamp(Prefs::GetInt(Key(cupNum, "Pending"), 0), 0, int(cup.m_Teams.size() / 2));
    for (int k = 0; k < pending; ++k)
        m_Pending.emplace_back(std::max(0, Prefs::GetInt(Key(cupNum, "Pending" + std::to_string(k) + "_H"), 0)),
                               std::max(0, Prefs::GetInt(Key(cupNum, "Pending" + std::to_string(k) + "_A"), 0)));
}

void CupProgress::Save(int cupNum) const {
    Prefs::SetInt(Key(cupNum, "Bought"), m_Bought ? 1 : 0);
    Prefs::SetInt(Key(cupNum, "Season"), int(m_Season));
    Prefs::SetInt(Key(cupNum, "Round"), m_Round);
    Prefs::SetInt(Key(cupNum, "RewardTaken"), m_RewardTaken ? 1 : 0);
    Prefs::SetString(Key(cupNum, "FinishedAt"), std::to_string(m_FinishedAt));
    for (size_t t = 0; t < m_Table.size(); ++t) {
        const CupStanding& s = m_Table[t];
        Prefs::SetInt(TeamKey(cupNum, t, "W"), s.m_Won);
        Prefs::SetInt(TeamKey(cupNum, t, "D"), s.m_Drawn);
        Prefs::SetInt(TeamKey(cupNum, t, "L"), s.m_Lost);
        Prefs::SetInt(TeamKey(cupNum, t, "GF"), s.m_GoalsFor);
        Prefs::SetInt(TeamKey(cupNum, t, "GA"), s.m_GoalsAgainst);
    }
    Prefs::SetInt(Key(cupNum, "Pending"), int(m_Pending.size()));
    for (size_t k = 0; k < m_Pending.size(); ++k) {
        Prefs::SetInt(Key(cupNum, "Pending" + std::to_string(k) + "_H"), m_Pending[k].first);
        Prefs::SetInt(Key(cupNum, "Pending" + std::to_string(k) + "_A"), m_Pending[k].second);
    }
}

namespace CupRules {

// With 4 teams, round 0 gives 0-3 and 2-1, round 1 gives 1-0 and 2-3, round 2 gives 0-2 and 1-3.
// An odd count or fewer than 2 teams gives an empty list.
std::vector<CupFixture> RoundFixtures(int teams, int round) {
    std::vector<CupFixture> out;
    if (teams < 2 || teams % 2 != 0) return out;
    int turning = teams - 1;
    // Brings any round into 0 to turning - 1, negative ones too: with 4 teams, -1 becomes 2.
    round = ((round % turning) + turning) % turning;
    // Team 0 stays; the others sit on a circle and turn one place a round.
    auto at = [&](int slot) { return slot == 0 ? 0 : 1 + (slot - 1 + round) % turning; };
    for (int k = 0; k < teams / 2; ++k) {
        int a = at(k), b = at(teams - 1 - k);
        // Alternate home and away so nobody is always at home.
        if ((round + k) % 2 == 0) out.push_back({a, b});
        else out.push_back({b, a});
    }
    return out;
}

namespace {
// The fixtures of the current round other than the person's, in order.
std::vector<CupFixture> OtherFixtures(const CupData& cup, const CupProgress& p) {
    std::vector<CupFixture> out;
    for (const CupFixture& f : RoundFixtures(int(cup.m_Teams.size()), p.m_Round))
        if (f.m_Home != 0 && f.m_Away != 0) out.push_back(f);
    return out;
}
}  // namespace

// The answer is also -1 when the team count allows no fixtures.
int Opponent(const CupData& cup, const CupProgress& p) {
    if (p.Finished(cup)) return -1;
    for (const CupFixture& f : RoundFixtures(int(cup.m_Teams.size()), p.m_Round)) {
        if (f.m_Home == 0) return f.m_Away;
        if (f.m_Away == 0) return f.m_Home;
    }
    return -1;
}

// The stable sort starts from 0, 1, 2 and so on, which is what keeps full ties in content order.
// Before the first match all lines are equal, so the person stands first. Teams without a table
// line count as all zeros.
std::vector<int> TableOrder(const CupData& cup, const CupProgress& p) {
    std::vector<int> order(cup.m_Teams.size());
    std::iota(order.begin(), order.end(), 0);
    auto at = [&](int t) { return size_t(t) < p.m_Table.size() ? p.m_Table[size_t(t)] : CupStanding{}; };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        CupStanding x = at(a), y = at(b);
        if (x.Points() != y.Points()) return x.Points() > y.Points();
        if (x.GoalDifference() != y.GoalDifference()) return x.GoalDifference() > y.GoalDifference();
        return x.m_GoalsFor > y.m_GoalsFor;
    });
    return order;
}

int PlayerPlace(const CupData& cup, const CupProgress& p) {
    auto order = TableOrder(cup, p);
    auto it = std::find(order.begin(), order.end(), 0);
    return it == order.end() ? 0 : int(it - order.begin()) + 1;
}

uint64_t FixtureSeed(int cupNum, const CupProgress& p, int fixture) {
    // Each number gets its own bits before mixing: fixture below bit 8, round from bit 8, season
    // from bit 24, cup from bit 48. They stay apart while fixtures are below 256 and rounds below
    // 65536.
    return Mix((uint64_t(cupNum) << 48) ^ (uint64_t(p.m_Season) << 24) ^ (uint64_t(p.m_Round) << 8) ^ uint64_t(fixture));
}

void SimulatePending(const CupData& cup, CupProgress& p, const FixtureSimulator& simulate) {
    // Results already pending are kept, so scores shown before the person's match are the ones
    // counted after it.
    if (p.Finished(cup) || !p.m_Pending.empty()) return;
    int cupNum = CupContent::Get().CupOfMode(MatchModes(cup.m_MatchMode));
    const FixtureSimulator& sim = simulate ? simulate : Simulator();
    int k = 0;
    // The seed depends only on cup, season, round and fixture index, so a simulator that is
    // deterministic for its seed gives the same scores after a restart. A cup not found by its
    // mode is seeded as cup 0.
    for (const CupFixture& f : OtherFixtures(cup, p))
        p.m_Pending.push_back(sim(FixtureSeed(std::max(0, cupNum), p, k++), cup.m_Teams[size_t(f.m_Home)], cup.m_Teams[size_t(f.m_Away)]));
}

bool RecordMatch(const CupData& cup, CupProgress& p, int scored, int conceded, const FixtureSimulator& simulate) {
    if (p.Finished(cup)) return false;
    // Makes sure every team has a line before the table is indexed below.
    if (p.m_Table.size() != cup.m_Teams.size()) p.m_Table.resize(cup.m_Teams.size());
    int opponent = Opponent(cup, p);
    if (opponent < 0) return false;
    // Must run before m_Round moves on, since the round chooses both the fixtures and their seeds.
    // It does nothing if the results are already there.
    SimulatePending(cup, p, simulate);
    scored = std::max(0, scored);
    conceded = std::max(0, conceded);
    p.m_Table[0].Add(scored, conceded);
    p.m_Table[size_t(opponent)].Add(conceded, scored);
    auto others = OtherFixtures(cup, p);
    // Stops at the shorter list, so a stored pending count that doesn't match the fixtures can't
    // index past either.
    for (size_t k = 0; k < others.size() && k < p.m_Pending.size(); ++k) {
        auto [home, away] = p.m_Pending[k];
        p.m_Table[size_t(others[k].m_Home)].Add(home, away);
        p.m_Table[size_t(others[k].m_Away)].Add(away, home);
    }
    p.m_Pending.clear();
    ++p.m_Round;
    return true;
}

std::pair<int, int> ModelFixture(uint64_t seed, const CupTeam& home, const CupTeam& away) {
    // About three goals a match, as `tarvona sim soccer` plays them; the stronger side
    // gets the larger share.
    constexpr double kMeanGoals = 3.0;
    double h = std::clamp(home.m_Strength, 1, 100), a = std::clamp(away.m_Strength, 1, 100);
    // Shares the three goals by strength, with 5 added to each side so a weak team keeps some
    // chance. Strengths 50 and 50 give 1.5 each; 100 against 1 gives about 2.84 and 0.16.
    double homeMean = kMeanGoals * (h + 5) / (h + a + 10);
    double awayMean = kMeanGoals - homeMean;
    uint64_t state = Mix(seed);
    auto uniform = [&state] {
        state = Mix(state);
        // The top 53 bits fill a double's precision exactly, giving a value from 0 up to but not
        // including 1.
        return double(state >> 11) / double(1ull << 53);
    };
    // Draws a Poisson count by multiplying uniform numbers until the product falls to exp(-mean).
    // For mean 1.5 the limit is about 0.223: draws 0.6, 0.5 and 0.4 give 0.6, 0.3 and 0.12, so 2
    // goals. The cap holds a side to 12.
    auto poisson = [&](double mean) {
        double limit = std::exp(-mean), prod = uniform();
        int k = 0;
        while (prod > limit && k < 12) {
            prod *= uniform();
            ++k;
        }
        return k;
    };
    // Braces evaluate left to right, so the home goals always use the first random numbers and a
    // seed gives the same score everywhere.
    return {poisson(homeMean), poisson(awayMean)};
}

const FixtureSimulator& Simulator() {
    // Held in a static because the function returns a reference; a temporary made from
    // ModelFixture would be gone by then.
    static const FixtureSimulator model = ModelFixture;
    return g_Simulator ? g_Simulator : model;
}

void SetSimulator(FixtureSimulator simulator) { g_Simulator = std::move(simulator); }

// Only the coins are returned; the gems for first place are granted on the side. The taken flag is
// set even when the place earns nothing, and it must be saved with the storage to hold after a
// restart.
int TakeReward(const CupData& cup, CupProgress& p, DataStorage& storage) {
    if (!p.Finished(cup) || p.m_RewardTaken) return 0;
    int place = PlayerPlace(cup, p);
    int coins = place == 1 ? cup.m_RewardCoin : place <= 3 ? cup.m_RunnerUpCoin : 0;
    Grant(storage.Coin, coins);
    if (place == 1) Grant(storage.Gem, cup.m_RewardGem);
    p.m_RewardTaken = true;
    return coins;
}

bool NewSeasonDue(const CupData& cup, const CupProgress& p, int64_t nowUnix) {
    if (!p.Finished(cup)) return false;
    // Without a finishing time the season is due at once. RecordMatch doesn't set that time, so
    // the caller must do so for the wait to apply; 6 hours means 21600 seconds.
    if (p.m_FinishedAt <= 0) return true;
    return nowUnix - p.m_FinishedAt >= int64_t(cup.m_NewSeasonHours) * 3600;
}

}  // namespace CupRules

namespace CupStore {
namespace {
std::vector<std::pair<bool, CupProgress>>& Loaded() {
    static std::vector<std::pair<bool, CupProgress>> cups;
    return cups;
}
}  // namespace

CupProgress& Progress(int cup) {
    auto& cups = Loaded();
    const auto& content = CupContent::Get().m_Cups;
    // Growing the list may move its entries, so a reference from Progress should not be kept
    // across a content reload or Forget.
    if (cups.size() < content.size()) cups.resize(content.size());
    static CupProgress none;
    // An unknown number gets a shared blank record, reset on each such call, so anything written
    // to it is dropped.
    if (cup < 0 || size_t(cup) >= content.size()) return none = CupProgress{};
    auto& [loaded, progress] = cups[size_t(cup)];
    if (!loaded) {
        progress.Load(cup, content[size_t(cup)]);
        loaded = true;
    }
    return progress;
}

void Save(int cup, DataStorage* storage) {
    if (cup < 0 || size_t(cup) >= CupContent::Get().m_Cups.size()) return;
    // Progress loads the season first if needed, so saving an untouched cup writes back what was
    // stored and not defaults.
    Progress(cup).Save(cup);
    if (storage) MetaRules::Save(*storage);
    else Prefs::Save();
}

// Changes not yet saved are lost, and references handed out by Progress are no longer valid.
void Forget() { Loaded().clear(); }
}  // namespace CupStore
}  // namespace tv
