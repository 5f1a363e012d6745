// Frame cost of the engine core: a scene of 1,000 objects with components, and 10,000
// sequences resumed every frame.
#include <benchmark/benchmark.h>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"

namespace {
using namespace tv;

// Times whole engine steps over a scene of moving objects, and separately the resuming of
// coroutine sequences without the rest of the frame. Both benchmarks register a scene set-up,
// reset the clock, load the scene and unload it after the timed loop, so neither leaves its
// objects to the next.
struct Drifter : Component {
    Vec2 velocity{1, 0.5f};
    void Update() override {
        auto& g = gameObject();
        g.localPosition.x += velocity.x * Time::deltaTime;
        g.localPosition.y += velocity.y * Time::deltaTime;
        g.localPosition.z = g.localPosition.y * 0.2f;
    }
    // Turning y round at each fixed step makes it swing back and forth, while x keeps growing.
    void FixedUpdate() override { velocity.y = -velocity.y; }
};

struct Waiter : Component {
    Sequence Co_Loop() {
        // Never finishes, so the number of running sequences stays the same for the whole run.
        for (;;) co_await NextFrame{};
    }
};

void BM_FrameWith1000Objects(benchmark::State& state) {
    SceneManager::RegisterSetup("bench-objects", [](Scene& s) {
        for (int i = 0; i < 1000; ++i) {
            GameObject* g = s.CreateObject("obj" + std::to_string(i));
            g->AddComponent<Drifter>();
            // i = 0, 10, ... 990 get a child: 100 children, 1,100 Drifters in all.
            if (i % 10 == 0) s.CreateObject("child", g)->AddComponent<Drifter>();
        }
    });
    Engine::ResetClock();
    SceneManager::LoadNow("bench-objects");
    // One untimed step keeps first-frame work out of the figures.
    Engine::Step(1.0f / 60.0f);
    for (auto _ : state) Engine::Step(1.0f / 60.0f);
    state.SetLabel(std::to_string(SceneManager::Active()->ObjectCount()) + " objects");
    SceneManager::UnloadAll();
}
BENCHMARK(BM_FrameWith1000Objects)->Unit(benchmark::kMicrosecond);

void BM_Resume10000Sequences(benchmark::State& state) {
    SceneManager::RegisterSetup("bench-sequences", [](Scene& s) {
        for (int i = 0; i < 100; ++i) {
            auto* w = s.CreateObject("w")->AddComponent<Waiter>();
            for (int k = 0; k < 100; ++k) w->StartSequence(w->Co_Loop());
        }
    });
    Engine::ResetClock();
    SceneManager::LoadNow("bench-sequences");
    Scene& scene = *SceneManager::Active();
    int64_t frame = 0;
    for (auto _ : state) {
        ++frame;
        // Engine::Step is not called here, so the frame number and both times are advanced by
        // hand: frame 60 is 1.0 s.
        Time::frameCount = frame;
        scene.Sequences().BeginFrame(frame, frame / 60.0, frame / 60.0);
        scene.Sequences().ResumePass();
    }
    state.SetLabel(std::to_string(scene.Sequences().RunningCount()) + " sequences");
    SceneManager::UnloadAll();
}
BENCHMARK(BM_Resume10000Sequences)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
