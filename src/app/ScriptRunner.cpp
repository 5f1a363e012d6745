/*
 * Turns script lines into frames of the engine. RunText splits each line into words, Execute finds
 * the command, and the command returns an empty string or an error text that ends the run.
 * Built-in commands that take time or give input go through Frame, which steps the engine once.
 * The command table, the screen query, the progress dump and the frame presenter are shared by all
 * runners.
 */
#include "app/ScriptRunner.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <sstream>

#include "core/Assets.h"
#include "core/Log.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/ScriptNumbers.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/UIQuery.h"

namespace tv::app {
namespace {
using Command = std::function<std::string(ScriptRunner&, const std::vector<std::string>& args)>;
// The runner's own commands; the game's come from ScriptCommands.
std::map<std::string, Command>& commands() {
    static std::map<std::string, Command> c;
    return c;
}
std::function<bool(const std::string&)>& screenQuery() {
    static std::function<bool(const std::string&)> q;
    return q;
}
std::function<std::string(const std::string&)>& progressDump() {
    // A function-local static is created on first use, so another file may set the dump during
    // static initialisation, whatever order the files are initialised in.
    static std::function<std::string(const std::string&)> d;
    return d;
}

// Every number of the built-in commands is a duration or a place (see ScriptNumbers.h).
bool ToSeconds(const std::string& text, float& out) { return ScriptNumbers::Seconds(text, out); }
bool ToCoordinate(const std::string& text, float& out) { return ScriptNumbers::Coordinate(text, out); }

std::string Need(const std::vector<std::string>& w, size_t count, const char* usage) {
    return w.size() < count ? std::string("usage: ") + usage : std::string();
}

void RegisterBuiltins() {
    auto& c = commands();
    c["wait"] = [](ScriptRunner& r, const std::vector<std::string>& w) -> std::string {
        float s = 0;
        if (w.size() < 2 || !ToSeconds(w[1], s)) return "usage: wait SECONDS (0 to 3600)";
        r.WaitSeconds(s);
        return "";
    };
    c["wait-until-screen"] = [](ScriptRunner& r, const std::vector<std::string>& w) -> std::string {
        if (auto e = Need(w, 2, "wait-until-screen NAME [TIMEOUT]"); !e.empty()) return e;
        float timeout = 10;
        if (w.size() > 2 && !ToSeconds(w[2], timeout)) return "usage: wait-until-screen NAME [TIMEOUT]";
        if (!r.WaitUntil([&] { return r.ScreenOpen(w[1]); }, timeout))
            return "screen " + w[1] + " did not open within " + w.at(w.size() > 2 ? 2 : 1) + (w.size() > 2 ? " s" : " (10 s)");
        return "";
    };
    c["tap"] = [](ScriptRunner& r, const std::vector<std::string>& w) -> std::string {
        if (auto e = Need(w, 2, "tap NAME"); !e.empty()) return e;
        Scene* scene = SceneManager::Active();
        // The point is found once, before the press; PressAt does not follow an element that moves
        // afterwards.
        auto point = scene ? UI::FindTapPoint(*scene, w[1]) : std::nullopt;
        if (!point) return "no visible UI element named " + w[1];
        return r.PressAt(*point, 0);
    };
    c["hold"] = [](ScriptRunner& r, const std::vector<std::string>& w) -> std::string {
        float s = 0;
        if (w.size() < 3 || !ToSeconds(w[2], s)) return "usage: hold NAME SECONDS";
        Scene* scene = SceneManager::Active();
        auto point = scene ? UI::FindTapPoint(*scene, w[1]) : std::nullopt;
        if (!point) return "no visible UI element named " + w[1];
        return r.PressAt(*point, s);
    };
    c["tap-world"] = [](ScriptRunner& r, const std::vector<std::string>& w) -> std::string {
        float x = 0, y = 0;
        if (w.size() < 3 || !ToCoordinate(w[1], x) || !ToCoordinate(w[2], y)) return "usage: tap-world X Y";
        Camera* camera = Camera::Main();
        if (!camera) return "no camera in scene " + SceneManager::ActiveName();
        return r.PressAt(camera->WorldToScreen({x, y}), 0);
    };
    c["key"] = [](ScriptRunner& r, const std::vector<std::string>& w) -> std::string {
        if (auto e = Need(w, 2, "key NAME [SECONDS]"); !e.empty()) return e;
        float s = 0;
        if (w.size() > 2 && !ToSeconds(w[2], s)) return "usage: key NAME [SECONDS]";
        std::string key = w[1];
        r.Frame([&] { Input::SetKey(key, true); });
        // The frame that presses the key already counts as held time, so one frame is taken off: a
        // hold of 10 frames is 1 press frame plus 9 waited. Without SECONDS nothing is waited and
        // the release comes in the next frame.
        r.WaitSeconds(std::max(0.0f, s - ScriptRunner::kFrame));
        r.Frame([&] { Input::SetKey(key, false); });
        return "";
    };
    c["type"] = [](ScriptRunner& r, const std::vector<std::string>& w) -> std::string {
        if (auto e = Need(w, 2, "type TEXT"); !e.empty()) return e;
        std::string text;
        // Joins the words with single spaces, so a wider gap between unquoted words shrinks to one
        // space; quotes keep it.
        for (size_t i = 1; i < w.size(); ++i) text += (i > 1 ? " " : "") + w[i];
        r.Frame([&] { Input::AddText(text); });
        return "";
    };
    c["expect-screen"] = [](ScriptRunner& r, const std::vector<std::string>& w) -> std::string {
        if (auto e = Need(w, 2, "expect-screen NAME"); !e.empty()) return e;
        // Looks once, at this moment; wait-until-screen is the command that gives a screen time to
        // open.
        return r.ScreenOpen(w[1]) ? "" : "screen " + w[1] + " is not open";
    };
    c["expect-no-screen"] = [](ScriptRunner& r, const std::vector<std::string>& w) -> std::string {
        if (auto e = Need(w, 2, "expect-no-screen NAME"); !e.empty()) return e;
        return r.ScreenOpen(w[1]) ? "screen " + w[1] + " is open" : "";
    };
    c["expect-scene"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        if (auto e = Need(w, 2, "expect-scene NAME"); !e.empty()) return e;
        return SceneManager::ActiveName() == w[1] ? "" : "the scene is " + SceneManager::ActiveName();
    };
    c["screenshot"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        if (auto e = Need(w, 2, "screenshot FILE"); !e.empty()) return e;
        Scene* scene = SceneManager::Active();
        if (!scene || !RenderSceneToPng(*scene, Screen::width, Screen::height, w[1])) return "could not write " + w[1];
        return "";
    };
    c["dump-progress"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        if (auto e = Need(w, 2, "dump-progress FILE"); !e.empty()) return e;
        if (!progressDump()) return "there is no progress store in this build";
        return progressDump()(w[1]);
    };
}
}  // namespace

// Walks the line once. Quotes switch the quoted state and are dropped, so tap "my button" # x
// gives the two words tap and my button, and a"b c"d gives the single word ab cd. A '#' outside
// quotes ends the line, even in the middle of a word. An unclosed quote runs to the end of the
// line.
std::vector<std::string> SplitScriptLine(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    // any tells an empty word from no word: "" yields an empty word, while a run of spaces yields
    // nothing.
    bool quoted = false, any = false;
    for (char ch : line) {
        if (ch == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && ch == '#') {
            break;
        } else if (!quoted && (ch == ' ' || ch == '\t' || ch == '\r')) {
            if (any) words.push_back(std::move(word));
            // A moved-from string has no specified content, so it is cleared before the next word.
            word.clear();
            any = false;
        } else {
            word += ch;
            any = true;
        }
    }
    if (any) words.push_back(std::move(word));
    return words;
}

ScriptRunner::ScriptRunner() {
    // The table is shared, so a later runner finds it filled and skips this.
    if (commands().empty()) RegisterBuiltins();
}

void ScriptRunner::SetScreenQuery(std::function<bool(const std::string&)> query) { screenQuery() = std::move(query); }
void ScriptRunner::SetProgressDump(std::function<std::string(const std::string&)> dump) { progressDump() = std::move(dump); }

bool ScriptRunner::ScreenOpen(const std::string& name) const {
    if (screenQuery()) return screenQuery()(name);
    Scene* scene = SceneManager::Active();
    return scene && UI::IsVisible(*scene, name);
}

namespace {
std::function<void()> g_FramePresenter;
}  // namespace

void ScriptRunner::SetFramePresenter(std::function<void()> present) { g_FramePresenter = std::move(present); }

// The order matters: BeginFrame opens the input frame, inject then changes the input, and Step
// plays the frame with it. The presenter runs last, so it shows the state after the step.
void ScriptRunner::Frame(const std::function<void()>& inject) {
    Input::BeginFrame();
    if (inject) inject();
    Engine::Step(kFrame);
    if (g_FramePresenter) g_FramePresenter();
}

void ScriptRunner::WaitSeconds(float seconds) {
    // Rounds to the nearest whole frame: 2.4 frames' worth runs 2, 2.6 runs 3, and less than half
    // a frame runs none.
    int frames = int(seconds / kFrame + 0.5f);
    for (int i = 0; i < frames; ++i) Frame();
}

bool ScriptRunner::WaitUntil(const std::function<bool()>& condition, float timeoutSeconds) {
    int frames = int(timeoutSeconds / kFrame + 0.5f);
    // Checks before each frame and once more after the last. With a timeout of 3 frames the loop
    // runs up to 4 frames and asks the condition up to 5 times in all; a timeout of 0 still steps
    // one frame before giving up.
    for (int i = 0; i <= frames; ++i) {
        if (condition()) return true;
        Frame();
    }
    return condition();
}

std::string ScriptRunner::PressAt(Vec2 point, float holdSeconds) {
    Frame([&] {
        Input::SetMousePosition(point);
        Input::SetMouseButton(0, true);
    });
    // The press frame is part of the hold. A tap (0 s) waits no frames and takes 3 in all: press,
    // release, settle. A hold of 10 frames takes 1 + 9 + 1 + 1 = 12.
    WaitSeconds(std::max(0.0f, holdSeconds - kFrame));
    Frame([&] {
        Input::SetMousePosition(point);
        Input::SetMouseButton(0, false);
    });
    Frame();  // the click's handlers run; let their results settle one frame
    return "";
}

std::string ScriptRunner::Execute(const std::vector<std::string>& words) {
    // Needs at least one word, which RunText ensures by skipping empty lines. The game's commands
    // are looked up first, which is what lets them win over a built-in.
    if (const ScriptCommands::Command* game = ScriptCommands::Find(words[0])) return (*game)(*this, words);
    auto it = commands().find(words[0]);
    if (it == commands().end()) return "unknown command " + words[0];
    return it->second(*this, words);
}

int ScriptRunner::RunText(const std::string& text, const std::string& origin) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number in the failure message matches the line
        // in the script.
        ++number;
        auto words = SplitScriptLine(line);
        if (words.empty()) continue;
        std::string error = Execute(words);
        if (!error.empty()) {
            // Once, on stdout, where the callers of a script run read its result.
            std::fprintf(stdout, "%s:%d: failed: %s (%s)\n", origin.c_str(), number, line.c_str(), error.c_str());
            return 1;
        }
    }
    return 0;
}

int ScriptRunner::Run(const std::string& path) {
    std::string text;
    if (!Assets::ReadText(path, text)) {
        // 2 means the script could not be read, as opposed to 1 for a failed command.
        std::fprintf(stderr, "%s: cannot read the script\n", path.c_str());
        return 2;
    }
    return RunText(text, path);
}

}  // namespace tv::app
