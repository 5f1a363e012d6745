#pragma once
// Animator controllers: parameters, states, transitions and key-framed clips of an object's
// parts. This is shared, read-only data; each Animator holds only its own state, time and
// parameter values (Animator.h). A controller lives in assets/animations/NAME.json:
//
//   { "parameters": { "attack": "trigger", "hold-ball": {"type": "bool", "default": false},
//                     "run-blend": {"type": "float", "default": 0} },
//     "default": "stand-1",
//     "states": [
//       { "name": "stand-1", "clip": "stand", "loop": true },
//       { "name": "attack-1", "clip": "attack", "speed": 1.2 },
//       { "name": "run", "blend": { "parameter": "run-blend",
//                                   "clips": [ {"clip": "walk", "at": 0}, {"clip": "run", "at": 1} ] },
//         "loop": true, "speedParameter": "run-speed" } ],
//     "transitions": [
//       { "from": "any", "to": "attack-1", "conditions": ["attack"] },
//       { "from": "attack-1", "to": "stand-1", "exitTime": 1, "fade": 0.1 },
//       { "from": ["stand-1", "run"], "to": "run",
//         "conditions": [ {"parameter": "run-blend", "greater": 0.1} ] } ],
//     "clipFiles": [ "shared/fighter_common" ],
//     "clips": {
//       "attack": { "duration": 0.8,
//         "tracks": { "body/arm_front": { "rotation": [[0, 0], [0.3, 50, "out"], [0.45, -80], [0.8, 0]] },
//                     "body": { "position": [[0, 0, 0], [0.4, 6, 2]], "scale": [[0, 1, 1]],
//                               "color": [[0, "#FFFFFF"], [0.1, "#FFFFFF80"]],
//                               "sprite": [[0, "+_flash"], [0.1, ""]], "active": [[0, true]] } },
//         "events": [ [0.45, "hit1"] ] } } }
//
// Parameters: a type name or {"type", "default"}; types trigger, bool, float, int.
// States: "clip" or a 1-D "blend" of clips placed at values of a float parameter (the two
// neighbours of the current value are mixed; outside the range the end clip plays alone).
// "speed" (1) multiplies time; "speedParameter" names a float parameter that multiplies it too.
// "loop" (false): a state that does not loop holds its last pose.
// Transitions: "from" a state name, a list of them or "any" (checked first); "to" a state;
// "conditions", all of which must hold: a string is a trigger that is set (or a bool that is
// true); an object {"parameter": P} plus one of "equals", "notEquals", "greater", "less" (a
// trigger needs none, a bool takes "equals"). "exitTime" (normalised time of the source state,
// 1 = its end) must also have been reached; a transition needs conditions or an exit time.
// "fade" is a cross-fade in seconds (0). "canTransitionToSelf" (false) lets an "any"
// transition restart the state it is in. Triggers a transition used are consumed by it.
// Clips: "duration" in seconds; "tracks" by part path (a child path under the animator's
// object as GameObject::Find takes it, "" for the object itself); each key is an array
// [time, value..., ease?]:
//   position [t, x, y]    offset from the part's rest position, world units
//   rotation [t, deg]     added to the rest rotation, degrees counter-clockwise
//   scale    [t, x, y]    multiplies the rest scale (a single [t, s] means both axes)
//   color    [t, "#RRGGBB(AA)"] or [t, r, g, b, a]: multiplies the rest colour of the part's
//                         SpriteRenderer (fades, tints)
//   sprite   [t, "path.svg"] sets the SpriteRenderer picture; "" restores the rest picture;
//                         "+_flash" picks a variant of the rest picture ("body.svg" ->
//                         "body_flash.svg"), so skins keep working
//   active   [t, true]    the part's active flag
// Numeric keys are interpolated linearly; the optional ease shapes the segment that starts at
// that key: "in" (starts slowly), "out" (ends slowly), "inOut", "step" (holds until the next
// key). Sprite and active keys hold until the next key. Events: [time, name], delivered to the
// animator's object through GameObject::SendAnimationEvent.
// "clipFiles" names files under assets/animations (without ".json") holding {"clips": {...}}
// that several controllers share.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace tv::anim {

enum class ParamType { Trigger, Bool, Float, Int };
const char* ParamTypeName(ParamType type);

struct Parameter {
    std::string name;
    ParamType type = ParamType::Float;
    float defaultValue = 0;  // bools and triggers 0 or 1, ints whole numbers
};

enum class Ease { Linear, In, Out, InOut, Step };
// Shapes the progress u (0..1) through a segment.
float ApplyEase(Ease ease, float u);

struct Key {
    float time = 0;
    std::array<float, 4> value{};
    Ease ease = Ease::Linear;
};

// A numeric channel with `dims` components (1 rotation, 2 position and scale, 4 colour).
struct Curve {
    std::vector<Key> keys;  // sorted by time
    bool empty() const { return keys.empty(); }
    // Value at time t; before the first key the first value, after the last the last.
    std::array<float, 4> Sample(float t) const;
};

struct SpriteKey {
    float time = 0;
    std::string sprite;  // "" rest picture, "+suffix" a variant of it, else a picture path
};
struct ActiveKey {
    float time = 0;
    bool active = true;
};

enum Channel : unsigned {
    kPosition = 1u << 0,
    kRotation = 1u << 1,
    kScale = 1u << 2,
    kColor = 1u << 3,
    kSprite = 1u << 4,
    kActive = 1u << 5,
};

struct Track {
    std::string path;
    int binding = -1;  // index into Controller::bindings
    Curve position, rotation, scale, color;
    std::vector<SpriteKey> sprite;
    std::vector<ActiveKey> active;
    unsigned Channels() const;
};

struct Event {
    float time = 0;
    std::string name;
};

struct Clip {
    std::string name;
    float duration = 1;
    std::vector<Track> tracks;
    std::vector<Event> events;  // sorted by time
};

struct BlendPoint {
    const Clip* clip = nullptr;
    float at = 0;
};

struct State {
    std::string name;
    const Clip* clip = nullptr;      // a single clip, or
    int blendParameter = -1;         // a 1-D blend over `blend` (sorted by `at`)
    std::vector<BlendPoint> blend;
    float speed = 1;
    int speedParameter = -1;
    bool loop = false;
    // The transitions that may leave this state, as indexes into Controller::transitions in
    // that list's order: its own and the "any" ones that may enter a state other than this.
    std::vector<int> transitions;
};

struct Condition {
    enum class Op { Set, Equals, NotEquals, Greater, Less };
    int parameter = -1;
    Op op = Op::Set;
    float value = 0;
};

struct Transition {
    int from = -1;  // -1: any state
    int to = -1;
    std::vector<Condition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    float fade = 0;  // seconds
    bool canTransitionToSelf = false;
};

// A part the controller's clips animate, with every channel any clip writes there.
struct Binding {
    std::string path;
    unsigned channels = 0;
};

struct Controller {
    std::string name;
    std::string origin;  // the file, for messages
    std::vector<Parameter> parameters;
    std::vector<std::unique_ptr<Clip>> clips;  // stable addresses; states point at them
    std::vector<State> states;
    std::vector<Transition> transitions;  // "any" ones first, then in file order
    std::vector<Binding> bindings;
    int defaultState = 0;

    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;
    const Clip* FindClip(std::string_view name) const;
};

// Reads a controller from JSON text. Problems are appended as "origin: where: message"; the
// result is nullptr when the controller cannot be used.
std::unique_ptr<Controller> ParseController(std::string_view name, std::string_view json, const std::string& origin,
                                            std::vector<std::string>& problems);

}  // namespace tv::anim

namespace tv::Animations {

// The controller assets/animations/NAME.json, read on first use and kept for the run.
// nullptr (and one log line per name) when it is missing or broken.
const anim::Controller* Get(std::string_view name);
// Adds (or replaces) a controller from text, for tests and tools; returns the problems.
std::vector<std::string> LoadText(std::string_view name, std::string_view json, const std::string& origin = "");
// Reads every controller under assets/animations (clip files included) and returns the
// problems found, for the content checker.
std::vector<std::string> CheckFolder();
// Forgets every controller; animators holding one must be gone.
void Clear();

}  // namespace tv::Animations
