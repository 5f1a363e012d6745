#pragma once
// Canvases: the roots of UI hierarchies, each drawn as one layer over the world in the order
// of m_SortingOrder (higher later, so on top). Inside a canvas, elements draw in hierarchy
// order: a parent under its children, earlier siblings under later ones. A canvas nested in
// another draws as a layer of its own with its own order, laid out inside its parent as any
// element is (screens opened later get higher orders).
#include <functional>
#include <vector>

#include "platform/GameObject.h"
#include "platform/render/DrawList.h"
#include "platform/ui/RectTransform.h"

namespace tv {

class Canvas;

// One UI element as laid out for a frame, with what it inherits from above.
struct UIElement {
    GameObject* object = nullptr;
    Canvas* canvas = nullptr;  // the canvas it draws in
    Rect rect;                 // in layout units, before its own and its ancestors' scale and turn
    Affine2 toCanvas;          // layout units → canvas units
    Color tint = Color::White();  // multiplied into every colour: group alpha, disabled look
    bool grey = false;
    Rect clip;                 // canvas units; w == 0 means none
    bool clipsChildren = false;
    bool blocksRaycasts = true;
    bool interactable = true;
    // Its layout units run right to left on the canvas (a left-to-right language): toCanvas
    // holds the mirror, and drawing keeps pictures and texts upright.
    bool mirrored = false;
    // Its scale at rest (scale tweens and button presses over) over its scale now.
    float restScaleRatio = 1;

    Rect Bounds() const { return toCanvas.Bounds(rect); }
    Vec2 Center() const { return toCanvas.Apply(rect.Center()); }
    // Inside the turned rectangle and inside the clip.
    bool Contains(Vec2 canvasPoint) const;
    // The average scale of the element on the canvas (for font sizes and corner radii).
    float UniformScale() const;
    // A draw item filling a box given in layout units, turned and clipped as the element
    // (placed mirrored with the layout, its content drawn the right way round).
    DrawItem Box(DrawItem::Kind kind, const Rect& layoutBox) const;
};

// What an element shows: components that hand draw items to their canvas.
class UIGraphic {
public:
    virtual ~UIGraphic() = default;
    virtual void EmitDraw(DrawList& out, const UIElement& element) = 0;
    // Takes taps (and hides what lies below it from them).
    virtual bool IsRaycastTarget() const { return false; }
};

class Canvas : public Component, public CanvasDrawable {
public:
    int m_SortingOrder = 0;

    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;  // runs the scene's UI input once a frame

    int DrawOrder() const override { return m_SortingOrder; }
    void CollectDraw(DrawList& out, Vec2 canvasSize) override;

    // Its active elements in drawing order, itself first; nested canvases and their
    // elements left out. `forDrawing` includes the squash of pressed buttons.
    std::vector<UIElement> Elements(Vec2 canvasSize, bool forDrawing = false);
    // The same into `out`, reusing its storage.
    void Elements(Vec2 canvasSize, bool forDrawing, std::vector<UIElement>& out);
    bool IsNested() const;

private:
    std::vector<UIElement> m_Drawn;  // the last frame's elements, kept for their storage
};

// Fades and locks a whole subtree: m_Alpha multiplies every colour below it.
class CanvasGroup : public Component {
public:
    float m_Alpha = 1;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
    void Reflect(FieldVisitor& v) override;
};

// Clips the drawing (and taps) of its children to its rectangle.
class RectMask : public Component {};

namespace UI {
// The element of any object through its ancestors; objects outside any canvas are laid out
// in the full canvas.
UIElement ComputeElement(const GameObject& object, Vec2 canvasSize, bool forDrawing = false);
UIElement ComputeElement(const GameObject& object);  // for the current screen
// The canvas an object draws in (itself or the nearest ancestor with one), or nullptr.
Canvas* CanvasOf(const GameObject& object);
// Enabled canvases of the scene from the topmost layer down (higher order first; among
// equal orders the later one first, as it draws later).
std::vector<Canvas*> CanvasesTopFirst(Scene& scene);
}  // namespace UI

}  // namespace tv
