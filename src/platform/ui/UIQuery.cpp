/*
 * Looks up UI elements by name, topmost first, to test for their presence or get a screen point to
 * tap.
 */
#include "platform/ui/UIQuery.h"

#include "platform/ui/Canvas.h"

namespace tv::UI {
namespace {
std::optional<UIElement> FindVisible(Scene& scene, std::string_view name) {
    Vec2 size = CanvasSize();
    for (Canvas* canvas : CanvasesTopFirst(scene)) {
        auto elements = canvas->Elements(size, false);
        for (auto it = elements.rbegin(); it != elements.rend(); ++it)
            if (it->object->name == name) return *it;
    }
    return std::nullopt;
}
}  // namespace

std::optional<Vec2> FindTapPoint(Scene& scene, std::string_view name) {
    auto e = FindVisible(scene, name);
    if (!e) return std::nullopt;
    Vec2 centre = e->Center();
    // Partly scrolled out of a clipped area: tap the part that shows.
    if (e->clip.w > 0 && !e->clip.Contains(centre)) {
        Rect shown = IntersectClip(e->clip, e->Bounds());
        // For an element from y 80 to 140 clipped at 100, the centre 110 is hidden and the shown
        // part gives 90. If nothing shows, the plain centre is kept.
        if (shown.w > 1e-3f && shown.h > 0) centre = shown.Center();
    }
    return CanvasToScreen(centre);
}

bool IsVisible(Scene& scene, std::string_view name) { return FindVisible(scene, name).has_value(); }

}  // namespace tv::UI
