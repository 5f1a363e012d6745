// Players, ball and teams: pick-up order and limits, the kicker's locks, tackles at the
// border, freezing, the switch button and charged shots.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "SoccerFixture.h"

namespace tv::test {
namespace {

TEST_F(SoccerFixture, SwitchButtonCyclesFieldPlayersOnlyWithoutTheBall) {
    StepUntilMatch();
    StillPlayers();
    TeamControl* me = T(0);
    ASSERT_EQ(me->m_ControlType, 0);
    // Starting from player 2, the switch goes to 1 and back to 2 and passes over 0, the
    // goalkeeper. The player who gains control has type 0, and the one who loses it goes back to
    // the computer's type 1.
    me->SetControlForPlayer(2);
    me->m_Attack = false;
    PressKey("z");
    EXPECT_EQ(me->m_ControlPlayerNum, 1);
    EXPECT_EQ(P(0, 1)->m_ControlType, 0);
    EXPECT_EQ(P(0, 2)->m_ControlType, 1);
    PressKey("z");
    EXPECT_EQ(me->m_ControlPlayerNum, 2);

    me->m_Attack = true;
    PressKey("z");
    EXPECT_EQ(me->m_ControlPlayerNum, 2) << "the switch does nothing while the team holds the ball";

    me->m_Attack = false;
    me->SetControlForPlayer(0);
    PressKey("z");
    EXPECT_EQ(me->m_ControlPlayerNum, 1) << "from the goalkeeper to field player 1";
}

TEST_F(SoccerFixture, EarlierPlayerInTheControllersOrderTakesTheBall) {
    StepUntilMatch();
    StillPlayers();
    struct Case {
        SoccerPlayer *a, *b, *winner;
        const char* why;
    } cases[] = {
        {P(1, 1), P(0, 2), P(0, 2), "team 0 before team 1"},
        {P(0, 2), P(0, 1), P(0, 1), "player 1 before player 2"},
        {P(1, 1), P(1, 0), P(1, 0), "the goalkeeper first"},
    };
    for (const auto& c : cases) {
        // The others wait far from the ball. The two candidates stand at (100, 0) and (120, 10)
        // with the ball at (110, 5), exactly midway, so distance cannot decide and only the order
        // in which players are asked does.
        for (auto* p : match->m_Players) Put(p, {0, 250});
        Put(c.a, {100, 0});
        Put(c.b, {120, 10});
        PutBall({110, 5});
        EXPECT_EQ(B()->FindPickUp(), c.winner) << c.why;
    }
    PutBall({110, 5});
    B()->SetHeight(81);
    EXPECT_EQ(B()->FindPickUp(), nullptr) << "a ball above 80 units cannot be taken";
}

TEST_F(SoccerFixture, GoalkeeperCatchesAFastBallOnlyWhenTheKickAllowsIt) {
    StepUntilMatch();
    StillPlayers();
    for (auto* p : match->m_Players) Put(p, {0, 250});
    SoccerPlayer* keeper = P(1, 0);
    Put(keeper, {500, 0});
    struct Case {
        float vx;
        bool canGetByKeeper;
        bool caught;
    } cases[] = {{600, false, false}, {-500, false, false}, {499, false, true}, {900, true, true}};
    for (const auto& c : cases) {
        PutBall({490, 0}, {c.vx, 0});
        B()->m_CanGetByGoalKeeper = c.canGetByKeeper;
        EXPECT_EQ(B()->FindPickUp() == keeper, c.caught) << "vx " << c.vx;
    }
}

TEST_F(SoccerFixture, KickThatClearsTheKeeperFlagRunsPastHimWhileFast) {
    StepUntilMatch();
    StillPlayers();
    for (auto* p : match->m_Players) Put(p, {0, 250});
    SoccerPlayer* keeper = P(1, 0);
    keeper->Body()->SetSimulated(false);  // the ball passes through, as if it were lifted over him
    Put(keeper, {500, 0});
    // Kicks draw whether the keeper may catch; try until one forbids it.
    for (int i = 0; i < 20 && B()->m_CanGetByGoalKeeper; ++i) {
        PutBall({300, 0});
        B()->Shoot({1000, 0, 0}, 1);
    }
    ASSERT_FALSE(B()->m_CanGetByGoalKeeper);
    bool passed = false;
    for (int i = 0; i < 30; ++i) {
        Step();
        // The ban holds only while the ball is fast. Once it drops below 500 he may take it, so
        // those frames are not checked.
        if (std::fabs(B()->Velocity().x) >= 500) EXPECT_FALSE(keeper->m_OwnBall);
        // Getting 20 units beyond him proves that the ball really went by. A ball that stopped
        // short would satisfy the ownership check as well.
        if (B()->position().x > 520) passed = true;
    }
    EXPECT_TRUE(passed);
}

TEST_F(SoccerFixture, KickersTwoPickUpLocksRunIndependently) {
    StepUntilMatch();
    StillPlayers();
    SoccerPlayer* p = P(1, 1);
    Put(p, {0, -200});
    B()->GiveToPlayer(1, 1);
    ASSERT_TRUE(p->m_OwnBall);
    p->Pass();  // 1-second lock now, 2-second lock at the release 0.2 s later
    // Counted from the pass, the first lock ends at 1.0 s and the second would end at 2.2 s. The
    // checks fall at 0.5 s (both run), 1.06 s (only the second runs) and 2.56 s (both are over).
    StepSeconds(0.5f);
    EXPECT_FALSE(p->m_OwnBall);
    EXPECT_FALSE(p->m_CanGetBall);
    StepSeconds(0.56f);
    EXPECT_TRUE(p->m_CanGetBall) << "the 1-second lock ends while the 2-second one still runs";
    StepSeconds(1.5f);
    EXPECT_TRUE(p->m_CanGetBall);
}

TEST_F(SoccerFixture, TackleNextToTheBorderStopsTwentyUnitsInside) {
    StepUntilMatch();
    StillPlayers();
    struct Case {
        Vec2 start, direction, end;
        const char* why;
    } cases[] = {
        {{0, 200}, {0, 1}, {0, 270}, "top touchline at 290"},
        {{-400, -250}, {0, -1}, {-400, -270}, "bottom touchline at -290"},
        {{-100, 0}, {1, 0}, {100, 0}, "open field: the full 200 units"},
    };
    for (const auto& c : cases) {
        SoccerPlayer* p = P(0, 2);
        for (auto* q : match->m_Players)
            if (q != p) Put(q, {500, 250});
        // The ball and the other players are moved out of the way, so that nothing but the border
        // can cut the slide short.
        PutBall({-500, -250});
        Put(p, c.start);
        Step();
        // The slide takes its direction from the movement input, so that has to be set before
        // Tackle is called.
        p->m_Input_Movement = {c.direction.x, c.direction.y, 0};
        p->Tackle();
        StepSeconds(0.6f);
        EXPECT_NEAR(p->Pos().x, c.end.x, 0.5f) << c.why;
        EXPECT_NEAR(p->Pos().y, c.end.y, 0.5f) << c.why;
        // About 2.1 s after the start the player must be able to move and tackle again, also when
        // the border shortened the slide.
        StepSeconds(1.5f);
        EXPECT_TRUE(p->m_CanTackle && p->m_CanMove);
    }
}

TEST_F(SoccerFixture, SlideTakesTheBallOffAnOpposingFieldPlayer) {
    StepUntilMatch();
    StillPlayers();
    SoccerPlayer* holder = P(1, 1);
    SoccerPlayer* tackler = P(0, 1);
    Put(holder, {100, 0});
    Put(tackler, {0, 0});
    B()->GiveToPlayer(1, 1);
    Step();
    tackler->m_Input_Movement = {1, 0, 0};
    // The holder stands 100 units ahead, well within the 200 units of a slide, so the tackler runs
    // through him. Winning the ball also turns team 0 into the attacking side.
    tackler->Tackle();
    StepSeconds(0.5f);
    EXPECT_TRUE(tackler->m_OwnBall);
    EXPECT_FALSE(holder->m_OwnBall);
    EXPECT_TRUE(T(0)->m_Attack);
}

TEST_F(SoccerFixture, FrozenHolderDropsTheBallAndCannotTakeItUntilThawed) {
    StepUntilMatch();
    StillPlayers();
    SoccerPlayer* p = P(1, 1);
    for (auto* q : match->m_Players)
        if (q != p) Put(q, {500, 250});
    Put(p, {0, -100});
    B()->GiveToPlayer(1, 1);
    ASSERT_TRUE(p->m_OwnBall);
    T(1)->SetPlayersFreeze();
    // No frame is stepped in between: the freeze itself has to take the ball away and clear its
    // holder, not a later update.
    EXPECT_FALSE(p->m_OwnBall);
    EXPECT_EQ(B()->m_Player, nullptr);
    // The ball is put beside him before each frame for 3.8 s, so a single frame in which he could
    // take it would fail the test. The span covers the end of the 2 s release lock but stops short
    // of the thaw.
    for (int i = 0; i < int(3.8f / kFrame); ++i) {
        PutBall(p->Pos() + Vec2{10, 0});
        Step();
        ASSERT_FALSE(p->m_OwnBall) << "frame " << i << " (the release lock of 2 s must not thaw him)";
    }
    StepSeconds(0.4f);
    EXPECT_FALSE(p->m_Frozen);
    PutBall(p->Pos() + Vec2{10, 0});
    Step(2);
    EXPECT_TRUE(p->m_OwnBall);
}

TEST_F(SoccerFixture, FreezeDuringASlideLeavesThePlayerWhole) {
    StepUntilMatch();
    StillPlayers();
    SoccerPlayer* p = P(1, 2);
    Put(p, {0, 0});
    p->m_Input_Movement = {1, 0, 0};
    p->Tackle();
    // Three frames are enough to be in the middle of the slide. The freeze interrupts it there, so
    // whatever the slide had switched off must be back after the thaw, the body's simulation
    // included.
    Step(3);
    T(1)->SetPlayersFreeze();
    StepSeconds(4.2f);
    EXPECT_TRUE(p->Body()->m_Simulated);
    EXPECT_TRUE(p->m_CanMove && p->m_CanTackle && p->m_CanShoot);
    EXPECT_FALSE(p->m_IsTackling);
}

TEST_F(SoccerFixture, HeldShotFiresAtFullChargeAfterHalfASecondAndATapAtPointFour) {
    StepUntilMatch();
    StillPlayers();
    SoccerPlayer* p = P(0, 1);
    T(0)->SetControlForPlayer(1);
    // Plays one kick and returns the ball's speed in the first frame in which nobody holds it, or
    // 0 if it is not released within 60 frames. The hold input is raised for the given number of
    // frames only, so 1 is a tap and 40 is held beyond the charging time.
    auto kickSpeed = [&](int holdFrames) {
        Put(p, {-100, 0});
        for (auto* q : match->m_Players)
            if (q != p) Put(q, {500, 250});
        B()->GiveToPlayer(0, 1);
        p->m_ShotDirection = {1, 0, 0};
        float speed = 0;
        for (int i = 0; i < 60 && speed == 0; ++i) {
            p->m_ControlEnabled = true;
            if (i < holdFrames) p->m_Input_HoldShoot = true;
            Step();
            if (!p->m_OwnBall && B()->m_Player == nullptr) speed = B()->Velocity().Length();
        }
        // The wait outlasts the kicker's 2 s pick-up lock, so the next kick can start with the
        // ball at his feet again.
        StepSeconds(2.5f);
        return speed;
    };
    // With a strength of 1.0 a full charge gives 1 x 400 + 800 = 1200. A tap gives 0.4 of that,
    // 480, and both may be off by 60.
    float full = p->m_Powers[0] * 400 + 800;
    EXPECT_NEAR(kickSpeed(40), full, full * 0.05f) << "held past 0.5 s it fires by itself at full charge";
    EXPECT_NEAR(kickSpeed(1), full * 0.4f, full * 0.05f) << "a tap fires at the minimum factor";
}

TEST_F(SoccerFixture, StrengthsFollowTheTeamsControlType) {
    // Team 0 is the person's (base + item level x 0.05), team 1 the computer's (base x 0.6).
    EXPECT_FLOAT_EQ(P(0, 1)->m_Powers[0], 1.0f);
    EXPECT_FLOAT_EQ(P(1, 1)->m_Powers[0], 0.6f);
    // The computer's factor also lowers the running speed, from a base of 0.5: 0.5 x 0.6 x 100 +
    // 200 = 230.
    EXPECT_FLOAT_EQ(P(1, 1)->Physics()->m_Speed, 0.5f * 0.6f * 100 + 200);
}

TEST(SoccerSim, TwentyComputerMatchesFinishWithGoals) {
    // Runs the simulation as a program of its own with a fixed seed. Its error output is dropped,
    // so only the report on standard output is searched below.
    std::string cmd = std::string(TARVONA_BINARY_DIR) + "/tarvona sim soccer --seed 3 --count 20 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    std::string out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, pipe.get())) out.append(buf, n);
    // Returns up to 80 characters starting at the quoted key, enough for the short values looked
    // at here. A missing key gives an empty text, which fails the checks that follow.
    auto field = [&](const std::string& key) {
        auto at = out.find("\"" + key + "\"");
        return at == std::string::npos ? std::string() : out.substr(at, 80);
    };
    ASSERT_NE(field("matches"), "") << out;
    EXPECT_NE(field("matches").find("20"), std::string::npos) << out;
    EXPECT_NE(field("results").find("\"unfinished\": 0"), std::string::npos) << out;
    // Both start at -1, so a goals entry that cannot be read leaves a sum of -2 and fails the
    // check, as a run without any goals does.
    int g0 = -1, g1 = -1;
    std::sscanf(field("goals").c_str(), "\"goals\": [%d, %d]", &g0, &g1);
    EXPECT_GT(g0 + g1, 0) << out;
}

}  // namespace
}  // namespace tv::test
