// The person's controls, the powers and the match screens in the real match scene, with the
// shipped catalogue and templates, stepped frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "SceneFixture.h"
#include "controls/Joystick.h"
#include "core/Assets.h"
#include "data/CatalogueLoader.h"
#include "data/GameRecords.h"
#include "data/NumberText.h"
#include "platform/Input.h"
#include "platform/SceneManager.h"
#include "platform/Templates.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/RectTransform.h"
#include "soccer/Ball.h"
#include "soccer/SoccerGameControl.h"
#include "soccer/SoccerPlayer.h"
#include "soccer/TeamControl.h"
#include "soccer/hud/MatchHud.h"
#include "soccer/hud/MatchScreens.h"
#include "soccer/hud/PowersControl.h"
#include "soccer/hud/SoccerInGameUI.h"
#include "ui/UISystem.h"

namespace tv::test {
namespace {

// Tests with a table of cases call SetUp and TearDown themselves for each case, on top of the
// calls the test framework makes. Both must therefore cope with running twice in a row.
class SoccerHudTest : public SceneFixture {
protected:
    // The order matters: the records, the templates, the game mode and the person's team are in
    // place before the scene is loaded, and a frame runs before the scene's shared objects are
    // looked up.
    void SetUp() override {
        SceneFixture::SetUp();
        Input::Reset();
        records.emplace();
        ASSERT_TRUE(LoadCatalogue(Assets::Path("catalogue"), *records).empty());
        Templates::Clear();
        Templates::LoadFolder(Assets::Path("templates"));
        Time::timeScale = 1;
        R().m_GameplayData.m_GameMode = GameModes::Singleplayer;
        R().m_GameplayData.m_MyTeam = 0;
        scene = &SceneManager::LoadNow("Soccer_Scene_1");
        Frame();
        match = SoccerGameControl::m_Main;
        ASSERT_NE(match, nullptr);
        ASSERT_NE(PowersControl::m_Main, nullptr);
        ASSERT_NE(SoccerMatchHud::m_Main, nullptr);
    }
    // The scene is unloaded while the records still exist, and the time scale is put back because
    // some tests stop time.
    void TearDown() override {
        Input::Reset();
        SceneManager::UnloadAll();
        Templates::Clear();
        records.reset();
        Time::timeScale = 1;
        SceneFixture::TearDown();
    }
    GameRecords& R() { return *records; }
    // BeginFrame comes before each step, so input set for one frame is not taken as newly pressed
    // in the next.
    void Frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Input::BeginFrame();
            Step();
        }
    }
    // Rounds to the nearest whole frame: a span of 2.6 frames runs 3 and one of 2.4 runs 2.
    void Seconds(float s) { Frame(int(s / kFrame + 0.5f)); }
    // Gives up after 600 frames, so a match that never starts fails instead of hanging. A failed
    // ASSERT leaves just this helper; the calling test runs on.
    void UntilMatch() {
        for (int i = 0; i < 600 && match->m_GameState != GameStates::Match; ++i) Frame();
        ASSERT_EQ(match->m_GameState, GameStates::Match);
    }
    // The key is down for the given number of steps and one more step sees it released. It is
    // changed between BeginFrame and Step, so that step sees the change as new. The count must be
    // at least 1.
    void HoldKey(const char* key, int frames) {
        Input::BeginFrame();
        Input::SetKey(key, true);
        Step();
        Frame(frames - 1);
        Input::BeginFrame();
        Input::SetKey(key, false);
        Step();
    }
    // A mouse click on a UI element of that name, as the buttons see it.
    void Click(const char* name) {
        GameObject* g = scene->FindObject(name);
        ASSERT_NE(g, nullptr) << name;
        // The mouse works in screen coordinates, so the middle of the element is converted from
        // the canvas first.
        Vec2 at = UI::CanvasToScreen(UI::WorldRect(*g).Center());
        Input::BeginFrame();
        Input::SetMousePosition(at);
        Input::SetMouseButton(0, true);
        Step();
        // Press and release need separate frames, or no step would see the button down.
        Input::BeginFrame();
        Input::SetMouseButton(0, false);
        Step();
    }
    TeamControl* T(int t) { return match->m_Teams[size_t(t)]; }
    SoccerPlayer* P(int t, int n) { return T(t)->m_Players[size_t(n)]; }
    PowersControl& Powers() { return *PowersControl::m_Main; }
    // The computer side stands still far from the play.
    void ParkTeam1() {
        // The controls go off first, so the players do not walk away from where they are put.
        T(1)->DisableControls();
        for (int n = 0; n < 3; ++n) {
            P(1, n)->gameObject().SetPosition({-500.0f + 60 * n, 280, 280});
        }
    }

    // Optional, so that each SetUp can build a fresh set and TearDown can drop it at a chosen
    // moment.
    std::optional<GameRecords> records;
    // Belongs to the loaded scene: after TearDown it must not be used until SetUp has fetched it
    // again.
    SoccerGameControl* match = nullptr;
};

TEST_F(SoccerHudTest, ExtraTimeAtFiftyFiveMakesTheMatchSeventySecondsLong) {
    UntilMatch();
    // Nobody plays, so no goal stops the clock meanwhile.
    T(0)->DisableControls();
    T(1)->DisableControls();
    Ball::m_Main->gameObject().SetPosition({0, -280, -280});
    // The HUD button spends stock, so there has to be one of power 0 to fire.
    R().m_DataStorage.PowerCounts[0] = 1;
    match->m_MatchTime = 55;
    SoccerInGameUI::Current->BtnPower(0);
    EXPECT_EQ(match->RemainingTimeShown(), 15);
    // From 55 this reaches 69.8, just inside the lengthened match; the next 0.4 seconds pass 70.
    Seconds(14.8f);
    EXPECT_EQ(match->m_GameState, GameStates::Match);
    Seconds(0.4f);
    EXPECT_EQ(match->m_GameState, GameStates::MatchEnd);
}

TEST_F(SoccerHudTest, ExtraTimeShowsFifteenOnTheClock) {
    UntilMatch();
    match->m_MatchTime = 55;
    // ApplyPower starts the power directly and needs no stock, unlike the HUD button.
    Powers().ApplyPower(0, true);
    EXPECT_EQ(match->RemainingTimeShown(), 15);
    Time::timeScale = 0;  // the clock stands while the HUD draws
    Frame();
    // The HUD writes its numbers in Persian digits.
    EXPECT_EQ(SoccerInGameUI::Current->m_GameTime->text(), "۱۵");
}

// Double score counts for the side that used it and only for it.
TEST_F(SoccerHudTest, DoubleScoreAddsTwoOnlyForTheUsingTeam) {
    struct Case {
        bool selfCalled;  // the person (team 0) used it, else the other side
        int scorer;
        int points;
    } cases[] = {{true, 0, 2}, {true, 1, 1}, {false, 1, 2}, {false, 0, 1}};
    for (const Case& c : cases) {
        SetUp();
        UntilMatch();
        Powers().ApplyPower(2, c.selfCalled);
        int before = T(c.scorer)->m_Score, other = T(1 - c.scorer)->m_Score;
        // HandleScore takes the scoring team itself, not the goal that was hit.
        match->HandleScore(c.scorer);
        Frame();
        EXPECT_EQ(T(c.scorer)->m_Score - before, c.points) << c.selfCalled << " " << c.scorer;
        // The other side's score must not move, whichever side used the power.
        EXPECT_EQ(T(1 - c.scorer)->m_Score, other);
        TearDown();
    }
}

TEST_F(SoccerHudTest, GoalScreenShowsTheDoubleMarkOnlyWhileDoubleScoreRuns) {
    for (bool doubled : {false, true}) {
        SetUp();
        UntilMatch();
        if (doubled) Powers().ApplyPower(2, true);
        match->HandleScore(0);
        // Leaves time for the goal screen to open. It must open in both cases; the mark on it is
        // what differs.
        Seconds(0.8f);
        GameObject* screen = UISystem::FindOpenUIByName("SoccerGoalUI");
        ASSERT_NE(screen, nullptr);
        GameObject* mark = screen->Find("img-multiply");
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->activeSelf(), doubled);
        TearDown();
    }
}

// The switch (button B, or Z) moves the person between the field players while the ball is
// loose or the other side's; while his side holds it, B is the pass and nothing switches.
TEST_F(SoccerHudTest, SwitchCyclesOneTwoOnlyWhileTheTeamDoesNotHoldTheBall) {
    struct Case {
        bool button;
        bool attacking;
    } cases[] = {{true, false}, {false, false}, {true, true}, {false, true}};
    for (const Case& c : cases) {
        SetUp();
        UntilMatch();
        ParkTeam1();
        Ball::m_Main->gameObject().SetPosition({0, -280, -280});
        // The attack flag is written again right before each press, so whatever play did to it in
        // between does not decide the case.
        auto press = [&] {
            T(0)->m_Attack = c.attacking;
            if (c.button) Click("btn-b");
            else HoldKey("z", 1);
        };
        T(0)->SetControlForPlayer(1);
        press();
        // Without the ball the control goes 1, 2, 1 and skips the keeper, who is player 0. With
        // the ball it stays at 1 through both presses.
        EXPECT_EQ(T(0)->m_ControlPlayerNum, c.attacking ? 1 : 2);
        press();
        EXPECT_EQ(T(0)->m_ControlPlayerNum, 1);
        TearDown();
    }
}

// Holding shoot (X) for half a second kicks at full strength; a tap kicks at 0.4 of it.
TEST_F(SoccerHudTest, HeldShotFiresAtFullChargeAndATapAtFourTenths) {
    // Plays one complete shot in its own scene and returns the highest charge seen while the key
    // was down and the highest speed of the loose ball. Each call needs a fresh scene, so that the
    // first shot leaves nothing behind for the second.
    auto kickSpeed = [&](int heldFrames) {
        SetUp();
        UntilMatch();
        ParkTeam1();
        SoccerPlayer* p = P(0, 1);
        p->gameObject().SetPosition({-300, 0, 0});
        Ball::m_Main->GiveToPlayer(0, 1);
        Frame(2);
        EXPECT_TRUE(p->m_OwnBall);
        float maxCharge = 0;
        Input::BeginFrame();
        Input::SetKey("x", true);
        for (int i = 0; i < heldFrames; ++i) {
            Step();
            // Sampled while the key is still held, since the charge after the release says nothing
            // about the shot.
            maxCharge = std::max(maxCharge, p->m_ShotCharge);
            Input::BeginFrame();
        }
        // BeginFrame has already run at the end of the loop above, so the first step of the next
        // loop sees the release.
        Input::SetKey("x", false);
        float speed = 0;
        for (int i = 0; i < 60; ++i) {
            Step();
            Input::BeginFrame();
            // The ball counts as kicked once no player has it; before that its speed comes from
            // being carried. The maximum is kept because a loose ball may slow down.
            if (!Ball::m_Main->m_Player) speed = std::max(speed, Ball::m_Main->Velocity().Length());
        }
        TearDown();
        return std::pair{maxCharge, speed};
    };
    // Two frames beyond half a second make sure the charge gets to its top, where it must stop at
    // exactly 1.
    auto [heldCharge, held] = kickSpeed(int(0.5f / kFrame) + 2);
    auto [tapCharge, tap] = kickSpeed(1);
    EXPECT_FLOAT_EQ(heldCharge, 1);
    // The tap's own charge is below 0.4 and yet it kicks at 0.4, so 0.4 is a lower limit on the
    // strength.
    EXPECT_LT(tapCharge, 0.4f);
    ASSERT_GT(held, 0);
    // Comparing the two speeds keeps the test valid when the full kick strength is changed.
    EXPECT_NEAR(tap / held, 0.4f, 0.02f);
}

// A power fired from the HUD uses one of the player's stock (saved); with none it cannot fire.
TEST_F(SoccerHudTest, FiredPowerUsesOneStockAndAnEmptyPowerCannotFire) {
    struct Case {
        int stock;
        bool fires;
    } cases[] = {{2, true}, {1, true}, {0, false}};
    for (const Case& c : cases) {
        SetUp();
        UntilMatch();
        R().m_DataStorage.PowerCounts[2] = c.stock;
        Click("btn-power-2");
        // -1 means that no power is running.
        EXPECT_EQ(Powers().m_ActivePower, c.fires ? 2 : -1) << c.stock;
        int left = c.fires ? c.stock - 1 : c.stock;
        EXPECT_EQ(R().m_DataStorage.PowerCounts[2], left);
        // The saved value is checked just where a power fired, as nothing was spent otherwise.
        if (c.fires) EXPECT_EQ(Prefs::GetInt("PowerCounts-2", -1), left);
        // The count on the HUD is compared after another frame, which gives it time to be redrawn.
        Frame();
        EXPECT_EQ(SoccerInGameUI::Current->m_PowerCountTexts[2]->text(), NumberText::Number(left));
        TearDown();
    }
}

TEST_F(SoccerHudTest, ASecondPowerDuringAWindowIsIgnoredAndKeepsItsStock) {
    UntilMatch();
    R().m_DataStorage.PowerCounts[1] = 1;
    R().m_DataStorage.PowerCounts[2] = 1;
    ASSERT_TRUE(Powers().FireFromStock(1));
    // A refused power returns false before any stock is taken, so the person can still use it
    // later.
    EXPECT_FALSE(Powers().FireFromStock(2));
    EXPECT_EQ(R().m_DataStorage.PowerCounts[2], 1);
    EXPECT_EQ(Powers().m_ActivePower, 1);
    // The first window lasts 4 seconds; once it is over the same call succeeds and takes the stock
    // from 1 to 0.
    Seconds(4.1f);
    EXPECT_TRUE(Powers().FireFromStock(2));
    EXPECT_EQ(R().m_DataStorage.PowerCounts[2], 0);
}

TEST_F(SoccerHudTest, FreezeMakesTheHolderDropTheBallForExactlyTheWindow) {
    UntilMatch();
    // With team 0 idle, nobody from that side can take the ball off the holder before the freeze.
    T(0)->DisableControls();
    Ball::m_Main->GiveToPlayer(1, 1);
    Frame();
    ASSERT_TRUE(P(1, 1)->m_OwnBall);
    Powers().ApplyPower(1, true);
    // Checked with no frame in between: the ball is dropped by the call itself, not at the next
    // step.
    EXPECT_FALSE(P(1, 1)->m_OwnBall);
    EXPECT_EQ(Ball::m_Main->m_Player, nullptr);
    // 3.9 seconds is still inside the 4 second window and 4.1 is past it. The freeze and the busy
    // state must end together.
    Seconds(3.9f);
    EXPECT_TRUE(P(1, 2)->m_Frozen);
    EXPECT_TRUE(Powers().Busy());
    Seconds(0.2f);
    EXPECT_FALSE(P(1, 2)->m_Frozen);
    EXPECT_FALSE(Powers().Busy());
    EXPECT_FALSE(P(0, 1)->m_Frozen);
}

// The clock turns red from 10 s left on, and stays red when extra time adds more.
TEST_F(SoccerHudTest, ClockTurnsRedAtTenSecondsAndStaysRed) {
    UntilMatch();
    SoccerInGameUI* hud = SoccerInGameUI::Current;
    Time::timeScale = 0;
    // With 10.4 seconds left the clock already reads 10 but is not red yet, so the colour follows
    // the exact time and not the number shown.
    match->m_MatchTime = match->m_MatchMaxTime - 10.4f;
    Frame();
    EXPECT_EQ(hud->m_GameTime->text(), "۱۰");
    EXPECT_FALSE(hud->TimeIsRed());
    EXPECT_EQ(hud->m_GameTime->m_Color, hud->m_TimeColor);
    // Exactly 10 seconds left already counts as red.
    match->m_MatchTime = match->m_MatchMaxTime - 10;
    Frame();
    EXPECT_TRUE(hud->TimeIsRed());
    EXPECT_EQ(hud->m_GameTime->m_Color, hud->m_TimeRedColor);
    // 20 seconds are left now, above the limit, and the colour must still not go back.
    match->AddExtraTime(10);
    Frame();
    EXPECT_EQ(hud->m_GameTime->text(), "۲۰");
    EXPECT_EQ(hud->m_GameTime->m_Color, hud->m_TimeRedColor);
}

TEST_F(SoccerHudTest, LeavingASinglePlayerMatchAsTeamZeroRecordsALoss) {
    UntilMatch();
    // This opens the question and leaves the match running; the answer below is what ends it.
    SoccerInGameUI::Current->BtnExit();
    EXPECT_TRUE(SoccerInGameUI::Current->m_ExitMessage->activeSelf());
    SoccerInGameUI::Current->Btn_ExitGameYes();
    // Result 1 is a win for team 1, which is a loss for the person in team 0.
    EXPECT_EQ(R().m_GameplayData.m_GameEndResult, 1);
    EXPECT_TRUE(R().m_GameplayData.m_GameEnded);
    // The change of scene takes effect with the next frame, not inside the button call.
    Frame();
    EXPECT_EQ(SceneManager::ActiveName(), SoccerScreens::BackScene());
    EXPECT_NE(SceneManager::ActiveName(), "Soccer_Scene_1");
}

// The person's keeper passes the ball on by himself after 3 seconds.
TEST_F(SoccerHudTest, PersonsGoalkeeperPassesAfterThreeSeconds) {
    UntilMatch();
    ParkTeam1();
    Ball::m_Main->GiveToPlayer(0, 0);
    Frame();
    ASSERT_TRUE(P(0, 0)->m_OwnBall);
    ASSERT_EQ(P(0, 0)->m_ControlType, 0);
    // The keeper must still hold the ball just before 3 seconds. The 0.6 seconds after that leave
    // some room for the pass itself.
    Seconds(2.9f);
    EXPECT_TRUE(P(0, 0)->m_OwnBall);
    Seconds(0.6f);
    EXPECT_FALSE(P(0, 0)->m_OwnBall);
}

// The controls are away during the kick-off screen and the goal sequence, and hold nothing.
TEST_F(SoccerHudTest, ControlsHiddenAtKickOffAndAfterAGoal) {
    Joystick* joy = Joystick::GeneralJoystick;
    ASSERT_NE(joy, nullptr);
    EXPECT_FALSE(joy->gameObject().activeInHierarchy());
    EXPECT_NE(UISystem::FindOpenUIByName("MatchStartUI"), nullptr);
    EXPECT_FALSE(SoccerInGameUI::Current->IsVisible());
    UntilMatch();
    EXPECT_TRUE(joy->gameObject().activeInHierarchy());
    EXPECT_TRUE(SoccerInGameUI::Current->IsVisible());
    // Set by hand to act as a button held when the goal falls. Hiding the controls has to release
    // it, or it would still count as held when they come back.
    joy->ButtonC->Hold = true;
    match->HandleScore(0);
    Frame();
    EXPECT_FALSE(joy->gameObject().activeInHierarchy());
    EXPECT_FALSE(joy->ButtonC->Hold);
    match->PauseGame();
    EXPECT_NE(UISystem::FindOpenUIByName("PauseUI"), nullptr);
    EXPECT_FALSE(SoccerInGameUI::Current->IsVisible());
}

// Over-head bars: the person's sprinting field player shows his sprint charge; the computer's
// players and the keeper never show bars.
TEST_F(SoccerHudTest, SprintBarShowsOverThePersonsSprintingFieldPlayerOnly) {
    UntilMatch();
    auto* bars = scene->FindComponent<ScreenNamesControl>();
    ASSERT_NE(bars, nullptr);
    // Sprints for 30 frames to use up some charge, because a full charge shows no bar.
    HoldKey("c", 30);
    SoccerPlayer* p = T(0)->ControlledPlayer();
    int index = match->PlayerIndex(p);
    // Index 0 is the keeper, so at least 1 means that a field player is under control.
    ASSERT_GE(index, 1);
    ASSERT_LT(p->m_SprintCharge, 1);
    // Indices 1 and 2 are the person's field players, and either may show a bar while his charge
    // is below 1. Index 0 and the computer's players, 3 to 5, must show none.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(bars->m_SprintBars[size_t(i)]->gameObject().activeSelf(), i == index ||
                      (i < 3 && i > 0 && match->m_Players[size_t(i)]->m_SprintCharge < 1)) << i;
    Image* fill = bars->m_SprintBars[size_t(index)]->m_Bar;
    EXPECT_NEAR(fill->m_FillAmount, p->m_SprintCharge, 0.02f);
}

}  // namespace
}  // namespace tv::test
