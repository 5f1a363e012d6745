#pragma once
// Touches, mouse and keyboard in one per-frame state. The window (or a test, or a script)
// feeds events in; components read the state. Positions are screen pixels with the origin at
// the bottom-left corner. Keys are named: "a".."z", "0".."9", "space", "return", "escape",
// "left", "right", "up", "down", "left shift", "backspace", "tab", "f1".."f12".
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace tv {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static bool GetKey(std::string_view key);
    static bool GetKeyDown(std::string_view key);
    static bool GetKeyUp(std::string_view key);
    // -1, 0 or 1 from the arrow keys and WASD for "Horizontal" and "Vertical".
    static float GetAxis(std::string_view axis);

    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vec2 mousePosition();
    // Wheel notches turned this frame: y > 0 away from the user, x > 0 to the right.
    static Vec2 mouseScrollDelta();

    static int touchCount();
    static const Touch& GetTouch(int index);
    static const std::vector<Touch>& touches();
    static bool touchSupported();

    // Text typed this frame (UTF-8), for text entry.
    static const std::string& inputString();

    // ---- feeding ----
    static void BeginFrame();  // turns last frame's down/up edges into held/released
    static void SetKey(std::string_view key, bool down);
    static void SetMouseButton(int button, bool down);
    static void SetMousePosition(Vec2 position);
    static void AddMouseScroll(Vec2 notches);
    static void SetTouch(int fingerId, Vec2 position, TouchPhase phase);
    static void AddText(std::string_view utf8);
    static void SetTouchSupported(bool supported);
    static void Reset();
};

// Size of the screen (window or screenshot) in pixels.
struct Screen {
    static inline int width = 1280;
    static inline int height = 720;
};

}  // namespace tv
