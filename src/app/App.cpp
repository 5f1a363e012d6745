#include "app/App.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include <stdlib.h>

#include "app/Options.h"
#include "app/ScriptRunner.h"
#include "app/Startup.h"
#include "app/Tools.h"
#include "battle/BattleSim.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "platform/DeviceServices.h"
#include "platform/Engine.h"
#include "platform/FramePacer.h"
#include "platform/Input.h"
#include "platform/SceneManager.h"
#include "platform/audio/Audio.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "ui/Splash.h"

namespace tv::app {
namespace {

// Game time per step when no clock is read: 60 steps make one game second, however long they take
// to compute.
constexpr float kHeadlessFrame = 1.0f / 60.0f;

// F12 keeps what the window shows, for bug reports and for the window checks.
void PresentWithShot(Window& window, Scene* scene) {
    static int count = 0;
    std::string folder = DataDirectory() + "/screenshots";
    std::filesystem::create_directories(folder);
    std::string path = folder + "/tarvona-" + std::to_string(++count) + ".png";
    if (window.PresentAndSave(scene, path)) Log::Infof("Screenshot saved: {}", path);
}

FramePacer::Rates PacingRates() {
    FramePacer::Rates rates;
    rates.maxFps = std::max(0, Settings::GetInt("max_fps", 60));
    rates.idleFps = std::max(0, Settings::GetInt("idle_fps", 0));
    rates.idleAfterSeconds = std::max(0, Settings::GetInt("idle_after_ms", 500)) / 1000.0;
    return rates;
}

// The cap of the settings, lowered to the rate the game asks for (its screen's refresh
// rate); none where the display's vsync paces the frames anyway.
int FullRate(const Window& window, int maxFps) {
    int fps = maxFps;
    if (int wanted = FixFrameRate::s_TargetFrameRate; wanted > 0) fps = fps > 0 ? std::min(fps, wanted) : wanted;
    return window.PacedByDisplay(fps) ? 0 : fps;
}

int PlayInWindow(const Options& options, const AppConfig& config) {
    auto window = Window::Open(config.m_WindowTitle, options.width, options.height);
    if (!window) return 1;
    Audio::Init();
    FixFrameRate::s_RefreshRate = window->RefreshRate();
    SceneManager::LoadNow(StartScene(options, config));
    if (!options.script.empty()) {
        // A script in a window: what it plays is shown (every fourth frame keeps long
        // scripts quick on a software display).
        ScriptRunner::SetFramePresenter([&window, frame = 0]() mutable {
            window->PumpEvents();
            if (frame++ % 4 == 0) window->Present(SceneManager::Active());
        });
        ScriptRunner runner;
        int result = runner.Run(options.script);
        ScriptRunner::SetFramePresenter({});
        return result;
    }
    using Clock = std::chrono::steady_clock;
    const FramePacer::Rates rates = PacingRates();
    FramePacer pacer(rates);
    auto last = Clock::now();
    for (;;) {
        Input::BeginFrame();
        if (!window->PumpEvents()) break;
        auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        Engine::Step(dt);
        if (Input::GetKeyDown("f12")) PresentWithShot(*window, SceneManager::Active());
        else window->Present(SceneManager::Active());
        if (DeviceServices::QuitRequested()) break;
        pacer.SetMaxFps(FullRate(*window, rates.maxFps));
        auto next = pacer.FrameDone(Clock::now(), window->FrameChanged());
        if (window->WaitUntil(next, pacer.Idle())) pacer.Wake(Clock::now());
    }
    return 0;
}

// --autoplay: the computer plays the local side of every battle, and frames keep to the
// wall clock, so that two copies playing each other online stay in step with the server.
std::unique_ptr<BattleAutoplay> g_Autoplay;
std::FILE* g_AutoplayEvents = nullptr;
float g_AutoplaySpeed = 1;

// Opens the event log before it makes the player, so a log that cannot be written returns false
// with no autoplay running. Without --events the player gets a null file.
bool StartAutoplay(const Options& options) {
    if (!options.events.empty()) {
        g_AutoplayEvents = std::fopen(options.events.c_str(), "w");
        if (!g_AutoplayEvents) {
            std::fprintf(stderr, "tarvona: cannot write %s\n", options.events.c_str());
            return false;
        }
    }
    g_Autoplay = std::make_unique<BattleAutoplay>(0.25f, g_AutoplayEvents);
    g_AutoplaySpeed = options.speed;
    // The hook is added once per process and stays after StopAutoplay, which is why it checks
    // g_Autoplay on each frame.
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        Engine::AddFrameHook([] {
            if (!g_Autoplay) return;
            using Clock = std::chrono::steady_clock;
            static auto start = Clock::now();
            static long long frames = 0;
            // The due time is counted from the start, not from the previous frame, so sleeping
            // errors do not add up and a late frame is followed by shorter waits. At speed 1 frame
            // 60 is due after one second; at speed 2 it is frame 120.
            std::this_thread::sleep_until(start + std::chrono::microseconds(
                                                     (long long)(double(++frames) * 1e6 / (60.0 * g_AutoplaySpeed))));
            g_Autoplay->Frame();
        });
    }
    return true;
}

void StopAutoplay() {
    // The player was given the file pointer, so it is destroyed before the file is closed. Calling
    // this with no autoplay running does nothing.
    g_Autoplay.reset();
    if (g_AutoplayEvents) std::fclose(g_AutoplayEvents);
    g_AutoplayEvents = nullptr;
}

int RunHeadless(const Options& options, const AppConfig& config) {
    Screen::width = options.width;
    Screen::height = options.height;
    if (options.autoplay && !StartAutoplay(options)) return 1;
    // Ends autoplay on each return below, whether a script or the frame loop ran.
    struct AutoplayEnd {
        ~AutoplayEnd() { StopAutoplay(); }
    } autoplayEnd;
    SceneManager::LoadNow(StartScene(options, config));
    if (!options.script.empty()) {
        ScriptRunner runner;
        return runner.Run(options.script);
    }
    // A negative count means none was given: a plain run then takes 60 steps, one game second, and
    // autoplay keeps -1, with which the loop below has no end of its own. An explicit 0 runs no
    // frame.
    int frames = options.frames < 0 ? (options.autoplay ? -1 : 60) : options.frames;
    for (int i = 0; frames < 0 || i < frames; ++i) {
        Input::BeginFrame();
        Engine::Step(kHeadlessFrame);
    }
    return 0;
}

int TakeScreenshot(const Options& options) {
    Screen::width = options.width;
    Screen::height = options.height;
    SceneManager::LoadNow(options.scene);
    // Half a game second passes before the picture unless --frames says otherwise; --frames 0
    // draws the scene as loaded.
    int frames = options.frames < 0 ? 30 : options.frames;
    for (int i = 0; i < frames; ++i) {
        Input::BeginFrame();
        Engine::Step(kHeadlessFrame);
    }
    Scene* scene = SceneManager::Active();
    if (!scene || !RenderSceneToPng(*scene, options.width, options.height, options.out)) {
        std::fprintf(stderr, "screenshot: could not write %s\n", options.out.c_str());
        return 1;
    }
    std::printf("%s\n", options.out.c_str());
    return 0;
}

// A scene asked for by name that does not exist is a mistake on the command line, not an
// empty game: say so and name the scenes there are.
bool SceneKnown(const std::string& name) {
    if (SceneManager::Exists(name)) return true;
    std::string names;
    for (const auto& n : SceneManager::Names()) names += (names.empty() ? "" : ", ") + n;
    std::fprintf(stderr, "tarvona: no scene named \"%s\"; the scenes are: %s\n", name.c_str(), names.c_str());
    return false;
}

}  // namespace

// A simulation plays computer against computer: without --data-dir it keeps its log, store
// and timers in a folder of its own, removed when it ends, so no player's progress is touched.
class ScratchDataDir {
public:
    explicit ScratchDataDir(Options& options) {
        if (options.command != "sim" || !options.dataDir.empty()) return;
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "tarvona-sim-XXXXXX").string();
        if (ec || !mkdtemp(pattern.data())) {
            m_Failed = true;
            return;
        }
        m_Path = pattern;
        options.dataDir = m_Path;
    }
    bool Failed() const { return m_Failed; }
    ~ScratchDataDir() {
        std::error_code ec;
        if (!m_Path.empty()) std::filesystem::remove_all(m_Path, ec);
    }
    ScratchDataDir(const ScratchDataDir&) = delete;
    ScratchDataDir& operator=(const ScratchDataDir&) = delete;

private:
    std::string m_Path;
    bool m_Failed = false;
};

int Main(int argc, char** argv) {
    Options options;
    if (auto error = ParseCommandLine(argc, argv, options)) {
        if (!error->empty()) std::fprintf(stderr, "tarvona: %s\n", error->c_str());
        std::fputs(Usage(), error->empty() ? stdout : stderr);
        for (auto& [name, summary] : Tools::List()) std::fprintf(error->empty() ? stdout : stderr, "       tarvona %s ...  %s\n", name.c_str(), summary.c_str());
        return error->empty() ? 0 : 2;
    }
    ScratchDataDir scratch(options);
    if (scratch.Failed()) {
        std::fprintf(stderr, "tarvona: cannot create a folder for the simulation; give one with --data-dir\n");
        return 1;
    }
    AppConfig config;
    if (!Startup(options, config)) return 1;
    int code = 0;
    bool playing = options.command.empty() || options.command == "screenshot";
    if (playing && !SceneKnown(options.command.empty() ? StartScene(options, config) : options.scene)) {
        code = 2;
    } else if (options.command == "screenshot") {
        code = TakeScreenshot(options);
    } else if (!options.command.empty()) {
        const Tools::Run* tool = Tools::Find(options.command);
        if (!tool) {
            std::fprintf(stderr, "tarvona: unknown command %s\n%s", options.command.c_str(), Usage());
            code = 2;
        } else {
            code = (*tool)(options);
        }
    } else if (options.headless) {
        code = RunHeadless(options, config);
    } else {
        code = PlayInWindow(options, config);
    }
    Shutdown();
    // Progress that could not be kept is a failed run, whatever else went well.
    if (int failed = Prefs::FailedSaves(); failed > 0 && code == 0) {
        std::fprintf(stderr, "tarvona: %d saves of the progress failed; it was not kept\n", failed);
        code = 1;
    }
    return code;
}

}  // namespace tv::app
