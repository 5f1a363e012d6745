#pragma once
// Drives the game headless from a text script, one command a line, '#' starts a comment:
//
//   wait SECONDS                  wait-until-screen NAME [TIMEOUT]   tap NAME
//   tap-world X Y                 hold NAME SECONDS                  key NAME [SECONDS]
//   type TEXT                     expect-screen NAME                 expect-no-screen NAME
//   expect-scene NAME             screenshot FILE                    dump-progress FILE
//
// The first failing command stops the run; Run() prints "FILE:LINE: failed: ..." and returns 1.
// Game folders add their own commands to the engine's list (platform/ScriptCommands.h); a
// command of theirs with a built-in's name replaces the built-in.
#include <functional>
#include <string>
#include <vector>

#include "platform/ScriptCommands.h"

namespace tv::app {

class ScriptRunner final : public ScriptContext {
public:
    ScriptRunner();
    // Is a screen of that name open? By default: a visible UI element of that name.
    static void SetScreenQuery(std::function<bool(const std::string&)> query);
    // Writes the saved progress as JSON to a file; "" on success.
    static void SetProgressDump(std::function<std::string(const std::string& path)> dump);
    // Runs after every frame the script steps (a window shows it).
    static void SetFramePresenter(std::function<void()> present);

    int Run(const std::string& path);
    int RunText(const std::string& text, const std::string& origin);

    // ---- for commands ----
    void Frame(const std::function<void()>& inject = {}) override;
    void WaitSeconds(float seconds) override;
    bool WaitUntil(const std::function<bool()>& condition, float timeoutSeconds) override;
    std::string PressAt(Vec2 screenPoint, float holdSeconds) override;
    bool ScreenOpen(const std::string& name) const override;

private:
    std::string Execute(const std::vector<std::string>& words);
};

// Splits a script line into words; "double quotes" keep spaces inside one word.
std::vector<std::string> SplitScriptLine(const std::string& line);

}  // namespace tv::app
