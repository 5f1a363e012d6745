/*
 * Works the battle's screens as a player would, by opening them and calling their button handlers,
 * then compares what they show with the saved data and the controller's state. Some tests open a
 * single screen in an empty scene; others start a battle and step it until a certain turn or state
 * comes up. A local move passes through ChooseHero, ChooseAction and ChooseEnemy in that order,
 * and the tests wait for the state they need before they act. Display checks mostly follow a Step,
 * which gives the screens a frame to catch up.
 */
#include <gtest/gtest.h>

#include <climits>

#include <algorithm>

#include "ScreensTestSupport.h"
#include "battle/Pawn.h"
#include "battle/Team.h"
#include "battle/screens/EndScreens.h"
#include "battle/screens/GameUI.h"
#include "battle/screens/Tutorial.h"
#include "meta/MetaRules.h"
#include "platform/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphics.h"
#include "ui/UIMessage.h"

namespace tv::test {
namespace {

using States = GameControl::GameStates;

class BattleScreensTest : public ScreensFixture {
protected:
    // The screen manager is added before ShowUI, and two frames pass so that the screen has
    // started before a test reads its fields.
    GameUI* OpenGameUI() {
        AddScreenManager();
        UISystem::ShowUI("GameUI");
        Step(2);
        return GameUI::m_Current;
    }
    // Opening this screen is itself what pays a win's rewards, so callers set the mode and the
    // saved data first and can read the coins right after. Returns null if the screen did not
    // open.
    LevelEndUI* OpenLevelEnd() {
        AddScreenManager();
        GameObject* g = UISystem::ShowUI("LevelEndUI");
        Step(2);
        return g ? g->GetComponent<LevelEndUI>() : nullptr;
    }
    // Plays local moves through the controller until an end screen is open.
    template <class Screen>
    Screen* PlayUntil(float seconds) {
        Screen* found = nullptr;
        // The predicate also does the playing. In each frame it looks for the screen first;
        // failing that, and if the local side is to choose a hero, it makes one whole move and
        // lets the battle run on.
        StepUntil([&] {
            found = scene->FindComponent<Screen>();
            // Fetched anew each frame and tested for null, as the battle may be gone by the time
            // the end screen is up.
            GameControl* gc = GameControl::m_Current;
            if (!found && gc && gc->m_Turn == 0 && gc->m_GameState == States::ChooseHero) {
                if (weakEnemies) WeakenEnemies();
                for (int i = 0; i < 3; ++i)
                    if (Pawn* p = gc->TeamAt(0)->PawnAt(i); p && p->IsAvailable()) {
                        gc->SelectPawn(i);
                        break;
                    }
                gc->SelectAbility(0);
                // An accepted target moves the state on and ends the loop; after a refused one the
                // state is still ChooseEnemy and the next slot is tried.
                for (int i = 0; i < 3 && gc->m_GameState == States::ChooseEnemy; ++i)
                    if (Pawn* p = gc->TeamAt(1)->PawnAt(i); p && p->IsAvailable()) gc->ChooseEnemy(p);
            }
            return found != nullptr;
        }, seconds);
        return found;
    }
    bool weakEnemies = false;
    // Every item button is grey and does nothing; the stock of {2, 2, 2, 2, 0} stays.
    void ExpectNoPowerUsable(GameUI* ui, GameControl* gc) {
        for (int i = 0; i < 4; ++i) {
            EXPECT_FALSE(ui->CanUsePower(i)) << i;
            EXPECT_TRUE(ui->m_PowerIcons[i]->m_Grey) << i;
            // Goes straight to the handler, past the grey icon, so the refusal has to come from
            // UsePower itself.
            ui->UsePower(i);
        }
        EXPECT_EQ(R().m_DataStorage.PowerCounts, (std::vector<int>{2, 2, 2, 2, 0}));
        EXPECT_FALSE(gc->m_SpecialItemUsed);
    }
    // Every shown enemy falls to the first hit.
    void WeakenEnemies() {
        // The dead are skipped, since writing 1 would give them health again.
        for (Pawn* p : GameControl::m_Current->TeamAt(1)->m_Pawns)
            if (p && p->m_HealthControl && !p->IsDead()) p->m_HealthControl->m_Health = 1;
    }
};

// The free-life video offer stands only when a single-player player has nothing left to use.
TEST_F(BattleScreensTest, FreeLifeButtonOnlyInSingleplayerWithEveryPowerAtZero) {
    struct Case {
        GameModes mode;
        std::vector<int> counts;
        bool shown;
    } cases[] = {
        {GameModes::Singleplayer, {0, 0, 0, 0, 0}, true},
        {GameModes::Singleplayer, {1, 0, 0, 0, 0}, false},
        {GameModes::Singleplayer, {0, 0, 0, 0, 2}, false},  // the fifth count counts too
        {GameModes::Tutorial, {0, 0, 0, 0, 0}, false},
        {GameModes::Multiplayer, {0, 0, 0, 0, 0}, false},
        {GameModes::MultiplayerAI, {0, 0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        // Mode and counts are set before the screen opens, because the offer is judged on how the
        // screen comes up. The fresh scene drops the screen of the previous case.
        R().m_GameplayData.m_GameMode = c.mode;
        R().m_DataStorage.PowerCounts = c.counts;
        scene = &SceneManager::LoadNow("test-empty");
        GameUI* ui = OpenGameUI();
        ASSERT_NE(ui, nullptr);
        EXPECT_EQ(ui->m_AddLifeBtn->activeSelf(), c.shown) << "mode " << int(c.mode) << " counts[0] " << c.counts[0];
    }
}

TEST_F(BattleScreensTest, FreeLifeRewardAddsOneSquadHealAndHidesTheOffer) {
    R().m_GameplayData.m_GameMode = GameModes::Singleplayer;
    GameUI* ui = OpenGameUI();
    ASSERT_TRUE(ui->m_AddLifeBtn->activeSelf());
    // The offer goes through a question box; the heal is granted on its "watchvideo" answer.
    ui->BtnAddLifeVideo();
    Step();
    GameObject* box = UISystem::FindOpenUIByName("UIMessage_B");
    ASSERT_NE(box, nullptr);
    box->GetComponent<UIMessage_B>()->BtnClick("watchvideo");
    Step();
    EXPECT_EQ(R().m_DataStorage.PowerCounts[0], 1);
    EXPECT_FALSE(ui->m_AddLifeBtn->activeSelf());
    EXPECT_GE(services.saves, 1);

    // Without a connection the notice shows and nothing is granted.
    Reachability::SetProbe([] { return false; });
    // Called directly, as the offer button is hidden by now. The count is 1 from the first grant
    // and has to stay there.
    ui->WatchLifePowerReward();
    Step();
    EXPECT_EQ(R().m_DataStorage.PowerCounts[0], 1);
    EXPECT_NE(UISystem::FindOpenUIByName("UIMessage_A"), nullptr);
}

TEST_F(BattleScreensTest, NoPowerItemIsUsableOnTheOpponentsTurn) {
    // The four items with buttons are in stock, so a grey icon cannot be put down to an empty
    // count. ExpectNoPowerUsable checks for exactly these numbers.
    R().m_DataStorage.PowerCounts = {2, 2, 2, 2, 0};
    GameControl* gc = StartBattle(GameModes::Singleplayer);
    ASSERT_NE(gc, nullptr);
    ASSERT_TRUE(StepUntil([&] { return GameUI::m_Current && gc->m_GameState == States::ChooseHero; }, 3));
    GameUI* ui = GameUI::m_Current;
    Step();
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(ui->CanUsePower(i)) << i;
        EXPECT_FALSE(ui->m_PowerIcons[i]->m_Grey) << i;
    }

    gc->SelectPawn(0);
    gc->SelectAbility(0);
    // The target has to be available, so the second enemy is taken when the first is not.
    gc->ChooseEnemy(gc->TeamAt(1)->PawnAt(0)->IsAvailable() ? gc->TeamAt(1)->PawnAt(0) : gc->TeamAt(1)->PawnAt(1));
    ASSERT_TRUE(StepUntil([&] { return gc->m_Turn == 1; }, 15));
    Step();
    ExpectNoPowerUsable(ui, gc);
    EXPECT_FALSE(ui->m_TimerPanel->activeSelf());

    // Back on the local turn one item may be used, and then no other.
    ASSERT_TRUE(StepUntil([&] { return gc->m_Turn == 0 && gc->m_GameState == States::ChooseHero; }, 15));
    ui->UsePower(2);
    // The count drops from 2 to 1 within the call, while the icons are checked a frame later.
    EXPECT_EQ(R().m_DataStorage.PowerCounts[2], 1);
    Step();
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(ui->m_PowerIcons[i]->m_Grey) << i;
    // Two of this item are left, so it is the earlier use that blocks it, and the count stays at
    // 2.
    ui->UsePower(0);
    EXPECT_EQ(R().m_DataStorage.PowerCounts[0], 2);
}

TEST_F(BattleScreensTest, NoPowerItemIsUsableAgainstAnotherPlayer) {
    R().m_DataStorage.PowerCounts = {2, 2, 2, 2, 0};
    // Makes team 0 the local side, so the wait for turn 0 ends on the player's own turn. The items
    // are then refused because of the mode and not because of whose turn it is.
    R().m_GameplayData.m_MyTeam = 0;
    GameControl* gc = StartBattle(GameModes::Multiplayer);
    ASSERT_NE(gc, nullptr);
    ASSERT_TRUE(StepUntil([&] { return GameUI::m_Current && gc->m_Turn == 0 && gc->m_GameState == States::ChooseHero; }, 5));
    GameUI* ui = GameUI::m_Current;
    Step();
    ExpectNoPowerUsable(ui, gc);
}

TEST_F(BattleScreensTest, AbilityButtonsShowLocksAndCoolDowns) {
    GameControl* gc = StartBattle(GameModes::Singleplayer);
    ASSERT_TRUE(StepUntil([&] { return GameUI::m_Current && gc->m_GameState == States::ChooseHero; }, 3));
    Step();  // the screen's start-up has run
    GameUI* ui = GameUI::m_Current;
    ui->BtnSelectCharacter(0);
    Step();
    Pawn* pawn = gc->SelectedPawn();
    ASSERT_NE(pawn, nullptr);
    ASSERT_FALSE(pawn->m_CharacterData->m_Abilities[2].IsOwned());  // the third is bought later
    EXPECT_TRUE(ui->m_LockImage[2]->activeSelf());
    // The two indices mean different things: the first is the ability's slot, the second picks the
    // frame sprite for a locked ability. A chosen ability gets sprite 1, as checked at the end.
    EXPECT_EQ(ui->m_AbilityFrames[2]->m_Sprite.name, ui->m_AbilityFrameSprites[2].name);
    EXPECT_FALSE(ui->m_LockImage[0]->activeSelf());

    ui->UseAbility(2);  // locked: nothing happens
    // An accepted ability would have moved the state to ChooseEnemy.
    EXPECT_EQ(gc->m_GameState, States::ChooseAction);

    // The cool-down is written straight into the pawn, so UpdateAbilities has to be called for the
    // buttons to take it up.
    pawn->m_CoolDown[1] = 2;
    ui->UpdateAbilities();
    Step();
    EXPECT_TRUE(ui->m_CoolDownText[1]->gameObject().activeSelf());
    // The number is shown in Persian digits, so 2 reads as ۲.
    EXPECT_EQ(ui->m_CoolDownText[1]->text(), "۲");
    EXPECT_FALSE(ui->m_AbilityButtons[1]->m_Interactable);
    ui->UseAbility(1);
    EXPECT_EQ(gc->m_GameState, States::ChooseAction);

    ui->UseAbility(0);
    EXPECT_EQ(gc->m_GameState, States::ChooseEnemy);
    EXPECT_EQ(ui->m_AbilityFrames[0]->m_Sprite.name, ui->m_AbilityFrameSprites[1].name);
}

// Continue after a win: the first finish (and every tutorial) goes to the main menu, a later
// single-player win to the exploration map.
TEST_F(BattleScreensTest, ContinueGoesToMainMenuFirstAndToTheMapAfterwards) {
    // Empty setups let both target scenes load without their real content.
    SceneManager::RegisterSetup("MainMenu", [](Scene&) {});
    SceneManager::RegisterSetup("ExplorationScene", [](Scene&) {});
    struct Case {
        GameModes mode;
        bool notFirstTime;
        const char* scene;
    } cases[] = {
        {GameModes::Tutorial, false, "MainMenu"},
        {GameModes::Tutorial, true, "MainMenu"},
        {GameModes::Singleplayer, false, "MainMenu"},
        {GameModes::Singleplayer, true, "ExplorationScene"},
    };
    for (const Case& c : cases) {
        R().m_GameplayData.m_GameMode = c.mode;
        R().m_DataStorage.m_NotFirstTimeInGame = c.notFirstTime;
        // Cleared for each case, as the check below expects exactly one load.
        services.loads.clear();
        scene = &SceneManager::LoadNow("test-empty");
        LevelEndUI* end = OpenLevelEnd();
        ASSERT_NE(end, nullptr);
        end->BtnContinue();
        // The change of scene is not immediate; 33 frames are allowed for it.
        StepSeconds(1.1f);
        EXPECT_EQ(services.loads, std::vector<std::string>{c.scene}) << int(c.mode) << " " << c.notFirstTime;
        // Continue leaves this flag set in all four cases, which is why a second single-player win
        // goes to the map.
        EXPECT_TRUE(R().m_DataStorage.m_NotFirstTimeInGame);
    }
}

// The end screen's free-coin video that uses up the allowance starts the wait the hub counts
// down, in the run's saved timer, not in a copy that is forgotten.
TEST_F(BattleScreensTest, TheLastFreeCoinVideoAtTheEndOfABattleStartsTheWait) {
    ASSERT_GT(R().m_TimeInstances.size(), size_t(LevelEndUI::kFreeCoinTimer));
    // A reference, so the checks at the end read the saved timer itself and would notice if only a
    // copy had been restarted.
    TimeControlInstance& timer = R().m_TimeInstances[LevelEndUI::kFreeCoinTimer];
    // Starts as a wait that ended long ago. If it were not restarted, the start time would be
    // 14400 minutes off, far outside the one minute allowed below.
    timer.m_StartTime = DeviceClock::Now() - std::chrono::hours(24 * 10);
    timer.m_ReachedEnd = true;
    R().m_DataStorage.VideoCountSeen = LevelEndUI::kFreeCoinVideosBeforeWait;
    R().m_DataStorage.Coin = 0;
    LevelEndUI::HandleGetFreeCoin();
    EXPECT_EQ(R().m_DataStorage.Coin, LevelEndUI::kFreeCoins);
    EXPECT_FALSE(timer.m_ReachedEnd);
    EXPECT_LT(std::chrono::abs(DeviceClock::Now() - timer.m_StartTime), std::chrono::minutes(1));
}

TEST_F(BattleScreensTest, FirstTutorialWinGrantsCoinsAndExperienceOnce) {
    R().m_GameplayData.m_GameMode = GameModes::Tutorial;
    LevelEndUI* end = OpenLevelEnd();
    ASSERT_NE(end, nullptr);
    EXPECT_TRUE(end->m_CoinPanel->activeSelf());
    // Nothing is pressed: opening the screen with the first-time flag still unset pays the 100
    // coins and 10 experience.
    EXPECT_EQ(R().m_DataStorage.Coin, 100);
    EXPECT_EQ(R().m_DataStorage.m_PlayerXP, 10);
    EXPECT_EQ(R().m_DataStorage.m_WinCount, 1);
    EXPECT_EQ(services.achievements, (std::vector<int>{3, 9}));

    // The tutorial again, once finished before: nothing.
    R().m_DataStorage.m_NotFirstTimeInGame = true;
    // A new scene drops the first end screen, so the next one opens from scratch.
    scene = &SceneManager::LoadNow("test-empty");
    end = OpenLevelEnd();
    EXPECT_FALSE(end->m_CoinPanel->activeSelf());
    EXPECT_EQ(R().m_DataStorage.Coin, 100);
    EXPECT_EQ(R().m_DataStorage.m_PlayerXP, 10);
}

// The end screen of a first win opened again pays nothing more: in the same battle, and for the
// tutorial in a later run that reaches it again (a quit before "continue").
TEST_F(BattleScreensTest, AFirstWinsEndScreenOpenedAgainPaysNothing) {
    struct Case {
        GameModes mode;
        bool sameBattle;
    } cases[] = {{GameModes::Tutorial, false}, {GameModes::Singleplayer, true}};
    for (const Case& c : cases) {
        DataStorage& storage = R().m_DataStorage;
        storage.Coin = 0;
        storage.m_PlayerXP = 0;
        // The tutorial pays only while this flag is false. Single-player has it set, which shows
        // that its reward does not hang on the flag.
        storage.m_NotFirstTimeInGame = c.mode != GameModes::Tutorial;
        R().m_GameplayData.m_GameMode = c.mode;
        if (c.sameBattle) {
            // Plays the newest level, the one whose win pays.
            GameControl* gc = StartBattle(c.mode, storage.m_LastLevelNum);
            ASSERT_TRUE(StepUntil([&] { return gc->m_GameState == States::ChooseHero; }, 3));
            // Set by hand in place of fighting the battle to its end.
            gc->m_FirstTime = true;  // the win just recorded
        } else {
            scene = &SceneManager::LoadNow("test-empty");
        }
        ASSERT_NE(OpenLevelEnd(), nullptr);
        EXPECT_EQ(storage.Coin, 100) << int(c.mode);
        UISystem::RemoveUI("LevelEndUI");
        Step();
        // The tutorial case gets a new scene, as a later run would. The single-player case keeps
        // its scene and with it the same GameControl.
        if (!c.sameBattle) scene = &SceneManager::LoadNow("test-empty");
        LevelEndUI* again = OpenLevelEnd();
        ASSERT_NE(again, nullptr);
        // Still the 100 and 10 of the first opening; a second payment would make them 200 and 20.
        EXPECT_EQ(storage.Coin, 100) << int(c.mode);
        EXPECT_EQ(storage.m_PlayerXP, 10) << int(c.mode);
        EXPECT_FALSE(again->m_CoinPanel->activeSelf()) << int(c.mode);
    }
}

// Near the top of int a win's grants stop there: all coins are not lost to a wrap below 0.
// The experience stops at the top as well and then pays for the level it crossed.
TEST_F(BattleScreensTest, FirstWinNearTheTopOfTheRangeKeepsEverything) {
    R().m_GameplayData.m_GameMode = GameModes::Tutorial;
    DataStorage& storage = R().m_DataStorage;
    // Read before the screen opens, because the win raises it.
    int level = R().m_PlayerData.m_PlayerLevel;
    // This is 47 below INT_MAX, so the 100 coins would overshoot by 53. The experience is 3 below
    // and its grant of 10 would overshoot by 7.
    storage.Coin = 2147483600;
    storage.m_PlayerXP = INT_MAX - 3;
    storage.m_WinCount = INT_MAX;
    ASSERT_NE(OpenLevelEnd(), nullptr);
    EXPECT_EQ(storage.Coin, INT_MAX);
    EXPECT_EQ(R().m_PlayerData.m_PlayerLevel, level + 1);
    // Experience is capped first and the price of the old level taken off after that. Just one
    // level is gained, however much experience is left over.
    EXPECT_EQ(storage.m_PlayerXP, INT_MAX - MetaRules::MaxXP(level));
    EXPECT_EQ(storage.m_WinCount, INT_MAX);
}

// A won single-player battle grants the rewards only when it was the newest level.
TEST_F(BattleScreensTest, ReplayingAnOldLevelGrantsNothing) {
    // Level 2 is played while 2 is the newest and pays; level 0 is played while 3 is the newest
    // and does not.
    struct Case {
        int played, newest;
        int coins, xp;
    } cases[] = {{2, 2, 100, 10}, {0, 3, 0, 0}};
    for (const Case& c : cases) {
        R().m_DataStorage.Coin = 0;
        R().m_DataStorage.m_PlayerXP = 0;
        R().m_DataStorage.m_WinCount = 0;
        R().m_DataStorage.m_LastLevelNum = c.newest;
        R().m_DataStorage.m_NotFirstTimeInGame = true;
        GameControl* gc = StartBattle(GameModes::Singleplayer, c.played);
        ASSERT_TRUE(StepUntil([&] { return gc->m_GameState == States::ChooseHero; }, 3));
        // With enemies at 1 health before each local move, the battle is won well within the 90
        // seconds of game time.
        weakEnemies = true;
        LevelEndUI* end = PlayUntil<LevelEndUI>(90);
        ASSERT_NE(end, nullptr) << "level " << c.played << " state " << int(gc->m_GameState) << " turns " << gc->TurnCount();
        Step();
        EXPECT_EQ(end->m_CoinPanel->activeSelf(), c.coins > 0);
        EXPECT_EQ(R().m_DataStorage.Coin, c.coins) << "level " << c.played;
        EXPECT_EQ(R().m_DataStorage.m_PlayerXP, c.xp) << "level " << c.played;
        EXPECT_EQ(R().m_DataStorage.m_WinCount, c.coins > 0 ? 1 : 0);
    }
}

TEST_F(BattleScreensTest, TheTutorialsComputerMoveWaitsForPanelSixToShowFourSeconds) {
    auto* tutorial = scene->CreateObject("Tutorial")->AddComponent<Tutorial>();
    // The checks reach index 7, so eight panels are needed. They start hidden, which leaves
    // showing them to the guide.
    for (int i = 0; i < 8; ++i) {
        GameObject* panel = scene->CreateObject("panel-" + std::to_string(i));
        panel->SetActive(false);
        tutorial->m_Panels.push_back(panel);
    }
    // Game time is not negative, so a value below 0 means that the move has not been made yet.
    float movedAt = -1;
    tutorial->m_ComputerMove = [&] { movedAt = Time::time; };
    Step();
    float start = Time::time;
    tutorial->StartTut_4();
    Step();
    EXPECT_TRUE(tutorial->m_Panels[6]->activeSelf());
    // With the Step above, 118 frames have passed, just short of the 120 that make four seconds.
    // The 0.2 s below adds 6 more and takes the count to 124, past the mark.
    StepSeconds(3.9f);
    EXPECT_LT(movedAt, 0);
    EXPECT_TRUE(tutorial->m_Panels[6]->activeSelf());
    StepSeconds(0.2f);
    ASSERT_GE(movedAt, 0);
    // Two frames of slack, about 0.07 s, since the move can fall only on a frame.
    EXPECT_NEAR(movedAt - start, 4.0f, 2 * kFrame);
    EXPECT_FALSE(tutorial->m_Panels[6]->activeSelf());
    // The computer's move alone does not complete step 2; that comes once panel 7 is up.
    EXPECT_FALSE(tutorial->Passed(2));
    StepSeconds(4.1f);
    EXPECT_TRUE(tutorial->m_Panels[7]->activeSelf());
    EXPECT_TRUE(tutorial->Passed(2));
}

// In the tutorial battle the guide holds the controller until each panel is done.
TEST_F(BattleScreensTest, TutorialBattleReleasesEachStepAfterItsPanel) {
    GameControl* gc = StartBattle(GameModes::Tutorial);
    ASSERT_NE(gc, nullptr);
    ASSERT_NE(Tutorial::m_Current, nullptr);
    ASSERT_TRUE(StepUntil([&] { return GameUI::m_Current != nullptr; }, 2));
    Step();
    GameUI* ui = GameUI::m_Current;
    EXPECT_FALSE(ui->m_PowerPanel->activeSelf());
    ASSERT_TRUE(StepUntil([&] { return gc->m_GameState == States::ChooseHero; }, 8));
    EXPECT_TRUE(ui->m_TutorialPanels[2]->activeSelf());
    ui->BtnSelectCharacter(1);
    // The choice is taken, but the state is held at None while panel 3 shows, so no ability can be
    // picked yet. ChooseAction has to follow within 1.5 s.
    EXPECT_EQ(gc->m_GameState, States::None);
    EXPECT_TRUE(ui->m_TutorialPanels[3]->activeSelf());
    ASSERT_TRUE(StepUntil([&] { return gc->m_GameState == States::ChooseAction; }, 1.5f));
    ui->UseAbility(0);
    // The same hold after the ability, with up to 5.5 s before an enemy can be chosen.
    EXPECT_EQ(gc->m_GameState, States::None);
    ASSERT_TRUE(StepUntil([&] { return gc->m_GameState == States::ChooseEnemy; }, 5.5f));
    EXPECT_TRUE(ui->m_TutorialPanels[5]->activeSelf());
}

}  // namespace
}  // namespace tv::test
