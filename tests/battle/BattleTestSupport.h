/*
 * Puts each battle test on the same footing. SetUp resets the clock and input, seeds the random
 * source, loads the data and points BattleHooks at recorders; Load then opens the battle, and the
 * Step helpers advance it in fixed frames. The recorders are fixture members handed over by
 * address, so TearDown takes them out of BattleHooks before they are destroyed. The data accessors
 * work between SetUp and TearDown, while team() and pawn() also need a loaded battle.
 */
#pragma once
#include "SourceDir.h"
// The battle tests' world: the shipped catalogue and templates (plus the fixture fighters),
// a fixed seed, hooks that record what the battle asks of the screens and the relay, and a
// frame-by-frame driver of "FightScene-1".
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "battle/BattleHooks.h"
#include "battle/GameControl.h"
#include "battle/Pawn.h"
#include "battle/Team.h"
#include "core/Assets.h"
#include "data/CatalogueLoader.h"
#include "data/GameRecords.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "platform/Templates.h"
#include "platform/Time.h"
#include "platform/anim/AnimationData.h"

namespace tv::test {

struct RecordingRelay : BattleRelay {
    struct Move { int pawn, ability, target, damage; };
    std::vector<Move> moves;
    std::vector<int> ends;
    // The arguments are stored in the order of the Move fields: pawn, ability, target, damage.
    void SendTurnAction(int a, int b, int c, int d) override { moves.push_back({a, b, c, d}); }
    void SendEndGame(int r) override { ends.push_back(r); }
};

struct RecordingScreens : BattleScreens {
    std::vector<std::string> shown;
    void ShowUI(std::string_view name) override { shown.emplace_back(name); }
};

// Scene requests are swallowed, so a battle that asks for another scene stays in place for the
// test to look at.
struct QuietServices : BattleServices {
    int saves = 0;
    std::vector<int> achievements;
    void PlaySound(std::string_view) override {}
    void SaveProgress() override { ++saves; }
    void AddAchievement(int i) override { achievements.push_back(i); }
    void LoadScene(std::string_view) override {}
    void ReloadScene() override {}
};

inline std::filesystem::path BattleFixtures() { return test::SourceDirOf(__FILE__) / "fixtures"; }

class BattleTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 30.0f;

    void SetUp() override {
        Engine::ResetClock();
        Input::Reset();
        Random::Seed(7);
        records.emplace();
        auto problems = LoadCatalogue(Assets::Path("catalogue"), *records);
        // The message is built only on failure, so front() is not called on an empty list. A fatal
        // failure here also keeps the test body from running.
        ASSERT_TRUE(problems.empty()) << problems.front();
        Templates::LoadFolder(Assets::Path("templates"));
        std::string text;
        ASSERT_TRUE(Assets::ReadText((BattleFixtures() / "fighters.json").string(), text));
        auto tp = Templates::LoadText(text, "fixtures/fighters.json");
        ASSERT_TRUE(tp.empty()) << tp.front();
        ASSERT_TRUE(Assets::ReadText((BattleFixtures() / "fixture_fighter.json").string(), text));
        auto ap = Animations::LoadText("fixture_fighter", text, "fixtures/fixture_fighter.json");
        ASSERT_TRUE(ap.empty()) << ap.front();
        BattleHooks::SetRelay(&relay);
        BattleHooks::SetScreens(&screens);
        BattleHooks::SetServices(&services);
        gd().m_MyTeam = 0;
        gd().m_OtherTeam = 1;
        gd().m_FieldNum = 0;
        records->m_DataStorage.m_CharactersNumber = {0, 2, 3};
    }
    // Scenes go first, while the hooks still lead to live recorders and records still holds the
    // data the battle was using.
    void TearDown() override {
        SceneManager::UnloadAll();
        BattleHooks::SetRelay(nullptr);
        BattleHooks::SetScreens(nullptr);
        BattleHooks::SetServices(nullptr);
        BattleHooks::SetObserver(nullptr);
        BattleHooks::SetTutorial(nullptr);
        records.reset();
        Engine::ResetClock();
        Input::Reset();
    }

    GameplayData& gd() { return records->m_GameplayData; }
    DataStorage& ds() { return records->m_DataStorage; }
    Character& character(int n) { return records->m_Contents.m_Characters[size_t(n)]; }

    // Loads the battle scene in a mode and runs its first frame (the fighters start).
    GameControl& Load(GameModes mode) {
        gd().m_GameMode = mode;
        SceneManager::LoadNow("FightScene-1");
        // The scene's own screens would answer otherwise; the tests watch the calls.
        BattleHooks::SetScreens(&screens);
        BattleHooks::SetTutorial(nullptr);
        Step(2);
        // EXPECT, because the ASSERT macros return without a value and this method has to return a
        // reference.
        EXPECT_NE(GameControl::m_Current, nullptr);
        return *GameControl::m_Current;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Input::BeginFrame();
            Engine::Step(kFrame);
        }
    }
    // Rounds to the nearest frame: 1.1 s gives 33 frames and 3.9 s gives 117. Without the added
    // half, a quotient just under 33 would be cut to 32.
    void StepSeconds(float s) { Step(int(s / kFrame + 0.5f)); }
    // Steps until the predicate holds; false after `seconds` of game time.
    template <class F>
    bool StepUntil(F done, float seconds = 60) {
        // The predicate is asked before each frame, so one that already holds costs no game time.
        // The last call after the loop catches a change made by the final frame.
        for (float t = 0; t < seconds; t += kFrame) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    Team& team(int n) { return *GameControl::m_Current->TeamAt(n); }
    Pawn& pawn(int side, int slot) { return *team(side).PawnAt(slot); }

    std::optional<GameRecords> records;
    RecordingRelay relay;
    RecordingScreens screens;
    QuietServices services;
};

}  // namespace tv::test
