#include "platform/render/RenderScene.h"

#include <algorithm>
#include <numeric>

#include "platform/Scene.h"
#include "platform/render/DrawBackend.h"
#include "platform/render/SpriteRenderer.h"

namespace tv {

std::vector<size_t> SortForDrawing(const std::vector<DrawSortKey>& keys) {
    std::vector<size_t> order(keys.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const auto &ka = keys[a], &kb = keys[b];
        if (ka.depth != kb.depth) return ka.depth > kb.depth;
        return ka.sortingOrder < kb.sortingOrder;
    });
    return order;
}

void RenderScene(Scene& scene, DrawBackend& backend) {
    std::vector<Camera*> cameras;
    if (auto* list = scene.FindService<ComponentList<Camera>>())
        for (auto* c : list->Items())
            if (c->isActiveAndEnabled()) cameras.push_back(c);
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->m_Depth < b->m_Depth; });

    backend.Clear(cameras.empty() ? Color::FromHex("#7EC8F2") : cameras.front()->m_Background);

    DrawList items;
    if (auto* world = scene.FindService<ComponentList<WorldDrawable>>(); world && !cameras.empty()) {
        const auto& all = world->Items();
        std::vector<WorldDrawable*> seen;
        std::vector<DrawSortKey> keys;
        for (Camera* camera : cameras) {
            seen.clear();
            keys.clear();
            for (auto* d : all) {
                int layer = d->DrawLayer();
                if (layer < 0 || layer > 31 || !(camera->m_CullingMask & (1u << layer))) continue;
                seen.push_back(d);
                keys.push_back({d->DrawDepth(), d->SortingOrder()});
            }
            if (seen.empty()) continue;
            backend.SetWorldView(camera->gameObject().Position().xy(), camera->m_Size);
            items.Clear();
            for (size_t i : SortForDrawing(keys)) seen[i]->CollectDraw(items);
            backend.Draw(items);
        }
    }

    if (auto* canvases = scene.FindService<ComponentList<CanvasDrawable>>()) {
        std::vector<CanvasDrawable*> order(canvases->Items());
        std::stable_sort(order.begin(), order.end(),
                         [](CanvasDrawable* a, CanvasDrawable* b) { return a->DrawOrder() < b->DrawOrder(); });
        backend.SetCanvasView();
        Vec2 size = backend.CanvasSize();
        for (auto* canvas : order) {
            items.Clear();
            canvas->CollectDraw(items, size);
            backend.Draw(items);
        }
    }
}

}  // namespace tv
