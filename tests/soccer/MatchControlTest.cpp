// The match controller and goals: the goal line, the clock and its end, the score sequence,
// the test keys and the grid conversion.
#include <cstdlib>

#include "SoccerFixture.h"
#include "core/Settings.h"

namespace tv::test {
namespace {

// The test keys work only with the setting debug_keys = 1, as the tests run it.
struct DebugKeys {
    // The variable is written before the reload, so the settings are read with the new value
    // already in place. False writes an explicit "0" instead of removing the variable.
    explicit DebugKeys(bool on) {
        setenv("TARVONA_DEBUG_KEYS", on ? "1" : "0", 1);
        Settings::Load("");
    }
    // Removes the variable and loads the settings again, so the test keys do not stay on for later
    // tests in the same process.
    ~DebugKeys() {
        unsetenv("TARVONA_DEBUG_KEYS");
        Settings::Load("");
    }
};

// The lines lie at x = -560 and x = 560 and their ends at y = 85 and y = -85. All of these limits
// are exclusive: x = -561 counts and -560 does not, y = 84.9 counts and 85 does not.
TEST_F(SoccerFixture, GoalLineCountsOnlyBeyondTheLineAndStrictlyBetweenItsEnds) {
    Goal* left = match->m_Goals[0];
    Goal* right = match->m_Goals[1];
    struct Case {
        Vec2 ball;
        bool inLeft, inRight;
        const char* why;
    } cases[] = {
        {{-560, 0}, false, false, "exactly on the left line"},
        {{560, 0}, false, false, "exactly on the right line (mirrored goal)"},
        {{-561, 0}, true, false, "just behind the left line"},
        {{561, 0}, false, true, "just behind the right line"},
        {{-590, 85}, false, false, "at the height of the top end"},
        {{-590, -85}, false, false, "at the height of the bottom end"},
        {{590, 84.9f}, false, true, "just inside the top end"},
        {{-300, 0}, false, false, "in the field"},
    };
    // Each ball is put to both goals, so a sign mixed up in the mirrored goal shows as a hit in
    // the wrong one.
    for (const auto& c : cases) {
        EXPECT_EQ(left->BallIsIn(c.ball), c.inLeft) << c.why;
        EXPECT_EQ(right->BallIsIn(c.ball), c.inRight) << c.why;
    }
    // The exact comparison also fails on NaN, which an angle worked out by dividing by a zero
    // length would give.
    EXPECT_EQ(Goal::SignedLineAngle({0, 0}, {1, 1}), 0.0f) << "a degenerate line has angle 0";
}

TEST_F(SoccerFixture, BallOnTheLineScoresNothingAndBallOverItScoresForTheAttackers) {
    StepUntilMatch();
    StillPlayers();
    PutBall({-560, 0});
    Step(3);
    EXPECT_EQ(T(0)->m_Score + T(1)->m_Score, 0);
    EXPECT_EQ(match->m_GameState, GameStates::Match);

    // This is 15 units behind the left line and well between its ends, so a single step has to
    // notice it.
    PutBall({-575, 10});
    Step();
    EXPECT_EQ(T(1)->m_Score, 1) << "goal 0 is team 0's; team 1 scores there";
    EXPECT_EQ(match->m_GameState, GameStates::Goal);
    // Both goals lock, not just the one that was hit.
    EXPECT_TRUE(match->m_Goals[0]->m_LockGoal && match->m_Goals[1]->m_LockGoal);
    // By 3.8 seconds the goal sequence must be over, with play running again and the locks open.
    StepSeconds(3.8f);
    EXPECT_EQ(match->m_GameState, GameStates::Match);
    EXPECT_FALSE(match->m_Goals[0]->m_LockGoal);
    EXPECT_EQ(B()->position().xy(), Vec2(0, 0)) << "the ball is back on the centre spot";
}

// The result is 0 when team 0 wins, 1 when team 1 wins and 2 for a draw. The celebration has no
// third case: on a draw team 1 gets "celebrate" and team 0 gets "sad".
TEST_F(SoccerFixture, DrawAtTheFinalWhistleIsResultTwoWithTeamOneCelebrating) {
    StepUntilMatch();
    T(0)->m_Score = 1;
    T(1)->m_Score = 1;
    // Puts the clock just short of the 60 second limit, so that one step crosses it.
    match->m_MatchTime = 59.99f;
    Step();
    EXPECT_EQ(match->m_GameState, GameStates::MatchEnd);
    EXPECT_EQ(match->Setup().m_GameEndResult, 2);
    EXPECT_TRUE(match->Setup().m_GameEnded);
    // The clock must stop exactly at its maximum, even though the step carries it beyond 60. The
    // time shown then comes out as 0, not negative.
    EXPECT_EQ(match->m_MatchTime, match->m_MatchMaxTime);
    EXPECT_EQ(match->RemainingTimeShown(), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(P(1, i)->LastTrigger(), "celebrate");
        EXPECT_EQ(P(0, i)->LastTrigger(), "sad");
    }
}

TEST_F(SoccerFixture, MatchWithoutAGameModeStillEndsOnTheClock) {
    match->Setup().m_GameMode = GameModes::None;
    StepUntilMatch();
    T(1)->m_Score = 2;
    match->m_MatchTime = 59.99f;
    Step();
    EXPECT_TRUE(match->Setup().m_GameEnded);
    EXPECT_EQ(match->Setup().m_GameEndResult, 1);
}

// Stands in for a running double score: a goal by team 1 is worth 2 points, one by team 0 stays at
// 1.
struct DoubleForTeam1 : SoccerHooks {
    int GoalPoints(int team) override { return team == 1 ? 2 : 1; }
};

TEST_F(SoccerFixture, DoubleScoreAddsTwoOnlyForTheTeamThatUsedIt) {
    DoubleForTeam1 hooks;
    SoccerHooks::Set(&hooks);
    StepUntilMatch();
    // The argument is the goal that was hit, not the scorer, so goal 0 gives the points to team 1.
    match->HandleGoalTrigger(0);  // team 1 scores
    EXPECT_EQ(T(1)->m_Score, 2);
    // The second goal has to wait for play to resume, because a goal reported in another state
    // counts nothing.
    StepSeconds(3.8f);
    ASSERT_EQ(match->m_GameState, GameStates::Match);
    match->HandleGoalTrigger(1);  // team 0 scores in the same window
    EXPECT_EQ(T(0)->m_Score, 1);
}

TEST_F(SoccerFixture, GoalOutsideMatchPlayCountsNothing) {
    ASSERT_EQ(match->m_GameState, GameStates::MatchStart);
    match->HandleGoalTrigger(0);
    EXPECT_EQ(T(1)->m_Score, 0);
}

// The limit moves from 60 to 70, so at 55 there are 15 seconds left. Stepping 14.5 seconds reaches
// 69.5, still in play, and 0.6 more reaches 70.1, past the end.
TEST_F(SoccerFixture, ExtraTimeAtFiftyFiveSecondsShowsFifteenLeftAndEndsAtSeventy) {
    StepUntilMatch();
    match->m_MatchTime = 55;
    match->AddExtraTime(10);
    EXPECT_EQ(match->RemainingTimeShown(), 15);
    StepSeconds(14.5f);
    EXPECT_EQ(match->m_GameState, GameStates::Match);
    StepSeconds(0.6f);
    EXPECT_EQ(match->m_GameState, GameStates::MatchEnd);
}

TEST_F(SoccerFixture, KeyOEndsTheMatchTwoNilInAnyState) {
    DebugKeys on(true);
    // Pressed during the kick-off screen: the first end check of play ends the match.
    PressKey("o");
    EXPECT_EQ(match->m_GameState, GameStates::MatchStart);
    StepUntilMatch();
    // Reaching play is not enough: the end check runs in a step of play, so one more step is
    // needed.
    Step();
    EXPECT_EQ(match->m_GameState, GameStates::MatchEnd);
    EXPECT_EQ(T(0)->m_Score, 2);
    EXPECT_EQ(T(1)->m_Score, 0);
    EXPECT_EQ(match->Setup().m_GameEndResult, 0);
}

TEST_F(SoccerFixture, KeyYFreezesTeamOne) {
    DebugKeys on(true);
    StepUntilMatch();
    PressKey("y");
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(P(1, i)->m_Frozen);
    EXPECT_FALSE(P(0, 1)->m_Frozen);
    // The freeze lasts 4 seconds; the extra tenth keeps the check clear of the boundary.
    StepSeconds(4.1f);
    EXPECT_FALSE(P(1, 1)->m_Frozen);
}

TEST_F(SoccerFixture, TheTestKeysDoNothingInAPlayersSettings) {
    // No DebugKeys object is made here, so the setting keeps its normal value. The fallback of -1
    // tells a missing setting from one that is really 0.
    ASSERT_EQ(Settings::GetInt("debug_keys", -1), 0) << "shipped off";
    StepUntilMatch();
    PressKey("o");
    PressKey("y");
    StepSeconds(1);
    EXPECT_EQ(match->m_GameState, GameStates::Match);
    EXPECT_EQ(T(0)->m_Score, 0);
    EXPECT_LT(match->m_MatchTime, match->m_MatchMaxTime);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(P(1, i)->m_Frozen);
}

TEST_F(SoccerFixture, PauseStopsTheClock) {
    StepUntilMatch();
    float before = match->m_MatchTime;
    match->PauseGame();
    Step(20);
    // Exact equality is meant: a paused clock may not gain even a fraction of a step.
    EXPECT_EQ(match->m_MatchTime, before);
    match->ResumeGame();
    Step(5);
    EXPECT_GT(match->m_MatchTime, before);
}

// The grid has 120 columns and 60 rows of 10 unit cells, starting at (-600, -300), and a cell's
// number is column + row * 120. So x = -591 is in column 0 and x = -590 in column 1. Positions off
// the grid are clamped to the nearest edge cell, as 5000 becomes column 119 and row 59.
TEST(SoccerGrid, PositionsAndCellsConvertBothWays) {
    struct Case {
        Vec3 pos;
        int grid;
    } cases[] = {
        {{-600, -300, 0}, 0},       {{-591, -291, 0}, 0},        {{-590, -300, 0}, 1},
        {{0, 0, 0}, 60 + 30 * 120}, {{5000, 5000, 0}, 119 + 59 * 120}, {{-5000, -5000, 0}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(SoccerGameControl::PosToGrid(c.pos), c.grid);
    EXPECT_EQ(SoccerGameControl::GridToPos(60 + 30 * 120), Vec3(0, 0, 0));
    // A cell converts back to its low corner, not its middle: 121 is column 1, row 1, which gives
    // (-590, -290).
    EXPECT_EQ(SoccerGameControl::GridToPos(121), Vec3(-590, -290, 0));
}

// A freeze that thaws while a goal or the end is being shown must not hand the frozen team
// its controls back before play resumes.
TEST_F(SoccerFixture, ThawDuringAGoalOrTheEndLeavesTheControlsOff) {
    for (bool end : {false, true}) {
        SCOPED_TRACE(end ? "end" : "goal");
        Load(false);
        StepUntilMatch();
        if (end)
            match->HandleGameEnd();
        else
            match->HandleGoalTrigger(1);  // team 0 scores
        // One second is shorter than the goal sequence, so the thaw falls inside it.
        T(1)->m_FreezeSeconds = 1;
        T(1)->SetPlayersFreeze();
        StepSeconds(1.2f);
        // Guards the test itself: had play resumed already, enabled controls would be correct and
        // the checks below would mean nothing.
        ASSERT_NE(match->m_GameState, GameStates::Match);
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(P(1, i)->m_Frozen);
            EXPECT_FALSE(P(1, i)->m_ControlEnabled) << "player " << i;
        }
        if (end) continue;
        // After a goal the controls must come back with play. The limit of 400 steps turns a match
        // that never resumes into a failure instead of a hang.
        for (int i = 0; i < 400 && match->m_GameState != GameStates::Match; ++i) Step();
        ASSERT_EQ(match->m_GameState, GameStates::Match);
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(P(1, i)->m_ControlEnabled) << "player " << i;
    }
}


// Listeners may remove themselves or others, or add new ones, while an event is delivered.
TEST(SoccerEventsTest, ListenersMayChangeTheListWhileAnEventIsDelivered) {
    std::vector<std::string> heard;
    int second = 0, added = 0;
    // The lambda captures its own id by reference. That works because the id is read during Emit,
    // after AddListener has returned and set it.
    int first = SoccerEvents::AddListener([&](const SoccerEvent&) {
        heard.push_back("first");
        SoccerEvents::RemoveListener(first);
        SoccerEvents::RemoveListener(second);  // not yet called: it must not hear this one
        // Adds its listener once at most, whatever the number of events.
        if (!added) added = SoccerEvents::AddListener([&](const SoccerEvent&) { heard.push_back("added"); });
    });
    second = SoccerEvents::AddListener([&](const SoccerEvent&) { heard.push_back("second"); });
    int third = SoccerEvents::AddListener([&](const SoccerEvent&) { heard.push_back("third"); });
    SoccerEvents::Emit({});
    // "second" was removed before its turn and "added" joined during the delivery, so neither
    // hears this event. The next one reaches "third" and then "added", in the order of
    // registration.
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "third"}));
    heard.clear();
    SoccerEvents::Emit({});
    EXPECT_EQ(heard, (std::vector<std::string>{"third", "added"}));
    // The list outlives this test and these listeners hold references to its locals, so the two
    // that are left must go before the test returns.
    SoccerEvents::RemoveListener(third);
    SoccerEvents::RemoveListener(added);
}

}  // namespace
}  // namespace tv::test
