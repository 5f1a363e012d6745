#pragma once
// The scene's UI input. Once a frame (driven by the canvases' Update) it reads Input — the
// touches when there are any, otherwise mouse button 0 — and:
//   * on a press, hit-tests the topmost raycast target across canvases (higher draw order
//     first, later siblings first) and presses the nearest Selectable at or above it;
//   * while held, shows the pressed look only while the pointer stays over that element;
//     moving more than a few units inside a ScrollRect turns the press into a scroll drag;
//   * on release over the same element, clicks it; a press dragged off is cancelled.
// Screen pixels map to canvas units as pixel × 900 / Screen::height.
#include <optional>

#include "platform/Scene.h"
#include "platform/ui/Canvas.h"

namespace tv {

class Selectable;
class ScrollRect;
class InputField;

struct UIHit {
    GameObject* object = nullptr;  // the raycast target hit
    UIElement element;
};

class UIEventSystem : public SceneService {
public:
    explicit UIEventSystem(Scene& scene) : m_Scene(scene) {}

    // Reads this frame's input; later calls in the same frame do nothing.
    void Tick();

    Selectable* Pressed() const { return m_Pointer.pressed; }
    InputField* Focused() const { return m_Focused; }
    void Focus(InputField* field);
    // A press that began over UI and is still held (or ended this frame).
    bool PressIsOverUI() const;
    // Drops every reference to a component that goes away.
    void Forget(Component* component);

    // Moving further than this (canvas units) inside a scroll area starts a drag.
    static constexpr float kDragThreshold = 12;

private:
    struct Pointer {
        bool active = false;
        int fingerId = -1;  // -1: the mouse
        Vec2 start, last;   // canvas units
        bool overUI = false;
        Selectable* pressed = nullptr;
        ScrollRect* scroll = nullptr;
        bool dragging = false;
    };
    void Begin(int fingerId, Vec2 canvasPoint);
    void Move(Vec2 canvasPoint);
    void End(Vec2 canvasPoint, bool canceled);

    Scene& m_Scene;
    Pointer m_Pointer;
    InputField* m_Focused = nullptr;
    int64_t m_LastFrame = -1;
    int64_t m_ReleasedOverUIFrame = -1;
};

namespace UI {
// The topmost raycast target under a canvas point (canvas units), if any.
std::optional<UIHit> Raycast(Scene& scene, Vec2 canvasPoint);
// True when a pointer (any touch, else the mouse) is over a raycast target of an enabled
// canvas, or a press that began over UI is held or ended this frame: game code that reads
// taps ignores them then.
bool IsPointerOverUI(Scene& scene);
bool IsPointerOverUI();  // the active scene
// The Selectable a tap on this object reaches: itself or the nearest ancestor with one.
Selectable* SelectableFor(GameObject* hit);
}  // namespace UI

}  // namespace tv
