/*
 * Moves a content rectangle behind a viewport by drag, wheel and inertia, and switches pages from
 * a row of tabs. Each scroll movement goes through MoveBy, which drops locked axes, converts
 * canvas units to the content parent's units and ends in Clamp. Drag builds up a velocity that
 * LateUpdate spends after EndDrag; without one, LateUpdate still clamps, so content that changes
 * size stays in bounds. TabBar hooks its buttons once in Start and routes them to SelectTab.
 */
#include "platform/ui/ScrollRect.h"

#include <cmath>

#include "core/Log.h"
#include "platform/ComponentRegistry.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/UIEvents.h"

namespace tv {

TV_COMPONENT(ScrollRect);
TV_COMPONENT(TabBar);

namespace {
constexpr float kStopSpeed = 1;  // canvas units per second
}

// ---------------------------------------------------------------- ScrollRect

void ScrollRect::Reflect(FieldVisitor& v) {
    v.Field("m_Content", m_Content);
    v.Field("m_Horizontal", m_Horizontal);
    v.Field("m_Vertical", m_Vertical);
    v.Field("m_Inertia", m_Inertia);
    v.Field("m_DecelerationRate", m_DecelerationRate);
    v.Field("m_RightToLeft", m_RightToLeft);
}

RectTransform* ScrollRect::Content() const { return m_Content ? m_Content->GetComponent<RectTransform>() : nullptr; }

// Mirroring swaps the sides: a list marked m_RightToLeft starts on the right in an unmirrored
// canvas and on the left in a mirrored one.
bool ScrollRect::StartsOnTheRight() const { return m_RightToLeft != UI::ComputeElement(gameObject()).mirrored; }

// Ends the drag and drops the speed, so a list enabled again doesn't resume an old movement.
void ScrollRect::OnDisable() {
    m_Dragging = false;
    m_Velocity = {};
    if (auto* events = scene().FindService<UIEventSystem>()) events->Forget(this);
}

void ScrollRect::MoveBy(Vec2 canvasDelta) {
    RectTransform* content = Content();
    if (!content) return;
    if (!m_Horizontal) canvasDelta.x = 0;
    if (!m_Vertical) canvasDelta.y = 0;
    if (canvasDelta.x == 0 && canvasDelta.y == 0) return;
    // Canvas units → the layout units of the content's parent (scaled or turned screens).
    GameObject* parent = content->gameObject().Parent();
    Affine2 toCanvas = parent ? UI::ComputeElement(*parent).toCanvas : Affine2{};
    // The inverse map divides out the parent's scale: under a scale of 2, a drag of 10 canvas
    // units moves the content by 5. ApplyVector leaves out the translation, since a delta has no
    // position.
    content->m_AnchoredPosition += toCanvas.Inverse().ApplyVector(canvasDelta);
    Clamp();
}

// Works out the smallest shift that leaves no gap at either edge, with both rectangles in canvas
// units. Content that fits is pinned to its starting side instead.
void ScrollRect::Clamp() {
    RectTransform* content = Content();
    if (!content) return;
    UIElement viewport = UI::ComputeElement(gameObject());
    Rect view = viewport.Bounds();
    bool startsOnTheRight = m_RightToLeft != viewport.mirrored;
    Rect c = UI::ComputeElement(content->gameObject()).Bounds();
    Vec2 fix{0, 0};
    if (m_Vertical) {
        float viewTop = view.y + view.h, top = c.y + c.h;
        // For a view from 0 to 500 and content 800 high: at y = -400 its top is 400, so it moves
        // up 100; at y = 50 it moves down 50. Content 300 high at y = 0 moves up 200 to touch the
        // top.
        if (c.h <= view.h) fix.y = viewTop - top;
        else if (top < viewTop) fix.y = viewTop - top;
        else if (c.y > view.y) fix.y = view.y - c.y;
    }
    if (m_Horizontal) {
        float viewRight = view.x + view.w, right = c.x + c.w;
        if (c.w <= view.w) fix.x = startsOnTheRight ? viewRight - right : view.x - c.x;
        else if (c.x > view.x) fix.x = view.x - c.x;
        else if (right < viewRight) fix.x = viewRight - right;
    }
    // Differences this small are rounding noise; correcting them would nudge the content and stop
    // its speed for nothing.
    if (std::fabs(fix.x) < 1e-3f && std::fabs(fix.y) < 1e-3f) return;
    // Hitting an edge stops only that axis, so a list that scrolls both ways keeps sliding along
    // the other.
    if (fix.x != 0) m_Velocity.x = 0;
    if (fix.y != 0) m_Velocity.y = 0;
    GameObject* parent = content->gameObject().Parent();
    Affine2 toCanvas = parent ? UI::ComputeElement(*parent).toCanvas : Affine2{};
    content->m_AnchoredPosition += toCanvas.Inverse().ApplyVector(fix);
}

void ScrollRect::ScrollToStart() {
    // Pushed as far as it goes towards its far end's side, the content shows its start.
    MoveBy({StartsOnTheRight() ? -1e6f : 1e6f, -1e6f});
    m_Velocity = {};
}

void ScrollRect::BeginDrag(Vec2 p) {
    m_Dragging = true;
    m_Last = p;
    // Touching a list that is still sliding stops it.
    m_Velocity = {};
}

void ScrollRect::Drag(Vec2 p) {
    if (!m_Dragging) return;
    Vec2 delta = p - m_Last;
    m_Last = p;
    MoveBy(delta);
    float dt = Time::unscaledDeltaTime;
    if (dt > 0) {
        Vec2 now{m_Horizontal ? delta.x / dt : 0, m_Vertical ? delta.y / dt : 0};
        // Averages each frame's speed with the previous value to smooth out uneven input. Moving
        // 10 units in 0.02 seconds is 500 per second: from rest the velocity becomes 250, then 375
        // if the same move repeats.
        m_Velocity = Vec2::Lerp(m_Velocity, now, 0.5f);
    }
}

// Keeps m_Velocity, which LateUpdate then uses to let the content slide on.
void ScrollRect::EndDrag() { m_Dragging = false; }

void ScrollRect::Scroll(Vec2 notches) {
    if (m_Dragging) return;
    m_Velocity = {};
    Vec2 delta{-notches.x * kWheelStep, -notches.y * kWheelStep};
    // A sideways list takes the ordinary wheel too; its start is on the reading side.
    if (m_Horizontal && !m_Vertical) delta.x += (StartsOnTheRight() ? -notches.y : notches.y) * kWheelStep;
    MoveBy(delta);
}

void ScrollRect::LateUpdate() {
    if (m_Dragging) return;
    float dt = Time::unscaledDeltaTime;
    if (m_Inertia && m_Velocity.SqrLength() > kStopSpeed * kStopSpeed && dt > 0) {
        Vec2 step = m_Velocity * dt;
        // Raising the rate to dt makes the slowdown independent of the frame rate: with a rate of
        // 0.1, a speed of 100 falls to 10 after one second, however many frames that took.
        m_Velocity *= std::pow(Mathf::Clamp01(m_DecelerationRate), dt);
        MoveBy(step);
    } else {
        m_Velocity = {};
        Clamp();  // the content may have grown or shrunk
    }
}

// ---------------------------------------------------------------- TabBar

void TabBar::Reflect(FieldVisitor& v) {
    v.Field("m_Tabs", m_Tabs);
    v.Field("m_Pages", m_Pages);
    v.Field("m_CurrentTab", m_CurrentTab);
    v.Field("m_SelectedColor", m_SelectedColor);
    v.Field("m_UnselectedColor", m_UnselectedColor);
}

void TabBar::Start() {
    // Hooking replaces each button's onClick, so the flag keeps a repeated Start from overwriting
    // a callback set later.
    if (!m_Hooked) {
        m_Hooked = true;
        for (size_t i = 0; i < m_Tabs.size(); ++i)
            if (m_Tabs[i])
                if (auto* b = m_Tabs[i]->GetComponent<Button>()) b->onClick = [this, i] { SelectTab(int(i)); };
    }
    // Applies the page visibility and colours of the initial tab. The index equals m_CurrentTab,
    // so onTabChanged isn't raised.
    SelectTab(m_CurrentTab);
}

void TabBar::SelectTab(int index) {
    // Tabs and pages may differ in number or have empty slots. With 3 tabs and 2 pages, choosing
    // index 2 is valid and hides both pages.
    size_t count = std::max(m_Tabs.size(), m_Pages.size());
    if (index < 0 || size_t(index) >= count) {
        Log::Errorf("Error: tab bar {} has no tab {}", gameObject().name, index);
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        bool on = i == size_t(index);
        if (i < m_Pages.size() && m_Pages[i]) m_Pages[i]->SetActive(on);
        if (i < m_Tabs.size() && m_Tabs[i])
            if (auto* img = m_Tabs[i]->GetComponent<Image>()) img->m_Color = on ? m_SelectedColor : m_UnselectedColor;
    }
    bool changed = index != m_CurrentTab;
    // Stored before the callback, so a listener that reads m_CurrentTab sees the new tab. Choosing
    // the current tab again reapplies pages and colours without a callback.
    m_CurrentTab = index;
    if (changed && onTabChanged) onTabChanged(index);
}

}  // namespace tv
