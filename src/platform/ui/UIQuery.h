#pragma once
// UI elements by name for scripts and tools (the script runner's `tap NAME`).
#include <optional>
#include <string_view>

#include "platform/Math.h"
#include "platform/Scene.h"

namespace tv::UI {
// Centre, in screen pixels with the origin bottom-left, of the first visible UI element of that name (topmost first): active in hierarchy, under an enabled canvas.
std::optional<Vec2> FindTapPoint(Scene& scene, std::string_view name);
bool IsVisible(Scene& scene, std::string_view name);
}
