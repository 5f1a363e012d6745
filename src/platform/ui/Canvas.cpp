/*
 * Turns the object tree under a canvas into a flat list of placed elements and lets their graphics
 * emit draw items from it. Root and Child both run Place and then ApplyOwn, in that order because
 * ApplyOwn reads the rectangle and transform that Place sets. Tint, locks, clip and mirroring pass
 * from parent to child by copying. Canvas::Elements walks the whole subtree, while
 * UI::ComputeElement follows one object's chain of ancestors through the same helpers.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/ComponentRegistry.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutDirection.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UIEvents.h"

namespace tv {

TV_COMPONENT(Canvas);
TV_COMPONENT(CanvasGroup);
TV_COMPONENT(RectMask);

namespace {

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Local placement of an element whose rectangle is `r`: its local position, then its
// scale and turn about the pivot.
void Place(UIElement& e, const GameObject& g, Rect r, Vec2 pivot, const Affine2& parentToCanvas, bool forDrawing) {
    // The position moves the rectangle itself, so children laid out in it move along. Scale and
    // turn go only into toCanvas and leave the layout units alone.
    r.x += g.localPosition.x;
    r.y += g.localPosition.y;
    e.rect = r;
    Vec2 scale = g.localScale;
    // The squash counts only for drawing; other callers get the button's full-size area even while
    // it is held.
    if (forDrawing)
        if (auto* s = g.GetComponent<Selectable>(); s && s->enabled()) scale *= s->DrawScale();
    // A rest scale of zero on both axes means none was set, and the present local scale stands in.
    // A button squashed to 0.92 with local scale 1 gives 1 / 0.92, about 1.087. The ratio
    // multiplies down the tree, and a scale near zero is left out to avoid dividing by it.
    const Vec2 rest = g.restScale.x != 0 || g.restScale.y != 0 ? g.restScale : g.localScale;
    if (const float now = std::sqrt(std::fabs(scale.x * scale.y)); now > 1e-6f)
        e.restScaleRatio *= std::sqrt(std::fabs(rest.x * rest.y)) / now;
    Vec2 at{r.x + r.w * pivot.x, r.y + r.h * pivot.y};
    // Read from the right: the pivot moves to the origin, the element is scaled, then turned, and
    // moved back, so the pivot stays where it was.
    Affine2 local = Affine2::Translate(at) * Affine2::Rotate(g.localRotation) * Affine2::Scale(scale) * Affine2::Translate(-at);
    e.toCanvas = parentToCanvas * local;
}

// What an object's own components add to what it inherits.
void ApplyOwn(UIElement& e, GameObject& g) {
    e.object = &g;
    if (auto* c = g.GetComponent<Canvas>()) e.canvas = c;
    if (auto* group = g.GetComponent<CanvasGroup>(); group && group->enabled()) {
        e.tint.a *= group->m_Alpha;
        e.interactable = e.interactable && group->m_Interactable;
        e.blocksRaycasts = e.blocksRaycasts && group->m_BlocksRaycasts;
    }
    // Comes after the group step, so a lock from this object's own group counts too. The dimmed
    // tint is inherited: a locked element inside another locked one multiplies again, 0.6 * 0.6 =
    // 0.36 with the default colour.
    if (auto* s = g.GetComponent<Selectable>(); s && s->enabled()) {
        if (!s->m_Interactable || !e.interactable) {
            e.tint = Mul(e.tint, s->m_DisabledColor);
            e.grey = e.grey || s->m_Grey;
        }
    }
    if (auto* rt = g.GetComponent<RectTransform>(); rt && rt->m_KeepDirection && e.mirrored) {
        // A second mirror about its own middle: placed mirrored, the inside as authored.
        float mid = e.rect.x + e.rect.w * 0.5f;
        // Applied in layout units, before toCanvas. For x 100 and width 40 the middle is 120, and
        // x becomes 240 - x, which swaps the edges 100 and 140. Clearing the flag afterwards makes
        // the children count as unmirrored too.
        e.toCanvas = e.toCanvas * Affine2{-1, 0, 0, 1, 2 * mid, 0};
        e.mirrored = false;
    }
    auto* mask = g.GetComponent<RectMask>();
    auto* scroll = g.GetComponent<ScrollRect>();
    e.clipsChildren = (mask && mask->enabled()) || (scroll && scroll->enabled());
}

UIElement Root(GameObject& g, Vec2 canvasSize, bool forDrawing) {
    UIElement e;
    e.mirrored = !ui::LayoutRightToLeft();
    // Layouts are authored right to left, so the other direction maps x to width - x: on a canvas
    // 1080 wide, 100 lands on 980.
    Affine2 toCanvas = e.mirrored ? Affine2{-1, 0, 0, 1, canvasSize.x, 0} : Affine2{};
    auto* rt = g.GetComponent<RectTransform>();
    // A root takes the whole canvas; of its RectTransform only the pivot is used here.
    Place(e, g, Rect{0, 0, canvasSize.x, canvasSize.y}, rt ? rt->m_Pivot : Vec2{0.5f, 0.5f}, toCanvas, forDrawing);
    ApplyOwn(e, g);
    return e;
}

UIElement Child(const UIElement& parent, GameObject& g, bool forDrawing) {
    UIElement e;
    e.canvas = parent.canvas;
    e.tint = parent.tint;
    e.grey = parent.grey;
    e.interactable = parent.interactable;
    e.blocksRaycasts = parent.blocksRaycasts;
    e.mirrored = parent.mirrored;
    e.restScaleRatio = parent.restScaleRatio;
    // The clip starts with the children, so a masking element is not cut by its own mask. Nested
    // masks narrow it step by step.
    e.clip = parent.clipsChildren ? UI::IntersectClip(parent.clip, parent.Bounds()) : parent.clip;
    auto* rt = g.GetComponent<RectTransform>();
    Rect r = rt ? rt->Layout(parent.rect) : parent.rect;
    Place(e, g, r, rt ? rt->m_Pivot : Vec2{0.5f, 0.5f}, parent.toCanvas, forDrawing);
    ApplyOwn(e, g);
    return e;
}

void Descend(const UIElement& parent, bool forDrawing, std::vector<UIElement>& out) {
    for (GameObject* child : parent.object->Children()) {
        if (!child->activeSelf() || child->IsDestroyed()) continue;
        if (child->GetComponent<Canvas>()) continue;  // a layer of its own
        out.push_back(Child(parent, *child, forDrawing));
        // A copy, not a reference: the recursion pushes into the same vector, which may move its
        // storage and leave a reference dangling.
        UIElement e = out.back();
        Descend(e, forDrawing, out);
    }
}

}  // namespace

// The clip is tested in canvas units and the rectangle in layout units, after taking the point
// back through toCanvas, so a turned element is hit by its turned shape.
bool UIElement::Contains(Vec2 p) const {
    if (clip.w > 0 && !clip.Contains(p)) return false;
    Vec2 local = toCanvas.Inverse().Apply(p);
    if (toCanvas.a * toCanvas.d - toCanvas.b * toCanvas.c == 0) return false;
    return rect.Contains(local);
}

float UIElement::UniformScale() const {
    Vec2 s = toCanvas.SignedScale();
    // The geometric mean of both axes: a scale of 2 by 0.5 counts as 1.
    return std::sqrt(std::fabs(s.x * s.y));
}

DrawItem UIElement::Box(DrawItem::Kind kind, const Rect& box) const {
    DrawItem it;
    it.kind = kind;
    // Only the placement mirrors: the linear part is taken back through the mirror, so a
    // turned element turns the other way and nothing is drawn back to front.
    Affine2 look = toCanvas;
    // Negating the x column cancels the mirror: an unturned mirrored element has a = -1, which
    // becomes 1 and gives no rotation. The centre below still uses the full toCanvas, so the box
    // stands on the mirrored side.
    if (mirrored) {
        look.a = -look.a;
        look.b = -look.b;
    }
    Vec2 s = look.SignedScale();
    it.center = toCanvas.Apply(box.Center());
    it.size = {box.w * std::fabs(s.x), box.h * std::fabs(s.y)};
    it.rotation = look.Rotation();
    it.flipY = s.y < 0;
    it.clip = clip;
    it.grey = grey;
    return it;
}

// ---------------------------------------------------------------- Canvas

void Canvas::Reflect(FieldVisitor& v) { v.Field("m_SortingOrder", m_SortingOrder); }

void Canvas::OnEnable() {
    // Listed under two types: as a drawable, and as a Canvas for CanvasesTopFirst. OnDisable must
    // undo both.
    scene().Service<ComponentList<CanvasDrawable>>().Add(this);
    scene().Service<ComponentList<Canvas>>().Add(this);
}

void Canvas::OnDisable() {
    scene().Service<ComponentList<CanvasDrawable>>().Remove(this);
    scene().Service<ComponentList<Canvas>>().Remove(this);
}

void Canvas::Update() { scene().Service<UIEventSystem>().Tick(); }

bool Canvas::IsNested() const {
    for (const GameObject* g = gameObject().Parent(); g; g = g->Parent())
        if (g->GetComponent<Canvas>()) return true;
    return false;
}

std::vector<UIElement> Canvas::Elements(Vec2 canvasSize, bool forDrawing) {
    std::vector<UIElement> out;
    Elements(canvasSize, forDrawing, out);
    return out;
}

void Canvas::Elements(Vec2 canvasSize, bool forDrawing, std::vector<UIElement>& out) {
    // Emptied before the active check, so an inactive canvas yields an empty list and not the
    // elements of an earlier call.
    out.clear();
    if (!isActiveAndEnabled()) return;
    // A nested canvas is laid out from the outermost one down, so it keeps the place, tint, locks
    // and clip it inherits.
    UIElement root = IsNested() ? UI::ComputeElement(gameObject(), canvasSize, forDrawing)
                                : Root(gameObject(), canvasSize, forDrawing);
    root.canvas = this;
    out.push_back(root);
    Descend(root, forDrawing, out);
}

void Canvas::CollectDraw(DrawList& out, Vec2 canvasSize) {
    Elements(canvasSize, true, m_Drawn);
    for (const UIElement& e : m_Drawn) {
        if (e.tint.a <= 0) continue;
        if (std::fabs(e.toCanvas.a * e.toCanvas.d - e.toCanvas.b * e.toCanvas.c) < 1e-8f) continue;  // scaled to nothing
        if (e.clip.w > 0) {  // wholly clipped away (scrolled out of view)
            Rect shown = UI::IntersectClip(e.clip, e.Bounds());
            if (shown.h <= 0 || shown.w < 1e-3f) continue;
        }
        // An object may carry several graphics; they draw in component order, later ones on top.
        for (auto& c : e.object->Components()) {
            auto* graphic = dynamic_cast<UIGraphic*>(c.get());
            if (graphic && c->enabled()) graphic->EmitDraw(out, e);
        }
    }
}

void CanvasGroup::Reflect(FieldVisitor& v) {
    v.Field("m_Alpha", m_Alpha);
    v.Field("m_Interactable", m_Interactable);
    v.Field("m_BlocksRaycasts", m_BlocksRaycasts);
}

namespace UI {

UIElement ComputeElement(const GameObject& object, Vec2 canvasSize, bool forDrawing) {
    // Lay out from the outermost canvas above (or the top of the hierarchy) down.
    std::vector<GameObject*> chain;
    // Overwritten at each canvas met on the way up, so it ends at the outermost. In the chain
    // button, panel, nested canvas, main canvas, holder it becomes 3: the holder is ignored and
    // the layout runs through 3, 2, 1, 0.
    int outermostCanvas = -1;
    for (GameObject* g = const_cast<GameObject*>(&object); g; g = g->Parent()) {
        chain.push_back(g);
        if (g->GetComponent<Canvas>()) outermostCanvas = int(chain.size()) - 1;
    }
    size_t rootIndex = outermostCanvas >= 0 ? size_t(outermostCanvas) : chain.size() - 1;
    UIElement e = Root(*chain[rootIndex], canvasSize, forDrawing);
    // The test comes before the decrement, so the unsigned index stops at 0, and an object that is
    // itself the root skips the loop.
    for (size_t i = rootIndex; i-- > 0;) e = Child(e, *chain[i], forDrawing);
    return e;
}

UIElement ComputeElement(const GameObject& object) { return ComputeElement(object, CanvasSize(), false); }

Canvas* CanvasOf(const GameObject& object) {
    for (const GameObject* g = &object; g; g = g->Parent())
        if (auto* c = g->GetComponent<Canvas>()) return c;
    return nullptr;
}

std::vector<Canvas*> CanvasesTopFirst(Scene& scene) {
    std::vector<Canvas*> out;
    if (auto* list = scene.FindService<ComponentList<Canvas>>())
        for (auto* c : list->Items())
            if (c->isActiveAndEnabled()) out.push_back(c);
    // The renderer draws in rising order, keeping the list's order among equals.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->DrawOrder() < b->DrawOrder(); });
    // Reversing the stable rising sort also turns equal orders round: A 0, B 5, C 5 becomes C, B,
    // A. A stable falling sort would put B before C.
    std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace UI
}  // namespace tv
