#pragma once
// Script commands by the names test scripts use (tarvona --headless --script FILE). The engine
// keeps the list; the program's script runner reads it, so a game folder adds its commands
// without knowing the runner:
//
//   TV_SCRIPT_COMMAND("tap-fighter", [](ScriptContext& run, const ScriptArgs& w) -> std::string { ... });
//
// A command returns "" on success or the reason it failed. The program links the game
// libraries as whole archives so these registrations survive.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace tv {

using ScriptArgs = std::vector<std::string>;

// What a command may do with the running game: step frames, press the screen, ask for screens.
class ScriptContext {
public:
    static constexpr float kFrame = 1.0f / 60.0f;  // headless runs step a fixed frame

    virtual ~ScriptContext() = default;
    // One frame: input fed by `inject` (after last frame's edges cleared), then the engine step.
    virtual void Frame(const std::function<void()>& inject = {}) = 0;
    virtual void WaitSeconds(float seconds) = 0;
    // Steps frames until `condition` holds; false when the time ran out first.
    virtual bool WaitUntil(const std::function<bool()>& condition, float timeoutSeconds) = 0;
    virtual std::string PressAt(Vec2 screenPoint, float holdSeconds) = 0;
    virtual bool ScreenOpen(const std::string& name) const = 0;
};

namespace ScriptCommands {
using Command = std::function<std::string(ScriptContext&, const ScriptArgs& words)>;
// A later registration of the same name replaces the earlier one.
bool Register(std::string_view name, Command command);
// nullptr for an unknown name.
const Command* Find(std::string_view name);
std::vector<std::string> Names();
}  // namespace ScriptCommands

}  // namespace tv

#define TV_SCRIPT_COMMAND_JOIN2(a, b) a##b
#define TV_SCRIPT_COMMAND_JOIN(a, b) TV_SCRIPT_COMMAND_JOIN2(a, b)
#define TV_SCRIPT_COMMAND(Name, ...)                                                          \
    static const bool TV_SCRIPT_COMMAND_JOIN(tv_script_command_, __LINE__) [[maybe_unused]] = \
        ::tv::ScriptCommands::Register(Name, __VA_ARGS__)
