/*
 * Runs one frame in a fixed order: posted work, frame hooks, the clock, the active scene's fixed
 * and variable steps, then the pending scene change. The stepper, hooks and queue are shared by
 * the whole process. Only the posted queue is guarded by a mutex, so hooks belong to the main
 * thread.
 */
#include "platform/Engine.h"

#include <mutex>
#include <vector>

#include "platform/Scene.h"
#include "platform/SceneManager.h"

namespace tv {
namespace {
FrameStepper g_Stepper;
std::mutex g_PostMutex;
std::vector<std::function<void()>> g_Posted;
std::vector<std::function<void()>> g_FrameHooks;

void RunPosted() {
    std::vector<std::function<void()>> work;
    {
        // Swapping the queue out frees the lock before the work runs, so a job may call Post
        // without deadlock; what it posts waits for the next frame.
        std::lock_guard lock(g_PostMutex);
        work.swap(g_Posted);
    }
    for (auto& w : work) w();
}
}  // namespace

FrameStepper& Engine::Stepper() { return g_Stepper; }

void Engine::Post(std::function<void()> work) {
    std::lock_guard lock(g_PostMutex);
    g_Posted.push_back(std::move(work));
}

void Engine::AddFrameHook(std::function<void()> hook) { g_FrameHooks.push_back(std::move(hook)); }

void Engine::ResetClock() {
    g_Stepper.Reset();
    Time::deltaTime = Time::unscaledDeltaTime = 0;
    Time::time = Time::unscaledTime = Time::realtimeSinceStartup = 0;
    Time::frameCount = 0;
    Time::timeScale = 1;
}

void Engine::Step(float realSeconds) {
    RunPosted();
    for (size_t i = 0; i < g_FrameHooks.size(); ++i) g_FrameHooks[i]();
    auto step = g_Stepper.Advance(realSeconds, Time::timeScale, Time::fixedDeltaTime);
    Time::frameCount += 1;
    Time::unscaledDeltaTime = step.unscaledDeltaTime;
    Time::unscaledTime += step.unscaledDeltaTime;
    Time::realtimeSinceStartup = Time::unscaledTime;
    Time::time += step.deltaTime;

    Scene* scene = SceneManager::Active();
    if (scene) {
        scene->BeginFrame();
        for (int i = 0; i < step.fixedSteps; ++i) {
            // Inside FixedUpdate the frame time is the fixed step, as physics code expects.
            Time::inFixedStep = true;
            Time::deltaTime = Time::fixedDeltaTime;
            scene->FixedStep(Time::fixedDeltaTime);
            Time::inFixedStep = false;
        }
        Time::deltaTime = step.deltaTime;
        scene->Update();
        scene->EndStep();
    }
    // Set again outside the branch, so a frame without an active scene does not keep the delta of
    // an earlier one.
    Time::deltaTime = step.deltaTime;
    SceneManager::ApplyPending();
}

}  // namespace tv
