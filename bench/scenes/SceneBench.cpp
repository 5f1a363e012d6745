// Per-scene picture costs, as a window would see them: for every scene, the time of its first
// frame (load, pictures prepared, first draw), the process's peak resident memory, texture
// bytes, and the frame cost while the camera moves (the map's ease between its sizes, the
// battle's shakes, a zoom sweep elsewhere) with the most one frame spent on pictures on the
// drawing thread. Each scene runs in a process of its own so its peak memory is its own.
//
// A second table shows what a phone pays per frame of the sweep on the main thread, apart
// from the pixel fill its GPU does: the update (input and the engine's step), the draw-list
// build (components filling draw lists), text preparation (lines rasterised), p50 and max of
// each and of their sum; heap allocations per frame; draw calls and distinct textures.
// Allocations are counted by this program's operator new on the main thread from the start
// of the update to the end of the frame: that is the game's own C++ code, while SDL, its
// image, font and shaping libraries allocate with malloc and are not counted.
//
//   tarvona_scene_bench [--width W] [--height H] [--frames N] [--shots DIR] [--slow MS] [SCENE ...]
//
// With no scene names every scene under assets/scenes is measured, and MainMenu+reward: the
// hub with two reward pop-ups opened during the sweep. --shots keeps what every 30th frame of
// the sweep showed, to look at the pictures while the camera moves. --slow lists every
// frame whose main-thread work passed MS milliseconds, to find where a burst comes from.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "BenchGame.h"
#include "app/Options.h"
#include "app/Startup.h"
#include "battle/FightCamera.h"
#include "core/Assets.h"
#include "data/GameRecords.h"
#include "exploration/ExplorationCamera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/render/DrawBackend.h"
#include "platform/render/RenderScene.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SpriteRenderer.h"
#include "ui/UISystem.h"

// Heap allocations of the main thread while a frame is measured.
namespace allocs {
thread_local bool t_MainThread = false;
bool g_Counting = false;  // written and read by the main thread only
long g_Count = 0;

void* Take(std::size_t n) {
    if (g_Counting && t_MainThread) ++g_Count;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* TakeAligned(std::size_t n, std::align_val_t align) {
    if (g_Counting && t_MainThread) ++g_Count;
    const std::size_t a = std::max(sizeof(void*), std::size_t(align));
    if (void* p = std::aligned_alloc(a, (n + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
}  // namespace allocs

void* operator new(std::size_t n) { return allocs::Take(n); }
void* operator new[](std::size_t n) { return allocs::Take(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return allocs::Take(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void* operator new(std::size_t n, std::align_val_t a) { return allocs::TakeAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return allocs::TakeAligned(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {
using namespace tv;
using Clock = std::chrono::steady_clock;

constexpr const char* kRewardSuffix = "+reward";

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// A line of /proc/self/status in kB ("VmHWM", "VmRSS").
long StatusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0 && line[std::strlen(key)] == ':') return std::atol(line.c_str() + std::strlen(key) + 1);
    return -1;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = std::min(v.size() - 1, size_t(std::ceil(p * double(v.size()))) - (p > 0 ? 1 : 0));
    return v[i];
}

// The camera moves of the sweep, one call per frame before the step.
void MoveCamera(int frame, float& baseSize) {
    if (auto* map = ExplorationCamera::m_Main) {
        static const float sizes[] = {100, 200, 130, 200};  // start, map, level marker, map
        if (frame % 90 == 0) map->m_TargetSize = sizes[(frame / 90) % 4];
        return;
    }
    if (FightCamera::m_Current && frame % 20 == 0) FightCamera::Shake();
    if (Camera* camera = Camera::Main()) {
        if (baseSize <= 0) baseSize = camera->m_Size;
        // Zoom in to 0.7x and out to 1.3x and back, over 4 seconds.
        camera->m_Size = baseSize * (1.f + 0.3f * std::sin(float(frame) * 2.f * 3.14159265f / 240.f));
    }
}

// The hub's reward pop-ups, opened during the sweep of a "+reward" run: they grow in over
// 25 frames with their texts, the burst a player sees after a prize.
void OpenRewards(int frame) {
    if (frame == 30) UISystem::ShowCoinGemReward(1250, 40);
    if (frame == 240) UISystem::ShowUpgradeReward(UISystem::Graphic(1), UISystem::Message(1));
}

struct Spread {
    std::vector<double> values;
    double P50() const { return Percentile(values, 0.5); }
    double Max() const { return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end()); }
};

int RunOne(const std::string& runName, int width, int height, int sweepFrames, const std::string& dataDir,
           const std::string& shots, double slowMs) {
    allocs::t_MainThread = true;
    const bool rewards = runName.ends_with(kRewardSuffix);
    const std::string sceneName = rewards ? runName.substr(0, runName.size() - std::strlen(kRewardSuffix)) : runName;
    auto image = bench::StartBenchGame(dataDir, width, height);
    if (!image) return 1;
    DrawBackend& backend = image->Backend();

    double updateMs = 0;
    auto frame = [&] {
        auto start = Clock::now();
        Input::BeginFrame();
        Engine::Step(1.0f / 60.0f);
        updateMs = Ms(start, Clock::now());
        if (Scene* scene = SceneManager::Active()) RenderScene(*scene, backend);
        backend.EndFrame();
    };
    auto t0 = Clock::now();
    SceneManager::LoadNow(sceneName);
    auto t1 = Clock::now();
    frame();
    auto t2 = Clock::now();
    size_t peakTexture = backend.TextureBytes();

    std::vector<double> costs;
    Spread update, build, text, work, allocations, draws, textures;
    double pictureMs = 0;  // the most one frame of the sweep spent rasterising on the drawing thread
    float baseSize = 0;
    for (int i = 0; i < sweepFrames; ++i) {
        MoveCamera(i, baseSize);
        if (rewards) OpenRewards(i);
        auto a = Clock::now();
        allocs::g_Count = 0;
        allocs::g_Counting = true;
        frame();
        allocs::g_Counting = false;
        costs.push_back(Ms(a, Clock::now()));
        const auto& counters = backend.LastFrameCounters();
        update.values.push_back(updateMs);
        build.values.push_back(counters.buildMs);
        text.values.push_back(counters.textMs);
        work.values.push_back(updateMs + counters.buildMs + counters.textMs);
        allocations.values.push_back(double(allocs::g_Count));
        draws.values.push_back(counters.drawCalls);
        textures.values.push_back(counters.textures);
        pictureMs = std::max(pictureMs, backend.Sprites().LastFrameWorkMs());
        if (slowMs > 0 && work.values.back() > slowMs)
            std::printf("slow %s frame %d: update %.2f build %.2f text %.2f ms, %ld allocations\n", runName.c_str(), i,
                         updateMs, counters.buildMs, counters.textMs, allocs::g_Count);
        if (!shots.empty() && i % 30 == 0)
            image->SavePng(shots + "/" + sceneName + "-" + std::to_string(i) + ".png");
        peakTexture = std::max(peakTexture, backend.TextureBytes());
    }
    const std::string shown = SceneManager::ActiveName();
    std::printf("work %s", runName.c_str());
    for (const Spread* s : {&update, &build, &text, &work, &allocations, &draws, &textures})
        std::printf(" %.3f %.3f", s->P50(), s->Max());
    std::printf("\n%s %.1f %.1f %.1f %.1f %.1f %.2f %.2f %.2f %.2f %s\n", runName.c_str(), Ms(t0, t1), Ms(t0, t2),
                double(StatusKb("VmHWM")) / 1024.0, double(peakTexture) / 1048576.0,
                double(backend.TextureBytes()) / 1048576.0, Percentile(costs, 0.5), Percentile(costs, 0.99),
                costs.empty() ? 0.0 : *std::max_element(costs.begin(), costs.end()), pictureMs,
                shown == sceneName ? "-" : shown.c_str());
    std::fflush(stdout);
    // Straight out: the measurement is taken, and tearing the scene down is not part of it.
    std::_Exit(0);
}

std::vector<std::string> AllScenes() {
    std::vector<std::string> names;
    for (auto& entry : std::filesystem::directory_iterator(Assets::Path("scenes")))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

int main(int argc, char** argv) {
    int width = 1280, height = 720, frames = 360;
    double slowMs = 0;
    std::string one, shots;
    std::filesystem::path dataDir = std::filesystem::temp_directory_path() / ("tarvona-scene-bench-" + std::to_string(getpid()));
    std::vector<std::string> scenes;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--width" && i + 1 < argc) width = std::atoi(argv[++i]);
        else if (a == "--height" && i + 1 < argc) height = std::atoi(argv[++i]);
        else if (a == "--frames" && i + 1 < argc) frames = std::atoi(argv[++i]);
        else if (a == "--slow" && i + 1 < argc) slowMs = std::atof(argv[++i]);
        else if (a == "--one" && i + 1 < argc) one = argv[++i];
        else if (a == "--data" && i + 1 < argc) dataDir = argv[++i];
        else if (a == "--shots" && i + 1 < argc) shots = std::filesystem::absolute(argv[++i]).string();
        else scenes.push_back(a);
    }
    if (!one.empty()) return RunOne(one, width, height, frames, dataDir.string(), shots, slowMs);

    std::vector<std::string> workLines;
    if (scenes.empty()) {
        scenes = AllScenes();
        scenes.push_back(std::string("MainMenu") + kRewardSuffix);
    }
    std::printf("%dx%d, %d frames of camera moves per scene; times in ms, memory in MB\n", width, height, frames);
    std::printf("%-26s %8s %8s %9s %9s %8s %7s %7s %7s %7s  %s\n", "scene", "load", "first", "peak-rss", "tex-peak",
                "tex-end", "p50", "p99", "max", "raster", "ended in");
    for (auto& scene : scenes) {
        std::string command = "'" + std::string(argv[0]) + "' --one '" + scene + "' --width " + std::to_string(width) +
                              " --height " + std::to_string(height) + " --frames " + std::to_string(frames) +
                              " --data '" + dataDir.string() + "'" + (shots.empty() ? "" : " --shots '" + shots + "'") +
                              (slowMs > 0 ? " --slow " + std::to_string(slowMs) : "") + " 2>/dev/null";
        FILE* child = popen(command.c_str(), "r");
        char buffer[512] = {};
        std::string line;
        while (child && std::fgets(buffer, sizeof buffer, child)) {
            if (std::strncmp(buffer, "work ", 5) == 0) workLines.push_back(buffer + 5);
            else if (std::strncmp(buffer, "slow ", 5) == 0) std::fputs(buffer + 5, stdout);
            else line = buffer;
        }
        int status = child ? pclose(child) : -1;
        char name[128] = {}, ended[128] = {};
        double v[9] = {};
        if (status != 0 || std::sscanf(line.c_str(), "%127s %lf %lf %lf %lf %lf %lf %lf %lf %lf %127s", name, &v[0],
                                       &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], ended) != 11) {
            std::printf("%-26s failed (exit status %d)\n", scene.c_str(), status);
            continue;
        }
        std::printf("%-26s %8.1f %8.1f %9.1f %9.1f %8.1f %7.2f %7.2f %7.2f %7.2f  %s\n", name, v[0], v[1], v[2], v[3],
                    v[4], v[5], v[6], v[7], v[8], ended);
        std::fflush(stdout);
    }
    std::printf("\nmain-thread work per frame of the sweep (ms; p50/max), game-code allocations, draw calls, textures\n");
    std::printf("%-26s %13s %13s %13s %13s %11s %9s %9s\n", "scene", "update", "build", "text", "work", "allocs", "draws",
                "textures");
    for (auto& w : workLines) {
        char name[128] = {};
        double v[14] = {};
        if (std::sscanf(w.c_str(), "%127s %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", name, &v[0], &v[1],
                        &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11], &v[12], &v[13]) != 15)
            continue;
        std::printf("%-26s %6.2f/%6.2f %6.2f/%6.2f %6.2f/%6.2f %6.2f/%6.2f %5.0f/%5.0f %4.0f/%4.0f %4.0f/%4.0f\n", name,
                    v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13]);
    }
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    return 0;
}
