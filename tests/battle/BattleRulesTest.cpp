// The rules of the battle that break silently: damage, statuses, cool-downs, health, the
// turn state machine, the end of a battle, and the abilities that reach several fighters.
#include <cmath>

#include "BattleTestSupport.h"
#include "battle/Characters.h"
#include "battle/FightCamera.h"
#include "platform/Scene.h"

namespace tv::test {
namespace {

struct HealthLog : BattleObserver {
    struct Hit { int side, pawn; float delta; };
    std::vector<Hit> hits;
    void OnHealth(int side, int pawn, float delta, float, float) override { hits.push_back({side, pawn, delta}); }
    int CountOn(int side, int pawn) const {
        int n = 0;
        for (auto& h : hits) n += h.side == side && h.pawn == pawn && h.delta < 0;
        return n;
    }
};

class BattleRulesTest : public BattleTest {
protected:
    // Plays the local move (fighter slot, ability, enemy slot) and waits until it is over.
    void PlayLocalMove(GameControl& gc, int slot, int ability, int enemy) {
        gc.SelectPawn(slot);
        gc.SelectAbility(ability);
        if (gc.m_GameState == GameControl::GameStates::ChooseEnemy) gc.ChooseEnemy(team(1).PawnAt(enemy));
        ASSERT_EQ(gc.m_GameState, GameControl::GameStates::Enganging);
        ASSERT_TRUE(StepUntil([&] { return gc.m_Turn == 1 || gc.EndSequenceStarted(); }, 30));
    }
};

TEST_F(BattleRulesTest, DamageIsRolledAdjustedByStatusClampedAndTruncated) {
    // ability roll range, character damage, stun, buff -> expected CalculateDamage()
    struct Case { float lo, hi, dmg; int stun, buff; float expected; } cases[] = {
        {10, 10, 5, 0, 0, 15},     // roll + character damage
        {10, 10, 5, 1, 0, 10},     // stunned: -5
        {10, 10, 5, 0, 1, 25},     // buffed: +10
        {10, 10, 5, 1, 1, 10},     // stun wins over buff
        {0, 0, 2, 1, 0, 0},        // never negative
        {400, 400, 0, 0, 0, 300},  // never above 300
    };
    GameControl& gc = Load(GameModes::Singleplayer);
    Pawn& p = pawn(0, 0);
    p.m_CharacterLevel = 0;
    p.m_WeaponNum = 0;
    float weapon = p.m_CharacterData->m_Weapons[0]->m_AddedDamage;
    for (const Case& c : cases) {
        p.m_CharacterData->m_Abilities[0].m_BaseDamageRangeMin = c.lo;
        p.m_CharacterData->m_Abilities[0].m_BaseDamageRangeMax = c.hi;
        p.m_CharacterData->m_Damage = c.dmg - weapon;
        p.m_AttackNum = 0;
        p.m_StunCount = c.stun;
        p.m_BuffCount = c.buff;
        EXPECT_FLOAT_EQ(p.CalculateDamage(), c.expected) << c.lo << " " << c.dmg;
    }
    // The controller keeps the whole part only.
    p.m_StunCount = p.m_BuffCount = 0;
    p.m_CharacterData->m_Abilities[0].m_BaseDamageRangeMin = 10.9f;
    p.m_CharacterData->m_Abilities[0].m_BaseDamageRangeMax = 10.9f;
    p.m_CharacterData->m_Damage = -weapon;
    gc.SelectPawn(0);
    gc.SelectAbility(0);
    gc.ChooseEnemy(team(1).PawnAt(1));
    EXPECT_EQ(p.CurrentAttackDamage, 10);
}

TEST_F(BattleRulesTest, StunAndBuffCancelBleedTicksAndCoolDownsDropEveryThirdTick) {
    Load(GameModes::Singleplayer);
    Pawn& p = pawn(0, 0);
    p.AddStat(1, 5);
    p.AddStat(0, 6);
    EXPECT_EQ(p.m_BuffCount, 0);
    EXPECT_EQ(p.m_StunCount, 6);
    p.AddStat(1, 5);
    EXPECT_EQ(p.m_StunCount, 0);
    EXPECT_EQ(p.m_BuffCount, 5);

    p.m_BuffCount = 0;
    p.m_StunCount = 6;
    p.AddStat(2, 2);
    p.m_CharacterData->m_Abilities[1].m_CoolDown = 2;
    p.m_AttackNum = 1;
    p.ApplyAbilityCooldown();
    float health = p.m_HealthControl->m_Health;
    // tick -> (stun, bleed, cool-down of ability 1)
    const int expected[7][3] = {{5, 1, 2}, {4, 0, 2}, {3, 0, 1}, {2, 0, 1}, {1, 0, 1}, {0, 0, 0}, {0, 0, 0}};
    for (int tick = 0; tick < 7; ++tick) {
        p.CheckStats();
        EXPECT_EQ(p.m_StunCount, expected[tick][0]) << tick;
        EXPECT_EQ(p.m_BleedCount, expected[tick][1]) << tick;
        EXPECT_EQ(p.m_CoolDown[1], expected[tick][2]) << tick;
    }
    EXPECT_FLOAT_EQ(p.m_HealthControl->m_Health, health - 10);  // two bleed ticks of 5
}

TEST_F(BattleRulesTest, HealthDeathAndHealingEdges) {
    Load(GameModes::Singleplayer);
    CharacterHealth& h = *pawn(0, 0).m_HealthControl;
    float max = h.m_MaxHealth;
    h.TakeDamage(0);
    EXPECT_FALSE(h.m_IsDead);
    h.AddHealth(50);
    EXPECT_FLOAT_EQ(h.m_Health, max);
    h.TakeDamage(max);
    EXPECT_TRUE(h.m_IsDead);
    h.TakeDamage(10);
    h.AddHealth(0);
    EXPECT_FLOAT_EQ(h.m_Health, 0);
    EXPECT_TRUE(h.m_IsDead);
}

TEST_F(BattleRulesTest, SingleplayerTurnCyclePassesThroughTheStates) {
    using S = GameControl::GameStates;
    GameControl& gc = Load(GameModes::Singleplayer);
    EXPECT_EQ(gc.m_GameState, S::ChooseHero);
    gc.SelectAbility(0);  // no fighter chosen yet: ignored
    EXPECT_EQ(gc.m_GameState, S::ChooseHero);
    gc.SelectPawn(1);
    EXPECT_EQ(gc.m_GameState, S::ChooseAction);
    gc.SelectPawn(0);  // another fighter may still be chosen
    EXPECT_EQ(gc.m_SelectedPawnNum, 0);
    gc.SelectAbility(0);
    EXPECT_EQ(gc.m_GameState, S::ChooseEnemy);
    gc.ChooseEnemy(team(1).PawnAt(1));
    EXPECT_EQ(gc.m_GameState, S::Enganging);
    ASSERT_TRUE(StepUntil([&] { return gc.m_Turn == 1; }));
    EXPECT_EQ(gc.m_GameState, S::Enganging);  // the computer moves
    ASSERT_TRUE(StepUntil([&] { return gc.m_Turn == 0 || gc.EndSequenceStarted(); }));
    if (!gc.EndSequenceStarted()) {
        EXPECT_EQ(gc.m_GameState, S::ChooseHero);
        EXPECT_FALSE(gc.m_StartTimer && gc.IsOnline());
    }
    // No timer offline: the player may wait as long as they like.
    StepSeconds(30);
    EXPECT_EQ(gc.m_GameState, S::ChooseHero);
}

TEST_F(BattleRulesTest, HealersThirdAbilitySendsTargetZeroDamageZeroAndHealsOnlyItsSquad) {
    ds().m_CharactersNumber = {7, 0, 2};
    gd().m_MyTeam = 0;
    records->m_OpponentData.m_CharactersNumber = {1, 4, 5};
    GameControl& gc = Load(GameModes::Multiplayer);
    pawn(0, 1).m_HealthControl->TakeDamage(40);
    pawn(1, 0).m_HealthControl->TakeDamage(40);
    float enemyHealth = pawn(1, 0).m_HealthControl->m_Health;
    float before = pawn(0, 1).m_HealthControl->m_Health;
    gc.SelectPawn(0);
    gc.SelectAbility(2);
    ASSERT_EQ(relay.moves.size(), 1u);
    EXPECT_EQ(relay.moves[0].pawn, 0);
    EXPECT_EQ(relay.moves[0].ability, 2);
    EXPECT_EQ(relay.moves[0].target, 0);
    EXPECT_EQ(relay.moves[0].damage, 0);
    ASSERT_TRUE(StepUntil([&] { return gc.m_Turn == 1; }));
    EXPECT_EQ(gc.m_GameState, GameControl::GameStates::WaitForOther);
    EXPECT_FLOAT_EQ(pawn(0, 1).m_HealthControl->m_Health, before + 30);
    EXPECT_FLOAT_EQ(pawn(1, 0).m_HealthControl->m_Health, enemyHealth);
}

TEST_F(BattleRulesTest, OnlineOpponentMovesFirstAndTheLocalTimerStartsOnlyAfterItsMove) {
    gd().m_MyTeam = 1;
    gd().m_OtherTeam = 0;
    GameControl& gc = Load(GameModes::Multiplayer);
    EXPECT_EQ(gc.m_GameState, GameControl::GameStates::WaitForOther);
    EXPECT_EQ(gc.m_Turn, 1);
    EXPECT_FALSE(gc.m_StartTimer);
    StepSeconds(20);  // longer than a turn: nothing times out
    EXPECT_EQ(gc.m_GameState, GameControl::GameStates::WaitForOther);
    float health = pawn(0, 0).m_HealthControl->m_Health;
    gc.HandleOpponentTurn(2, 0, 0, 35);
    EXPECT_EQ(pawn(1, 2).CurrentAttackDamage, 35);
    ASSERT_TRUE(StepUntil([&] { return gc.m_Turn == 0; }));
    EXPECT_EQ(gc.m_GameState, GameControl::GameStates::ChooseHero);
    EXPECT_TRUE(gc.m_StartTimer);
    EXPECT_FLOAT_EQ(gc.m_TurnTimer, GameControl::kTurnSeconds);
    EXPECT_LT(pawn(0, 0).m_HealthControl->m_Health, health);
    // Out-of-range moves from the wire are ignored.
    gc.HandleOpponentTurn(5, 0, 0, 10);
    EXPECT_EQ(gc.m_GameState, GameControl::GameStates::ChooseHero);
}

TEST_F(BattleRulesTest, TimedOutTurnPlaysARandomMoveAndSendsIt) {
    GameControl& gc = Load(GameModes::Multiplayer);
    EXPECT_TRUE(gc.m_StartTimer);
    StepSeconds(GameControl::kTurnSeconds + 0.5f);
    ASSERT_EQ(relay.moves.size(), 1u);
    EXPECT_LT(relay.moves[0].ability, 2);
    EXPECT_EQ(gc.m_GameState, GameControl::GameStates::Enganging);
    // Even with both drawable abilities cooling down the draw ends.
    ASSERT_TRUE(StepUntil([&] { return gc.m_GameState == GameControl::GameStates::WaitForOther; }));
    gc.HandleOpponentTurn(0, 0, 0, 1);
    ASSERT_TRUE(StepUntil([&] { return gc.m_Turn == 0; }));
    for (int i = 0; i < 3; ++i) pawn(0, i).m_CoolDown = {3, 3, 0};
    StepSeconds(GameControl::kTurnSeconds + 0.5f);
    EXPECT_EQ(relay.moves.size(), 2u);
}

TEST_F(BattleRulesTest, QuittingPlayerIsRecordedAsTheLoser) {
    for (int myTeam : {0, 1}) {
        gd().m_MyTeam = myTeam;
        GameControl& gc = Load(GameModes::Multiplayer);
        gc.QuitBattle();
        EXPECT_EQ(gd().m_GameEndResult, 1 - myTeam);
        EXPECT_TRUE(gd().m_GameEnded);
        SceneManager::UnloadAll();
    }
}

TEST_F(BattleRulesTest, EndSequenceRunsOnce) {
    GameControl& gc = Load(GameModes::Tutorial);
    gd().m_GameEndResult = 0;
    gc.HandleGameEnd();
    gc.HandleGameEnd();
    StepSeconds(2);
    gc.HandleGameEnd();
    StepSeconds(2);
    int opened = 0;
    for (auto& s : screens.shown) opened += s == "LevelEndUI" || s == "LevelLoseUI";
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(gc.m_GameState, GameControl::GameStates::MatchEnd);
}

TEST_F(BattleRulesTest, WinningALevelUnlocksTheNextUpToLevel29) {
    // level played, newest open level -> first win?, newest open level afterwards
    struct Case { int played, last; bool first; int lastAfter; } cases[] = {
        {3, 3, true, 4}, {1, 3, false, 3}, {28, 28, true, 29}, {29, 29, true, 29},
    };
    for (const Case& c : cases) {
        gd().m_LevelNum = c.played;
        ds().m_LastLevelNum = c.last;
        GameControl& gc = Load(GameModes::Singleplayer);
        for (Pawn* p : team(1).m_Pawns) p->m_HealthControl->TakeDamage(1000);
        gc.SelectPawn(0);
        gc.SelectAbility(0);
        gc.ChooseEnemy(team(1).PawnAt(1));
        ASSERT_TRUE(StepUntil([&] { return gc.EndSequenceStarted(); }));
        StepSeconds(1.5f);
        EXPECT_EQ(gd().m_GameEndResult, 0);
        EXPECT_EQ(gc.m_FirstTime, c.first) << c.played;
        EXPECT_EQ(ds().m_LastLevelNum, c.lastAfter) << c.played;
        EXPECT_EQ(screens.shown.back(), "LevelEndUI");
        SceneManager::UnloadAll();
    }
}

TEST_F(BattleRulesTest, AreaAbilitiesHitALoneShownFighterOnce) {
    // Level 0 has one enemy, in slot 1. Character number -> its area ability (2).
    const int areaFighters[] = {2, 3, 4, 5, 6, 8, 9};
    for (int c : areaFighters) {
        SCOPED_TRACE(c);
        ds().m_CharactersNumber = {c, 0, 2};
        character(c).m_Abilities[2].m_Bleed = false;  // bleed ticks would count as hits
        // A bare fighter fires one event per state (a rig may strike twice per visit).
        character(c).CurrentSkin()->m_Prefab = "";
        gd().m_LevelNum = 0;
        HealthLog log;
        BattleHooks::SetObserver(&log);
        GameControl& gc = Load(GameModes::Singleplayer);
        ASSERT_FALSE(pawn(1, 0).IsShown());
        pawn(1, 1).m_HealthControl->m_Health = pawn(1, 1).m_HealthControl->m_MaxHealth = 5000;
        PlayLocalMove(gc, 0, 2, 1);
        EXPECT_EQ(log.CountOn(1, 1), 1);
        EXPECT_EQ(log.CountOn(1, 0) + log.CountOn(1, 2), 0);
        BattleHooks::SetObserver(nullptr);
        SceneManager::UnloadAll();
    }
}

TEST_F(BattleRulesTest, DynamiteGivesFullDamageAndStatusesToTheChosenTargetOnly) {
    ds().m_CharactersNumber = {1, 0, 2};
    records->m_OpponentData.m_CharactersNumber = {0, 5, 6};
    character(1).m_Abilities[2].m_Bleed = true;
    GameControl& gc = Load(GameModes::MultiplayerAI);
    for (int i = 0; i < 3; ++i) pawn(1, i).m_HealthControl->m_Health = pawn(1, i).m_HealthControl->m_MaxHealth = 5000;
    HealthLog log;
    BattleHooks::SetObserver(&log);
    PlayLocalMove(gc, 0, 2, 1);
    int damage = pawn(0, 0).CurrentAttackDamage;
    ASSERT_GT(damage, 0);
    auto lost = [&](int slot) {
        float sum = 0;
        for (auto& h : log.hits)
            if (h.side == 1 && h.pawn == slot && h.delta < 0) sum -= h.delta;
        return sum;
    };
    EXPECT_NEAR(lost(1), float(damage) + 5, 0.01f);  // the whole blow, then one bleed tick
    EXPECT_NEAR(lost(0), 0.4f * float(damage), 0.01f);
    EXPECT_NEAR(lost(2), 0.4f * float(damage), 0.01f);
    EXPECT_EQ(pawn(1, 1).m_BleedCount, 3);
    EXPECT_EQ(pawn(1, 0).m_BleedCount, 0);
    EXPECT_EQ(pawn(1, 2).m_BleedCount, 0);
}

// The camel's ground strike walks up to the enemy in slot 0 whatever stands there: an empty
// slot (level 0) or a fighter that already died (level 3, slot 0 killed first).
TEST_F(BattleRulesTest, GroundStrikeWalksToEnemySlotZeroEvenWhenItIsEmptyOrDead) {
    struct Case { int level; bool killSlotZero; };
    for (const Case c : {Case{0, false}, Case{3, true}}) {
        SCOPED_TRACE(c.level);
        ds().m_CharactersNumber = {5, 0, 2};
        gd().m_LevelNum = c.level;
        GameControl& gc = Load(GameModes::Singleplayer);
        Pawn& camel = pawn(0, 0);
        if (c.killSlotZero) {
            pawn(1, 0).m_HealthControl->TakeDamage(1e6f);
            ASSERT_TRUE(pawn(1, 0).m_HealthControl->m_IsDead);
        }
        pawn(1, 1).m_HealthControl->m_Health = pawn(1, 1).m_HealthControl->m_MaxHealth = 5000;
        float health = pawn(1, 1).m_HealthControl->m_Health;
        gc.SelectPawn(0);
        gc.SelectAbility(2);
        gc.ChooseEnemy(team(1).PawnAt(1));
        float distance = camel.m_CharacterData->m_Abilities[2].m_AttackDistance;
        Vec3 slot0 = team(1).PawnAt(0)->position();
        ASSERT_TRUE(StepUntil([&] { return camel.m_ReachedTargetPos && std::fabs(camel.position().x - camel.m_InitPosition.x) > 1; }));
        EXPECT_NEAR(camel.position().x, slot0.x - distance, 0.01f);
        EXPECT_NEAR(camel.position().y, slot0.y, 0.01f);
        ASSERT_TRUE(StepUntil([&] { return gc.m_Turn == 1; }));
        EXPECT_LT(pawn(1, 1).m_HealthControl->m_Health, health);
    }
}

TEST_F(BattleRulesTest, AnimatorEventsDealTheHits) {
    character(0).m_Skins[size_t(character(0).m_SkinNum)]->m_Prefab = "Fixture_Bull";
    ds().m_CharactersNumber = {0, 2, 3};
    gd().m_LevelNum = 0;
    GameControl& gc = Load(GameModes::Singleplayer);
    ASSERT_NE(pawn(0, 0).m_Animator, nullptr);
    float health = pawn(1, 1).m_HealthControl->m_Health;
    PlayLocalMove(gc, 0, 0, 1);
    EXPECT_LT(pawn(1, 1).m_HealthControl->m_Health, health);
}

TEST_F(BattleRulesTest, OverlappingShakesLeaveTheCameraAtRest) {
    Load(GameModes::Singleplayer);
    FightCamera* cam = FightCamera::m_Current;
    ASSERT_NE(cam, nullptr);
    Vec3 rest = cam->m_InitPosition;
    cam->SmallShake();
    Step(2);
    cam->SmallShake();
    Step(1);
    cam->SmallShake();
    StepSeconds(1);
    EXPECT_EQ(cam->position(), rest);
}


// A shadow outlives its fighter by a frame at most: once the fighter is gone it hides.
TEST_F(BattleRulesTest, ShadowHidesOnceItsFighterIsGone) {
    Load(GameModes::Singleplayer);
    Scene* scene = SceneManager::Active();
    GameObject* fighter = scene->CreateObject("fighter");
    GameObject* shadow = scene->CreateObject("shadow", fighter);
    shadow->AddComponent<Shadow>();
    Step();
    ASSERT_EQ(shadow->Parent(), nullptr);
    fighter->SetPosition({40, 30, 2});
    Step();
    EXPECT_EQ(shadow->Position(), Vec3(40, 0, 2));
    scene->Destroy(fighter);
    Step(2);
    EXPECT_FALSE(shadow->activeSelf());
}


// When the computer's draw finds nobody to act or nobody to hit, the turn passes back, or
// the battle ends if the squad has fallen meanwhile: it never waits forever.
TEST_F(BattleRulesTest, ComputerWithoutAFighterOrATargetPassesTheTurnOrEndsTheBattle) {
    using S = GameControl::GameStates;
    struct Case {
        const char* name;
        int side;       // whose fighters go while the computer waits to move
        bool die;       // they fall (else they are hidden)
        S expected;
    } cases[] = {
        {"computer's fighters hidden", 1, false, S::ChooseHero},
        {"player's fighters hidden", 0, false, S::ChooseHero},
        {"player's squad falls", 0, true, S::MatchEnd},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameControl& gc = Load(GameModes::Singleplayer);
        PlayLocalMove(gc, 0, 0, 0);
        ASSERT_EQ(gc.m_Turn, 1);
        for (int i = 0; i < 3; ++i) {
            Pawn& p = pawn(c.side, i);
            if (c.die) p.m_HealthControl->m_IsDead = true;
            else p.gameObject().SetActive(false);
        }
        EXPECT_TRUE(StepUntil([&] { return gc.m_GameState == c.expected; }, 5));
        if (c.expected != S::MatchEnd) EXPECT_EQ(gc.m_Turn, 0);
        SceneManager::UnloadAll();
    }
}

// Once the battle has ended no move brings it back: a late move from the wire is ignored.
TEST_F(BattleRulesTest, LateOpponentMoveNeverLeavesMatchEnd) {
    GameControl& gc = Load(GameModes::Multiplayer);
    gd().m_GameEndResult = 0;
    gc.HandleGameEnd();
    for (float wait : {0.0f, 2.0f}) {
        StepSeconds(wait);
        gc.HandleOpponentTurn(0, 0, 0, 10);
        StepSeconds(5);
        EXPECT_EQ(gc.m_GameState, GameControl::GameStates::MatchEnd) << "move after " << wait << " s";
    }
}

// Using a power item lowers its count before the progress is saved.
TEST_F(BattleRulesTest, UsedPowerItemIsGoneFromTheSaveMadeForIt) {
    struct SavingServices : QuietServices {
        DataStorage* storage = nullptr;
        std::vector<int> savedCounts;
        void SaveProgress() override { savedCounts = storage->PowerCounts; }
    } saving;
    saving.storage = &ds();
    for (int item = 0; item < 4; ++item) {
        SCOPED_TRACE(item);
        ds().PowerCounts.assign(ds().PowerCounts.size(), 2);
        GameControl& gc = Load(GameModes::Singleplayer);
        BattleHooks::SetServices(&saving);
        gc.UseItem(item);
        ASSERT_EQ(saving.savedCounts.size(), ds().PowerCounts.size());
        EXPECT_EQ(saving.savedCounts[size_t(item)], 1);
        BattleHooks::SetServices(&services);
        SceneManager::UnloadAll();
    }
}

}  // namespace
}  // namespace tv::test
