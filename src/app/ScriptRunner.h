#pragma once
// Drives the game headless from a text script, one command a line, '#' starts a comment:
//
//   wait SECONDS                  wait-until-screen NAME [TIMEOUT]   tap NAME
//   tap-world X Y                 hold NAME SECONDS                  key NAME [SECONDS]
//   type TEXT                     expect-screen NAME                 expect-no-screen NAME
//   expect-scene NAME             screenshot FILE                    dump-progress FILE
//
// The first failing command stops the run; Run() prints "FILE:LINE: failed: ..." and returns 1.
// Other subsystems add their own commands with AddCommand.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace tv::app {

class ScriptRunner {
public:
    // Returns "" on success or the reason it failed.
    using Command = std::function<std::string(ScriptRunner&, const std::vector<std::string>& args)>;

    ScriptRunner();
    static void AddCommand(const std::string& name, Command command);
    // Is a screen of that name open? By default: a visible UI element of that name.
    static void SetScreenQuery(std::function<bool(const std::string&)> query);
    // Writes the saved progress as JSON to a file; "" on success.
    static void SetProgressDump(std::function<std::string(const std::string& path)> dump);

    int Run(const std::string& path);
    int RunText(const std::string& text, const std::string& origin);

    // ---- for commands ----
    // One frame: input fed by `inject` (after last frame's edges cleared), then the engine step.
    void Frame(const std::function<void()>& inject = {});
    void WaitSeconds(float seconds);
    bool WaitUntil(const std::function<bool()>& condition, float timeoutSeconds);
    std::string PressAt(Vec2 screenPoint, float holdSeconds);
    bool ScreenOpen(const std::string& name) const;
    static constexpr float kFrame = 1.0f / 60.0f;

private:
    std::string Execute(const std::vector<std::string>& words);
};

// Splits a script line into words; "double quotes" keep spaces inside one word.
std::vector<std::string> SplitScriptLine(const std::string& line);

}  // namespace tv::app
