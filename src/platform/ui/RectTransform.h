#pragma once
// Layout of UI elements in canvas units. A canvas is 900 units high and as wide as the
// screen's shape; the origin is its bottom-left corner.
//
// A RectTransform places its object's rectangle inside the parent's rectangle the usual way:
// the anchors are fractions of the parent's rectangle, the size is the anchors' span plus
// m_SizeDelta, and m_AnchoredPosition moves the pivot away from the anchor point (the point
// between the anchors at the pivot's fraction). An object without one fills its parent.
// The object's localPosition (x, y) is added on top, so animations that move an element's
// local position work on UI as well; templates lay out with m_AnchoredPosition and leave
// "position" at 0. localScale and localRotation turn and scale the element and its children
// about its pivot, for drawing and for hit tests.
//
// For a left-to-right language (ui::LayoutRightToLeft() false) every canvas lays out mirrored:
// the fields keep their right-to-left meaning and the canvas flips left and right when it
// places them, so rects, list orders and taps follow with no second copy of a layout.
// m_KeepDirection stops that inside an element: it is still placed mirrored, but what lies in
// it keeps its authored sides (pictures of the game world, marks that follow the world).
#include "platform/GameObject.h"
#include "platform/Math.h"

namespace tv {

// A 2D affine map: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // This map after `o`.
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Affine2 Inverse() const;
    static Affine2 Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2 Rotate(float degrees);
    static Affine2 Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    // Turn in degrees and the scale along the turned axes (negative y when mirrored).
    float Rotation() const;
    Vec2 SignedScale() const;
    // The axis-aligned box around a transformed rectangle.
    Rect Bounds(const Rect& r) const;
};

class RectTransform : public Component {
public:
    Vec2 m_AnchorMin{0.5f, 0.5f};
    Vec2 m_AnchorMax{0.5f, 0.5f};
    Vec2 m_Pivot{0.5f, 0.5f};
    Vec2 m_AnchoredPosition{0, 0};
    Vec2 m_SizeDelta{100, 100};
    bool m_KeepDirection = false;

    void Reflect(FieldVisitor& v) override;

    // The rectangle inside a parent rectangle (both in the parent's layout units), without
    // the object's local position.
    Rect Layout(const Rect& parent) const;

    // Fill the parent (anchors 0..1, no size delta, centred).
    void SetStretch();
    // Width and height as laid out now, keeping the anchors.
    void SetSize(Vec2 size);
    Vec2 Size() const;
    // The laid-out rectangle in the parent's layout units, for the current screen.
    Rect LocalRect() const;
    // Bounds in canvas units, after every scale and turn above.
    Rect WorldRect() const;
};

namespace UI {
constexpr float kCanvasHeight = 900;
// The canvas of the current screen: 900 high, Screen::width / Screen::height × 900 wide.
Vec2 CanvasSize();
Vec2 ScreenToCanvas(Vec2 pixels);
Vec2 CanvasToScreen(Vec2 canvasPoint);
// Bounds in canvas units of any object laid out as UI (objects outside a canvas are laid
// out in the full canvas).
Rect WorldRect(const GameObject& object);
// Overlap of two rectangles; a rectangle with w == 0 stands for "no limit".
Rect IntersectClip(const Rect& clip, const Rect& r);
}  // namespace UI

}  // namespace tv
