#pragma once
// Scroll areas and tab bars.
#include <functional>
#include <vector>

#include "platform/GameObject.h"

namespace tv {

class RectTransform;

// Its own rectangle is the viewport: children are clipped to it, and a drag that starts on
// it (or on anything inside it, once the pointer has moved a few units) moves m_Content,
// which stays clamped so it always covers the viewport (content smaller than the viewport
// sits at the top, and at the left — or right with m_RightToLeft; both trade places when the
// layout mirrors). After release the
// content glides on and slows by m_DecelerationRate (the share of speed left after a second).
// Runs in real time, so it scrolls while the game is paused.
class ScrollRect : public Component {
public:
    GameObject* m_Content = nullptr;  // needs a RectTransform
    bool m_Horizontal = false;
    bool m_Vertical = true;
    bool m_Inertia = true;
    float m_DecelerationRate = 0.135f;
    bool m_RightToLeft = false;

    void Reflect(FieldVisitor& v) override;
    void LateUpdate() override;
    void OnDisable() override;

    // Called by the UI input with canvas points.
    void BeginDrag(Vec2 canvasPoint);
    void Drag(Vec2 canvasPoint);
    void EndDrag();
    // Mouse-wheel notches (Input::mouseScrollDelta): turning away from the user shows what
    // lies above (or before, on a list that only runs sideways), as dragging down would.
    void Scroll(Vec2 notches);
    static constexpr float kWheelStep = 80;  // canvas units a notch
    bool IsDragging() const { return m_Dragging; }

    // Puts the content back inside its limits now.
    void Clamp();
    // Back to the start (top for vertical, left or right for horizontal).
    void ScrollToStart();
    Vec2 Velocity() const { return m_Velocity; }

private:
    RectTransform* Content() const;
    // Whether its start is on the canvas's right now: m_RightToLeft, turned by a mirrored layout.
    bool StartsOnTheRight() const;
    // Moves the content by a canvas-unit offset along the enabled axes, clamped.
    void MoveBy(Vec2 canvasDelta);
    bool m_Dragging = false;
    Vec2 m_Last;
    Vec2 m_Velocity;  // canvas units per second
};

// Tab buttons and their pages: one page shown, its tab tinted m_SelectedColor, the others
// m_UnselectedColor. Tapping a tab (a Button on it) selects it.
class TabBar : public Component {
public:
    std::vector<GameObject*> m_Tabs;
    std::vector<GameObject*> m_Pages;
    int m_CurrentTab = 0;
    Color m_SelectedColor = Color::White();
    Color m_UnselectedColor{0.6f, 0.6f, 0.6f, 1};

    std::function<void(int)> onTabChanged;

    void Reflect(FieldVisitor& v) override;
    void Start() override;
    // Out of range: logged, nothing changes.
    void SelectTab(int index);
    int CurrentTab() const { return m_CurrentTab; }

private:
    bool m_Hooked = false;
};

}  // namespace tv
