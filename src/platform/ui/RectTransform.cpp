/*
 * Turns anchors, pivots and size deltas into rectangles, and supplies the affine maths and the
 * pixel-to-canvas conversions around them. Layout does the placing from a given parent rectangle;
 * LocalRect, Size and SetSize feed it the parent as computed now, so their results follow the
 * current screen. World bounds come from ComputeElement, which takes in the whole chain of
 * parents.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/ComponentRegistry.h"
#include "platform/Input.h"
#include "platform/ui/Canvas.h"

namespace tv {

TV_COMPONENT(RectTransform);

Affine2 Affine2::Inverse() const {
    float det = a * d - b * c;
    // The all-zero map sends every vector to zero, so a caller converting a movement through it
    // gets no movement instead of a division by zero.
    if (std::fabs(det) < 1e-12f) return Affine2{0, 0, 0, 0, 0, 0};  // collapsed (scale 0): nothing maps back
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Affine2 Affine2::Rotate(float degrees) {
    float cs = std::cos(degrees * kDeg2Rad), sn = std::sin(degrees * kDeg2Rad);
    return {cs, sn, -sn, cs, 0, 0};
}

float Affine2::Rotation() const {
    if (a == 0 && b == 0) return 0;
    return std::atan2(b, a) * kRad2Deg;
}

Vec2 Affine2::SignedScale() const {
    float sx = std::sqrt(a * a + b * b);
    if (sx < 1e-12f) return {0, std::sqrt(c * c + d * d)};
    // The second column seen along the turned y axis: negative when the map mirrors.
    float sy = (-b * c + a * d) / sx;
    return {sx, sy};
}

Rect Affine2::Bounds(const Rect& r) const {
    // After a turn, any corner can be the outermost, so all four are mapped. A 100 by 100 square
    // turned 45 degrees gets a box about 141 wide.
    Vec2 p[4] = {Apply({r.x, r.y}), Apply({r.x + r.w, r.y}), Apply({r.x, r.y + r.h}), Apply({r.x + r.w, r.y + r.h})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void RectTransform::Reflect(FieldVisitor& v) {
    v.Field("m_AnchorMin", m_AnchorMin);
    v.Field("m_AnchorMax", m_AnchorMax);
    v.Field("m_Pivot", m_Pivot);
    v.Field("m_AnchoredPosition", m_AnchoredPosition);
    v.Field("m_SizeDelta", m_SizeDelta);
    v.Field("m_KeepDirection", m_KeepDirection);
}

Rect RectTransform::Layout(const Rect& parent) const {
    Vec2 lo{parent.x + m_AnchorMin.x * parent.w, parent.y + m_AnchorMin.y * parent.h};
    Vec2 hi{parent.x + m_AnchorMax.x * parent.w, parent.y + m_AnchorMax.y * parent.h};
    Vec2 size = hi - lo + m_SizeDelta;
    // The pivot point depends on the anchors and position but not on the size. In a parent 1000
    // wide at x = 0, anchors 0 to 1, m_SizeDelta.x -40 and pivot 0.5 give width 960, pivot at 500
    // and left edge at 20.
    Vec2 pivotAt{lo.x + (hi.x - lo.x) * m_Pivot.x + m_AnchoredPosition.x,
                 lo.y + (hi.y - lo.y) * m_Pivot.y + m_AnchoredPosition.y};
    return {pivotAt.x - size.x * m_Pivot.x, pivotAt.y - size.y * m_Pivot.y, size.x, size.y};
}

void RectTransform::SetStretch() {
    m_AnchorMin = {0, 0};
    m_AnchorMax = {1, 1};
    m_SizeDelta = {0, 0};
    m_AnchoredPosition = {0, 0};
}

Rect RectTransform::LocalRect() const {
    const GameObject* parent = gameObject().Parent();
    Rect outer = parent ? UI::ComputeElement(*parent).rect : Rect{0, 0, UI::CanvasSize().x, UI::CanvasSize().y};
    return Layout(outer);
}

Vec2 RectTransform::Size() const {
    Rect r = LocalRect();
    return {r.w, r.h};
}

void RectTransform::SetSize(Vec2 size) {
    Vec2 now = Size();
    // The anchors' span stays the same, so the difference goes wholly into m_SizeDelta. A
    // stretched element 800 wide asked to be 600 gets -200 added, and its pivot point stays put.
    m_SizeDelta += size - now;
}

Rect RectTransform::WorldRect() const { return UI::WorldRect(gameObject()); }

namespace UI {

Vec2 CanvasSize() {
    // A height of 0 or less counts as 1 to avoid dividing by zero. A 1920 by 1080 screen gives a
    // canvas of 1600 by 900.
    float h = float(Screen::height > 0 ? Screen::height : 1);
    return {float(Screen::width) / h * kCanvasHeight, kCanvasHeight};
}

Vec2 ScreenToCanvas(Vec2 pixels) {
    float h = float(Screen::height > 0 ? Screen::height : 1);
    return pixels * (kCanvasHeight / h);
}

Vec2 CanvasToScreen(Vec2 canvasPoint) {
    return canvasPoint * (float(Screen::height) / kCanvasHeight);
}

Rect WorldRect(const GameObject& object) {
    UIElement e = ComputeElement(object);
    return e.Bounds();
}

Rect IntersectClip(const Rect& clip, const Rect& r) {
    // A clip without width means no limit, so a real but empty overlap must never return width 0.
    if (clip.w <= 0) return r;
    float x0 = std::max(clip.x, r.x), y0 = std::max(clip.y, r.y);
    float x1 = std::min(clip.x + clip.w, r.x + r.w), y1 = std::min(clip.y + clip.h, r.y + r.h);
    // An empty overlap keeps a tiny positive width so it still reads as a clip (of nothing).
    return {x0, y0, std::max(x1 - x0, 1e-4f), std::max(y1 - y0, 0.0f)};
}

}  // namespace UI
}  // namespace tv
