/*
 * Builds a match from fixture text and lets tests drive it in frames of 1/50 s. Load fills scene
 * and match, then the stepping helpers open an input frame before each engine step, and the
 * placing helpers write straight into the live components. Input, clock, random seed and scenes
 * are process-wide, so Load resets them first and TearDown clears the scenes, input and clock
 * again. Calling Load a second time unloads the scene, so pointers taken before it must be fetched
 * anew.
 */
#pragma once
#include "SourceDir.h"
// A small match scene (fixture templates, the real components) driven frame by frame at the
// physics rate. The person plays team 0 unless a test asks for a computer-only match.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/Templates.h"
#include "platform/Time.h"
#include "platform/physics/Rigidbody2D.h"
#include "soccer/AIControl.h"
#include "soccer/Ball.h"
#include "soccer/Goal.h"
#include "soccer/SoccerGameControl.h"
#include "soccer/SoccerHooks.h"
#include "soccer/SoccerPlayer.h"
#include "soccer/TeamControl.h"

namespace tv::test {

inline std::string ReadFixture(const char* name) {
    auto path = test::SourceDirOf(__FILE__) / "fixtures" / name;
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SoccerFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 50.0f;

    void SetUp() override { Load(false); }

    void Load(bool computerOnly) {
        SceneManager::UnloadAll();
        Engine::ResetClock();
        Input::Reset();
        Random::Seed(7);
        auto problems = Templates::LoadText(ReadFixture("templates.json"), "soccer fixtures");
        ASSERT_TRUE(problems.empty()) << problems.front();
        std::string text = ReadFixture("match_scene.json");
        // The setup stays registered after Load returns, so it holds its own copy of the text
        // instead of a reference to a local.
        SceneManager::RegisterSetup("soccer-fixture", [text](Scene& s) {
            Templates::BuildSceneFromText(s, text, "match_scene.json");
        });
        scene = &SceneManager::LoadNow("soccer-fixture");
        match = SoccerGameControl::m_Main;
        ASSERT_NE(match, nullptr);
        // These are set between the load and the first step, so that the first frame already runs
        // with the wanted kind of match.
        match->m_ComputerOnly = computerOnly;
        match->Setup().m_GameMode = GameModes::Singleplayer;
        match->Setup().m_MyTeam = 0;
        Step();
        ASSERT_EQ(match->m_Players.size(), 6u);
    }
    void TearDown() override {
        // Clears what a test may have installed, so it cannot reach the next test.
        SoccerHooks::Set(nullptr);
        Input::Reset();
        SceneManager::UnloadAll();
        Engine::ResetClock();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Input::BeginFrame();
            Engine::Step(kFrame);
        }
    }
    // Adding 0.5 rounds to the nearest frame: 0.5 s gives 25 frames, even if the division lands
    // just below 25.
    void StepSeconds(float seconds) { Step(int(seconds / kFrame + 0.5f)); }
    void StepUntilMatch() {
        // Gives up after 1000 frames, which is 20 s, so a match that does not start fails the test
        // instead of hanging it.
        for (int i = 0; i < 1000 && match->m_GameState != GameStates::Match; ++i) Step();
        ASSERT_EQ(match->m_GameState, GameStates::Match);
    }
    // Players stand where tests put them.
    void StillPlayers() {
        for (auto* t : match->m_Teams) t->DisableControls();
    }
    SoccerPlayer* P(int team, int num) { return match->m_Teams[team]->m_Players[num]; }
    TeamControl* T(int team) { return match->m_Teams[team]; }
    Ball* B() { return Ball::m_Main; }
    void PutBall(Vec2 at, Vec2 velocity = {}) {
        // Depth repeats y. Height and vertical speed are cleared too, or a ball that was in the
        // air would go on with its old flight.
        B()->gameObject().SetPosition({at.x, at.y, at.y});
        B()->SetHeight(0);
        B()->m_VerticalSpeed = 0;
        B()->SetVelocity(velocity);
    }
    void Put(SoccerPlayer* p, Vec2 at) {
        p->gameObject().SetPosition({at.x, at.y, at.y});
        if (p->Body()) p->Body()->SetVelocity({0, 0});
    }
    void PressKey(const char* key) {
        Input::BeginFrame();
        Input::SetKey(key, true);
        Engine::Step(kFrame);
        Input::BeginFrame();
        Input::SetKey(key, false);
        Engine::Step(kFrame);
    }

    Scene* scene = nullptr;
    SoccerGameControl* match = nullptr;
};

}  // namespace tv::test
