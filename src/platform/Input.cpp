/*
 * Keeps one process-wide snapshot of keyboard, mouse and touches, filled by the setters and read
 * by the queries. The key and button setters record both the lasting held state and the edge of
 * the change. BeginFrame drops the edges, typed text, scroll and finished touches but leaves what
 * is held. It has to run before a frame's events are fed, or it would erase them unseen.
 */
#include "platform/Input.h"

#include <algorithm>
#include <set>

namespace tv {
namespace {
struct State {
    // The transparent comparator lets contains() take a string_view without building a string for
    // each query.
    std::set<std::string, std::less<>> held, down, up;
    bool mouseHeld[3] = {}, mouseDown[3] = {}, mouseUp[3] = {};
    Vec2 mouse;
    Vec2 scroll;
    std::vector<Touch> touches;
    std::string text;
    bool touchSupported = false;
};
State& state() {
    static State s;
    return s;
}
bool ValidButton(int b) { return b >= 0 && b < 3; }
}  // namespace

bool Input::GetKey(std::string_view key) { return state().held.contains(key); }
bool Input::GetKeyDown(std::string_view key) { return state().down.contains(key); }
bool Input::GetKeyUp(std::string_view key) { return state().up.contains(key); }

float Input::GetAxis(std::string_view axis) {
    float v = 0;
    if (axis == "Horizontal") {
        // Two keys for one direction count once, and opposite ones cancel: "right" with "d" gives
        // 1, "right" with "a" gives 0.
        if (GetKey("right") || GetKey("d")) v += 1;
        if (GetKey("left") || GetKey("a")) v -= 1;
    } else if (axis == "Vertical") {
        if (GetKey("up") || GetKey("w")) v += 1;
        if (GetKey("down") || GetKey("s")) v -= 1;
    }
    return v;
}

bool Input::GetMouseButton(int b) { return ValidButton(b) && state().mouseHeld[b]; }
bool Input::GetMouseButtonDown(int b) { return ValidButton(b) && state().mouseDown[b]; }
bool Input::GetMouseButtonUp(int b) { return ValidButton(b) && state().mouseUp[b]; }
Vec2 Input::mousePosition() { return state().mouse; }
Vec2 Input::mouseScrollDelta() { return state().scroll; }

int Input::touchCount() { return int(state().touches.size()); }
// An index out of range throws; a negative one turns into a huge size_t and throws as well.
const Touch& Input::GetTouch(int index) { return state().touches.at(size_t(index)); }
const std::vector<Touch>& Input::touches() { return state().touches; }
bool Input::touchSupported() { return state().touchSupported; }
const std::string& Input::inputString() { return state().text; }

void Input::BeginFrame() {
    auto& s = state();
    s.down.clear();
    s.up.clear();
    for (int b = 0; b < 3; ++b) s.mouseDown[b] = s.mouseUp[b] = false;
    s.text.clear();
    s.scroll = {};
    // Ended touches are gone; the others are stationary until moved again.
    std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
}

void Input::SetKey(std::string_view key, bool isDown) {
    auto& s = state();
    std::string k(key);
    if (isDown) {
        // A repeated press of a held key makes no second edge. A press and release within one
        // frame leave the key in both down and up, so a quick tap is still seen though held no
        // longer has it.
        if (!s.held.contains(k)) s.down.insert(k);
        s.held.insert(k);
    } else if (s.held.erase(k)) {
        s.up.insert(k);
    }
}

void Input::SetMouseButton(int b, bool isDown) {
    if (!ValidButton(b)) return;
    auto& s = state();
    if (isDown && !s.mouseHeld[b]) s.mouseDown[b] = true;
    if (!isDown && s.mouseHeld[b]) s.mouseUp[b] = true;
    s.mouseHeld[b] = isDown;
}

void Input::SetMousePosition(Vec2 p) { state().mouse = p; }
void Input::AddMouseScroll(Vec2 notches) { state().scroll += notches; }

void Input::SetTouch(int fingerId, Vec2 position, TouchPhase phase) {
    auto& s = state();
    auto it = std::find_if(s.touches.begin(), s.touches.end(), [&](const Touch& t) { return t.fingerId == fingerId; });
    if (it == s.touches.end()) {
        if (phase != TouchPhase::Began) phase = TouchPhase::Began;
        s.touches.push_back(Touch{fingerId, position, {}, phase});
        return;
    }
    // Needs the old position, so it is taken before the next line replaces it.
    it->deltaPosition = position - it->position;
    it->position = position;
    // A touch that began this frame keeps Began until the next frame unless it ends.
    if (it->phase != TouchPhase::Began || phase == TouchPhase::Ended || phase == TouchPhase::Canceled) it->phase = phase;
}

void Input::AddText(std::string_view utf8) { state().text += utf8; }
void Input::SetTouchSupported(bool supported) { state().touchSupported = supported; }
void Input::Reset() {
    bool touch = state().touchSupported;
    // A fresh State would also clear touchSupported, hence the copy. Held keys vanish without an
    // up edge.
    state() = State{};
    state().touchSupported = touch;
}

}  // namespace tv
