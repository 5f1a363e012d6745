#include "platform/render/RenderScene.h"

#include <algorithm>
#include <chrono>
#include <numeric>

#include "core/Log.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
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

namespace {

constexpr double kPrepareTimeoutMs = 10000;

// Counts scene loads, so a backend knows when it draws a new scene (an address may repeat).
uint64_t SceneSerial() {
    static uint64_t serial = 0;
    static bool listening = [] {
        SceneManager::AddLoadedListener([](Scene&) { ++serial; });
        return true;
    }();
    (void)listening;
    return serial;
}

void DrawAll(Scene& scene, DrawBackend& backend);

}  // namespace

void RenderScene(Scene& scene, DrawBackend& backend) {
    const uint64_t serial = SceneSerial();
    const bool newScene = backend.m_SceneSerial != serial || backend.m_SceneName != scene.Name();
    backend.BeginFrame();
    if (!newScene) {
        DrawAll(scene, backend);
        return;
    }
    // A scene's first frame: every picture it shows is rasterised first, on the raster
    // threads side by side, while the last frame (its loading screen) is still on show.
    backend.m_SceneSerial = serial;
    backend.m_SceneName = scene.Name();
    const uint64_t firstFrame = backend.Sprites().Frame();
    auto start = std::chrono::steady_clock::now();
    backend.SetPreparing(true);
    DrawAll(scene, backend);
    backend.SetPreparing(false);
    backend.FinishPending(kPrepareTimeoutMs);
    DrawAll(scene, backend);
    backend.ReleaseUnusedSince(firstFrame);
    Log::Infof("Pictures ready: {} textures, {} KB, in {} ms", backend.Sprites().Count(),
               backend.Sprites().Bytes() >> 10,
               std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

namespace {
void DrawAll(Scene& scene, DrawBackend& backend) {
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
}  // namespace

}  // namespace tv
