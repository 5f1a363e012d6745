#pragma once
// The soccer cups: small leagues of computer teams that the person plays through one match a
// round. Content (assets/catalogue/cups.json) gives each cup its teams, its reward, its
// trophy and how it is unlocked; CupProgress is the season being played, kept in the
// preference store under "Cup<c>_..." keys so a season survives restarts.
//
// A season is a single round robin: with N teams there are N - 1 rounds of N / 2 fixtures;
// the person is team 0 and plays one fixture a round, the others are simulated. A win is
// worth 3 points, a draw 1. The table is ordered by points, then goal difference, then goals
// scored, then the content order.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/SetupRecords.h"
#include "platform/Fields.h"

namespace tv {

class DataStorage;

struct CupTeam {
    std::string m_TitleFarsi;  // display name (logical order; shaped when drawn)
    SpriteRef m_Icon;          // club badge
    int m_Strength = 50;       // 0 to 100: weighs the simulated fixtures
    std::vector<int> m_Squad;  // character numbers shown on the set-up screen
    void Reflect(FieldVisitor& v);
};

struct CupData {
    std::string m_ScreenName;   // "OfflineCupUI", "IranCupUI", ...
    int m_MatchMode = 2;        // MatchModes value of its matches
    std::string m_TitleFarsi;
    SpriteRef m_Trophy;
    std::vector<CupTeam> m_Teams;  // [0] stands for the person; its name is replaced by the player's
    int m_UnlockLevel = 0;         // player level that opens it (0: open)
    int m_PriceInCoin = 0;         // or bought for coins (0: not for sale)
    int m_RewardCoin = 0;          // for finishing first
    int m_RewardGem = 0;
    int m_RewardXP = 0;
    int m_RunnerUpCoin = 0;        // for finishing second or third
    int m_NewSeasonHours = 6;      // a finished cup starts again after this
    void Reflect(FieldVisitor& v);
    int Rounds() const { return int(m_Teams.size()) - 1; }
};

struct CupContent {
    std::vector<CupData> m_Cups;  // by cup number
    int m_ForfeitGoals = 3;       // a match left early counts 0 to this
    std::string m_TxtNeedsLevel;  // the notice of a cup locked by level; "{}" is the level
    // The caption on a cup's card: locked by level ("{}" the level), for sale ("{}" the
    // price), or open.
    std::string m_TxtCaptionLevel;
    std::string m_TxtCaptionPrice;
    std::string m_TxtCaptionOpen;
    void Reflect(FieldVisitor& v);
    static CupContent& Get();
    static std::vector<std::string> Reload();
    // The cup whose matches carry this match mode, or -1.
    int CupOfMode(MatchModes mode) const;
};

// One line of a cup table.
struct CupStanding {
    int m_Played = 0, m_Won = 0, m_Drawn = 0, m_Lost = 0, m_GoalsFor = 0, m_GoalsAgainst = 0;
    int Points() const { return 3 * m_Won + m_Drawn; }
    int GoalDifference() const { return m_GoalsFor - m_GoalsAgainst; }
    void Add(int scored, int conceded);
};

struct CupFixture {
    int m_Home = 0, m_Away = 0;
};

struct CupProgress {
    bool m_Bought = false;
    int m_Round = 0;                     // rounds played this season
    uint32_t m_Season = 1;               // numbers the season (and seeds its simulations)
    std::vector<CupStanding> m_Table;    // by team number
    // The other fixtures of the current round once simulated (home goals, away goals),
    // kept until the person's match of that round is counted.
    std::vector<std::pair<int, int>> m_Pending;
    bool m_RewardTaken = false;
    int64_t m_FinishedAt = 0;            // unix seconds, 0 while the season runs

    bool Finished(const CupData& cup) const { return m_Round >= cup.Rounds(); }
    void NewSeason(const CupData& cup);
    void Load(int cupNum, const CupData& cup);
    // Writes this cup's keys; the caller saves the progress record (which flushes the store).
    void Save(int cupNum) const;
};

// Goals (home, away) of a computer fixture.
using FixtureSimulator = std::function<std::pair<int, int>(uint64_t seed, const CupTeam& home, const CupTeam& away)>;

namespace CupRules {
// The fixtures of a round (0-based) for n teams, the circle method: team 0 stays, the
// others turn; each team plays every other exactly once over n - 1 rounds.
std::vector<CupFixture> RoundFixtures(int teams, int round);
// The person's opponent in the current round, -1 once the season is over.
int Opponent(const CupData& cup, const CupProgress& p);
// Team numbers in table order.
std::vector<int> TableOrder(const CupData& cup, const CupProgress& p);
// The person's place (1 = first) in the table.
int PlayerPlace(const CupData& cup, const CupProgress& p);
// Simulates the round's other fixtures unless they already are.
void SimulatePending(const CupData& cup, CupProgress& p, const FixtureSimulator& simulate);
// Counts the person's match of the current round (goals from the person's side), the
// round's other fixtures with it, and moves to the next round. False when the season is over.
bool RecordMatch(const CupData& cup, CupProgress& p, int scored, int conceded, const FixtureSimulator& simulate);
// A quick stand-in for a computer match: goals drawn around the simulator's mean, weighted
// by the teams' strengths. Deterministic for a seed.
std::pair<int, int> ModelFixture(uint64_t seed, const CupTeam& home, const CupTeam& away);
// The simulator the cups use; the model until a real one is installed.
const FixtureSimulator& Simulator();
void SetSimulator(FixtureSimulator simulator);  // empty: the model
uint64_t FixtureSeed(int cupNum, const CupProgress& p, int fixture);
// The reward of a finished season, once: coins, gems and experience by place. Returns the
// coins granted (0 when nothing, or already taken).
int TakeReward(const CupData& cup, CupProgress& p, DataStorage& storage);
// A finished season starts again once its hours have passed.
bool NewSeasonDue(const CupData& cup, const CupProgress& p, int64_t nowUnix);
}  // namespace CupRules

// The seasons of the run, read from the preference store on first use.
namespace CupStore {
CupProgress& Progress(int cup);  // cup must be a number of CupContent
// Writes the cup's keys, then saves the progress record (which flushes the store). With no
// record the store is flushed directly.
void Save(int cup, DataStorage* storage);
void Forget();  // what was read goes; the next Progress reads the store again
}  // namespace CupStore

}  // namespace tv
