#pragma once
// Draws a scene: the world through each camera, then the UI canvases over it.
#include <cstddef>
#include <vector>

namespace tv {

class Scene;
class DrawBackend;

struct DrawSortKey {
    float depth = 0;       // world z: smaller is nearer and drawn later
    int sortingOrder = 0;  // higher drawn later
};
// Indices of `keys` in drawing order: farther first, then lower sorting order first, then
// the order given (the order drawables joined the scene).
std::vector<size_t> SortForDrawing(const std::vector<DrawSortKey>& keys);
// The same into `order`, reusing its storage.
void SortForDrawing(const std::vector<DrawSortKey>& keys, std::vector<size_t>& order);

// Clears with the first camera's background (sky when there is no camera), draws for every
// enabled camera in rising depth the world drawables of its culling mask, then every canvas
// in rising draw order.
void RenderScene(Scene& scene, DrawBackend& backend);

}  // namespace tv
