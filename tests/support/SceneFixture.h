#pragma once
// Drives a scene frame by frame with a fixed step, the way a headless run does.
#include <gtest/gtest.h>

#include <memory>

#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"

namespace tv::test {

class SceneFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        Engine::ResetClock();
        Random::Seed(1);
        SceneManager::RegisterSetup("test-empty", [](Scene&) {});
        scene = &SceneManager::LoadNow("test-empty");
    }
    void TearDown() override {
        SceneManager::UnloadAll();
        Engine::ResetClock();
    }
    void Step(int frames = 1, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) Engine::Step(dt);
        scene = SceneManager::Active();
    }
    // Steps until `seconds` of real time have passed.
    void StepSeconds(float seconds) { Step(int(seconds / kFrame + 0.5f)); }

    Scene* scene = nullptr;
};

}  // namespace tv::test
