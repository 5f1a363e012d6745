#include "platform/render/RenderScene.h"

#include <algorithm>
#include <chrono>
#include <numeric>

#include "core/Log.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/Templates.h"
#include "platform/render/DrawBackend.h"
#include "platform/render/SpriteRenderer.h"

namespace tv {

void SortForDrawing(const std::vector<DrawSortKey>& keys, std::vector<size_t>& order) {
    order.resize(keys.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Ties keep the order given through the index, so no stable sort (and its scratch
    // buffer, a heap allocation every frame) is needed.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const auto &ka = keys[a], &kb = keys[b];
        if (ka.depth != kb.depth) return ka.depth > kb.depth;
        if (ka.sortingOrder != kb.sortingOrder) return ka.sortingOrder < kb.sortingOrder;
        return a < b;
    });
}

std::vector<size_t> SortForDrawing(const std::vector<DrawSortKey>& keys) {
    std::vector<size_t> order;
    SortForDrawing(keys, order);
    return order;
}

namespace {

constexpr double kPrepareTimeoutMs = 10000;
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Counts scene loads, so a backend knows when it draws a new scene (an address may repeat).
uint64_t SceneSerial() {
    static uint64_t serial = 0;
    // The static initialiser runs once, so the listener is registered on the first call and not
    // again each frame.
    static bool listening = [] {
        SceneManager::AddLoadedListener([](Scene&) { ++serial; });
        return true;
    }();
    (void)listening;
    return serial;
}

void DrawAll(Scene& scene, DrawBackend& backend);

// A stable sort of a short list in place; std::stable_sort would take a heap buffer.
template <class T, class Less>
void SortShortList(std::vector<T>& list, Less less) {
    for (size_t i = 1; i < list.size(); ++i)
        for (size_t j = i; j > 0 && less(list[j], list[j - 1]); --j) std::swap(list[j], list[j - 1]);
}

// What drawing a frame needs, kept from frame to frame so that it allocates only while the
// scene grows.
struct FrameLists {
    std::vector<Camera*> cameras;
    DrawList items;
    std::vector<WorldDrawable*> seen;
    std::vector<DrawSortKey> keys;
    std::vector<size_t> order;
    std::vector<CanvasDrawable*> canvases;
};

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
    // Texts of screens opened later are measured at these sizes on the frame they appear.
    static const bool fontsReady = (Measure::PrepareSizes(Templates::NumbersOf("m_FontSize")), true);
    (void)fontsReady;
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
    static thread_local FrameLists lists;
    auto& [cameras, items, seen, keys, order, canvasOrder] = lists;
    cameras.clear();
    if (auto* list = scene.FindService<ComponentList<Camera>>())
        for (auto* c : list->Items())
            if (c->isActiveAndEnabled()) cameras.push_back(c);
    SortShortList(cameras, [](Camera* a, Camera* b) { return a->m_Depth < b->m_Depth; });

    backend.Clear(cameras.empty() ? Color::FromHex("#7EC8F2") : cameras.front()->m_Background);

    if (auto* world = scene.FindService<ComponentList<WorldDrawable>>(); world && !cameras.empty()) {
        const auto& all = world->Items();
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
            const auto start = Clock::now();
            SortForDrawing(keys, order);
            for (size_t i : order) seen[i]->CollectDraw(items);
            backend.Counters().buildMs += MsSince(start);
            backend.Draw(items);
        }
    }

    if (auto* canvases = scene.FindService<ComponentList<CanvasDrawable>>()) {
        canvasOrder.assign(canvases->Items().begin(), canvases->Items().end());
        SortShortList(canvasOrder, [](CanvasDrawable* a, CanvasDrawable* b) { return a->DrawOrder() < b->DrawOrder(); });
        backend.SetCanvasView();
        Vec2 size = backend.CanvasSize();
        for (auto* canvas : canvasOrder) {
            items.Clear();
            const auto start = Clock::now();
            canvas->CollectDraw(items, size);
            backend.Counters().buildMs += MsSince(start);
            backend.Draw(items);
        }
    }
}
}  // namespace

}  // namespace tv
