// Text lines the drawing thread rasterises, per frame, where texts appear or change: the
// first frames of a reward pop-up opening over the hub (its texts grow in), and a soccer
// match whose clock and counters change every second. Prints, for each, the lines made and
// the milliseconds spent on them on the drawing thread per frame (p50, max, total), as a
// window would see it (pictures streamed).
//
//   tarvona_text_bench [--width W] [--height H] [--frames N]
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BenchGame.h"
#include "app/Options.h"
#include "app/Startup.h"
#include "data/GameRecords.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/render/DrawBackend.h"
#include "platform/render/RenderScene.h"
#include "platform/render/Screenshot.h"
#include "ui/UISystem.h"

namespace {
using namespace tv;

struct Frames {
    std::vector<double> ms;
    std::vector<int> lines;
};

void Report(const char* what, const Frames& f) {
    std::vector<double> sorted = f.ms;
    std::sort(sorted.begin(), sorted.end());
    double total = 0;
    int lines = 0, busy = 0;
    for (double m : f.ms) total += m;
    for (int n : f.lines) lines += n, busy += n > 0;
    std::printf("%-22s %6zu %6d %6d %8.2f %8.2f %8.2f\n", what, f.ms.size(), busy, lines,
                sorted.empty() ? 0 : sorted[sorted.size() / 2], sorted.empty() ? 0 : sorted.back(), total);
}

}  // namespace

int main(int argc, char** argv) {
    int width = 1280, height = 720, matchFrames = 900;
    for (int i = 1; i + 1 < argc; ++i) {
        std::string a = argv[i];
        if (a == "--width") width = std::atoi(argv[++i]);
        else if (a == "--height") height = std::atoi(argv[++i]);
        else if (a == "--frames") matchFrames = std::atoi(argv[++i]);
    }
    const auto dataDir = std::filesystem::temp_directory_path() / ("tarvona-text-bench-" + std::to_string(getpid()));
    auto image = bench::StartBenchGame(dataDir.string(), width, height);
    if (!image) return 1;
    DrawBackend& backend = image->Backend();

    auto frame = [&](Frames* into) {
        Input::BeginFrame();
        Engine::Step(1.0f / 60.0f);
        if (Scene* scene = SceneManager::Active()) RenderScene(*scene, backend);
        backend.EndFrame();
        if (into) into->ms.push_back(backend.LastFrameCounters().textMs), into->lines.push_back(backend.LastFrameCounters().textLines);
    };
    auto settle = [&](int n) {
        for (int i = 0; i < n; ++i) frame(nullptr);
        backend.FinishPending(10000, true);
    };

    std::printf("%dx%d; text rasterised on the drawing thread, per frame, ms\n", width, height);
    std::printf("%-22s %6s %6s %6s %8s %8s %8s\n", "case", "frames", "busy", "lines", "p50", "max", "total");

    SceneManager::LoadNow("MainMenu");
    settle(120);
    const struct {
        const char* name;
        std::function<void()> open;
    } popups[] = {
        {"coin-popup-10", [] { UISystem::ShowCoinReward(250); }},
        {"coin-gem-popup-10", [] { UISystem::ShowCoinGemReward(120, 7); }},
    };
    for (auto& p : popups) {
        p.open();
        Frames f;
        for (int i = 0; i < 10; ++i) frame(&f);
        Report(p.name, f);
        settle(240);  // the pop-up closes after 3 seconds
    }

    SceneManager::LoadNow("Soccer_Scene_1");
    settle(1);
    Frames match;
    for (int i = 0; i < matchFrames; ++i) frame(&match);
    Report("soccer-match", match);

    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    std::fflush(stdout);
    std::_Exit(0);
}
