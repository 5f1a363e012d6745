#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "RenderTestSupport.h"
#include "platform/render/DrawBackend.h"
#include "platform/render/PictureRaster.h"
#include "platform/render/SpriteFiles.h"
#include "platform/render/RenderScene.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SpriteRenderer.h"

namespace tv {
namespace {

using test::RectItem;

// A square SVG of its own colour, written once under the test's temporary folder.
SpriteRef Square(const std::string& name, int side = 100) {
    std::string path = ::testing::TempDir() + "sprite-cache-" + name + ".svg";
    if (!std::filesystem::exists(path)) {
        std::ofstream out(path);
        out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << side << "\" height=\"" << side << "\">"
            << "<rect width=\"" << side << "\" height=\"" << side << "\" fill=\"#3080C0\"/></svg>";
    }
    return SpriteRef{path};
}

size_t BytesOf(const SpriteCache::Texture& t) { return size_t(t.width) * size_t(t.height) * 4; }

TEST(SpriteCache, CountsTheBytesOfEveryTextureItHolds) {
    OffscreenImage image(64, 64);
    auto& cache = image.Backend().Sprites();
    auto a = cache.Get(Square("bytes-a"), 100, 100, false);
    auto b = cache.Get(Square("bytes-b"), 300, 300, false);
    auto grey = cache.Get(Square("bytes-a"), 100, 100, true);
    ASSERT_TRUE(a.texture && b.texture && grey.texture);
    EXPECT_EQ(cache.Count(), 3u);
    EXPECT_EQ(cache.Bytes(), BytesOf(a) + BytesOf(b) + BytesOf(grey));
    cache.Clear();
    EXPECT_EQ(cache.Count(), 0u);
    EXPECT_EQ(cache.Bytes(), 0u);
}

TEST(SpriteCache, OverTheBudgetTheLeastRecentlyDrawnGoesFirst) {
    OffscreenImage image(64, 64);
    auto& cache = image.Backend().Sprites();
    const SpriteRef a = Square("lru-a"), b = Square("lru-b"), c = Square("lru-c");
    const size_t one = BytesOf(cache.Get(a, 100, 100, false));
    ASSERT_GT(one, 0u);
    SpriteCache::Limits limits = cache.GetLimits();
    limits.budgetBytes = one * 5 / 2;  // room for two
    cache.SetLimits(limits);
    cache.EndFrame();
    cache.Get(b, 100, 100, false);
    cache.EndFrame();
    cache.Get(a, 100, 100, false);  // a is drawn again: b is now the oldest
    cache.EndFrame();
    cache.Get(c, 100, 100, false);
    EXPECT_TRUE(cache.Holds(a, 100, 100, false));
    EXPECT_FALSE(cache.Holds(b, 100, 100, false)) << "the least recently drawn picture goes";
    EXPECT_TRUE(cache.Holds(c, 100, 100, false));
    EXPECT_EQ(cache.Count(), 2u);
    EXPECT_LE(cache.Bytes(), limits.budgetBytes);

    // What one frame draws stays, even over the budget; it goes once it is old.
    cache.EndFrame();
    cache.Get(a, 100, 100, false);
    cache.Get(b, 100, 100, false);
    cache.Get(c, 100, 100, false);
    EXPECT_EQ(cache.Count(), 3u);
    cache.EndFrame();
    cache.Get(c, 100, 100, false);
    cache.Get(Square("lru-d"), 100, 100, false);
    EXPECT_EQ(cache.Count(), 2u);
    EXPECT_TRUE(cache.Holds(c, 100, 100, false));
}

TEST(SpriteCache, SizesAreQuantisedAndLargePicturesCapped) {
    const size_t cap = size_t(4) << 20;
    struct Case {
        const char* proves;
        Vec2 picture;
        Vec2 drawn;
        int minWidth, maxWidth;
    };
    const Case cases[] = {
        {"drawn at its own size", {100, 100}, {100, 100}, 100, 100},
        {"a little larger takes the next 25 % step", {100, 100}, {110, 110}, 125, 125},
        {"a full-screen backdrop at 1280x720 keeps its pixels", {1600, 900}, {1280, 720}, 1280, 1400},
        {"a huge draw is capped to the largest raster that fits", {400, 400}, {4000, 4000}, 900, 1024},
        {"a long strip is capped by its side", {8000, 100}, {8000, 100}, 1000, 4096},
    };
    for (const auto& c : cases) {
        auto plan = SpriteCache::PlanRaster(c.picture, c.drawn.x, c.drawn.y, cap);
        EXPECT_GE(plan.width, c.minWidth) << c.proves;
        EXPECT_LE(plan.width, c.maxWidth) << c.proves;
        EXPECT_LE(size_t(plan.width) * size_t(plan.height) * 4, cap) << c.proves;
        EXPECT_NEAR(float(plan.width) / float(plan.height), c.picture.x / c.picture.y, 0.05f * c.picture.x / c.picture.y)
            << c.proves;
    }
    // Sizes inside one step share a raster; a draw just over the cap and a far larger one
    // get the same capped raster.
    EXPECT_EQ(SpriteCache::PlanRaster({100, 100}, 101, 101, cap).step, SpriteCache::PlanRaster({100, 100}, 124, 124, cap).step);
    EXPECT_EQ(SpriteCache::PlanRaster({400, 400}, 1100, 1100, cap).step, SpriteCache::PlanRaster({400, 400}, 9000, 9000, cap).step);

    OffscreenImage image(64, 64);
    auto t = image.Backend().Sprites().Get(Square("huge", 400), 6000, 6000, false);
    ASSERT_TRUE(t.texture);
    EXPECT_LE(BytesOf(t), cap);
}

TEST(SpriteCache, AZoomReusesTheNearestSizeUntilTheScaleRests) {
    OffscreenImage image(64, 64);
    auto& cache = image.Backend().Sprites();
    cache.SetStreaming(true);
    const SpriteRef pic = Square("zoom");
    EXPECT_TRUE(cache.Get(pic, 400, 400, false).pending) << "too large to make on the drawing thread";
    cache.FinishPending(5000, true);
    auto first = cache.Get(pic, 400, 400, false);
    ASSERT_TRUE(first.texture);
    cache.EndFrame();
    // Zooming out 5 % a frame for 40 frames (to an eighth): every frame shows the one
    // raster, none is made.
    float size = 400;
    for (int frame = 0; frame < 40; ++frame) {
        size *= 0.95f;
        cache.BeginFrame();
        auto t = cache.Get(pic, size, size, false);
        EXPECT_EQ(t.texture, first.texture) << "frame " << frame;
        cache.EndFrame();
    }
    EXPECT_EQ(cache.Count(), 1u);
    EXPECT_EQ(cache.PendingCount(), 0u);
    // Resting at the new size: after a few frames it is rasterised, and the old size goes.
    for (int frame = 0; frame < cache.GetLimits().settleFrames + 1; ++frame) {
        cache.BeginFrame();
        cache.Get(pic, size, size, false);
        cache.EndFrame();
    }
    cache.FinishPending(5000, true);
    cache.BeginFrame();
    auto rested = cache.Get(pic, size, size, false);
    ASSERT_TRUE(rested.texture);
    EXPECT_NE(rested.texture, first.texture);
    EXPECT_GE(rested.width, int(size));
    EXPECT_LT(rested.width, int(size * 1.3f));
    EXPECT_EQ(cache.Count(), 1u) << "the size drawn before is let go";
    cache.EndFrame();

    // Growing far past the ready size (a pop-up scaling in) does not wait for the scale
    // to rest: the size is asked for at once, and the small raster is drawn meanwhile.
    cache.BeginFrame();
    auto grown = cache.Get(pic, size * 4, size * 4, false);
    EXPECT_EQ(grown.texture, rested.texture);
    EXPECT_EQ(cache.PendingCount(), 1u);
    cache.FinishPending(5000, true);
    EXPECT_TRUE(cache.Holds(pic, size * 4, size * 4, false));
}

TEST(SpriteCache, StreamingDrawsNothingUntilAPictureWithNoReadySizeArrives) {
    OffscreenImage image(64, 64);
    auto& cache = image.Backend().Sprites();
    cache.SetStreaming(true);
    SpriteCache::Limits limits = cache.GetLimits();
    limits.syncMsPerFrame = 0;  // this frame's time for rasterising is used up
    cache.SetLimits(limits);
    auto t = cache.Get(Square("stream"), 200, 200, false);
    EXPECT_TRUE(t.pending);
    EXPECT_EQ(t.texture, nullptr);
    cache.FinishPending(5000, true);
    auto ready = cache.Get(Square("stream"), 200, 200, false);
    EXPECT_FALSE(ready.pending);
    EXPECT_NE(ready.texture, nullptr);
}

// A world of one picture at the origin, seen by a camera of half height 450.
void AddPicture(Scene& scene, const SpriteRef& sprite, Vec2 at) {
    scene.CreateObject("cam")->AddComponent<Camera>();
    auto* g = scene.CreateObject("picture");
    g->localPosition = {at.x, at.y, 0};
    auto* r = g->AddComponent<SpriteRenderer>();
    r->m_Sprite = sprite;
    r->m_Size = {200, 200};
}

TEST(SpriteCache, ANewSceneKeepsOnlyThePicturesItDraws) {
    OffscreenImage image(1600, 900);
    auto& backend = image.Backend();
    const SpriteRef first = Square("scene-first"), second = Square("scene-second"), far = Square("scene-far");
    Scene a("cache-scene-a");
    AddPicture(a, first, {0, 0});
    a.EndStep();
    RenderScene(a, backend);
    EXPECT_TRUE(backend.Sprites().Holds(first, 200, 200, false));
    backend.EndFrame();

    Scene b("cache-scene-b");
    AddPicture(b, second, {0, 0});
    auto* away = b.CreateObject("far away");
    away->localPosition = {5000, 0, 0};
    away->AddComponent<SpriteRenderer>()->m_Sprite = far;
    b.EndStep();
    RenderScene(b, backend);
    EXPECT_FALSE(backend.Sprites().Holds(first, 200, 200, false)) << "the old scene's picture is let go";
    EXPECT_TRUE(backend.Sprites().Holds(second, 200, 200, false));
    EXPECT_FALSE(backend.Sprites().Holds(far, 100, 100, false)) << "a picture off the view is not rasterised";
    EXPECT_EQ(backend.Sprites().Count(), 1u);
}

TEST(SpriteCache, APictureDrawnPastTheCapIsDrawnInTilesOfTheVisiblePart) {
    // Green on its left half, red on its right, drawn 20 times its size: 4,000 x 2,000 pixels,
    // of which the 1,600 x 900 output shows the middle.
    OffscreenImage image(1600, 900);
    auto& b = image.Backend();
    b.SetCanvasView();
    b.Clear(Color::Clear());
    DrawItem item = RectItem({800, 450}, {4000, 2000}, Color::White());
    item.kind = DrawItem::Kind::Sprite;
    item.pivot = {0.5f, 0.5f};
    item.sprite = test::RenderFixture("two-tone.svg");
    SpriteCache::TileGrid grid;
    ASSERT_TRUE(b.Sprites().TilesFor(item.sprite, 4000, 2000, grid));
    b.Draw(item);
    EXPECT_TRUE(test::Near(image.Pixel(780, 450), Color::FromHex("#00C000"))) << test::Describe(image.Pixel(780, 450));
    EXPECT_TRUE(test::Near(image.Pixel(820, 450), Color{1, 0, 0, 1})) << test::Describe(image.Pixel(820, 450));
    EXPECT_TRUE(test::Near(image.Pixel(5, 5), Color::FromHex("#00C000")));
    EXPECT_TRUE(test::Near(image.Pixel(1595, 895), Color{1, 0, 0, 1}));
    const size_t cap = b.Sprites().GetLimits().maxPictureBytes;
    // Only the tiles on show (3 x 2 of the 5 x 3), none over the cap; with every tile on show
    // ready, no whole raster is needed.
    EXPECT_EQ(grid.columns * grid.rows, 15);
    EXPECT_EQ(b.Sprites().Count(), 6u);
    EXPECT_LE(b.Sprites().Bytes(), 6 * cap);
    for (int row = 0; row < grid.rows; ++row)
        for (int column = 0; column < grid.columns; ++column) {
            auto t = b.Sprites().GetTile(item.sprite, grid, column, row, false, false, false);
            if (t.texture) EXPECT_LE(BytesOf(t), cap);
        }
}

TEST(SpriteCache, ATileShowsWhatTheWholePictureShowsThere) {
    // Flat art (shapes straight under the root, a view box not at the origin), as the art
    // generators write it: a tile leaves out the shapes outside it and must look the same.
    std::string path = ::testing::TempDir() + "sprite-cache-flat.svg";
    {
        std::ofstream out(path);
        out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"200\" viewBox=\"-200 -100 400 200\">"
            << "<rect x=\"-200\" y=\"-100\" width=\"400\" height=\"200\" fill=\"#3A4A7A\"/>";
        for (int i = 0; i < 40; ++i)
            out << "<circle cx=\"" << -190 + i * 10 << "\" cy=\"" << -80 + (i % 7) * 25 << "\" r=\"9\" fill=\"#E5484D\" stroke=\"#2B1D14\" stroke-width=\"2\"/>"
                << "<path d=\"M" << -195 + i * 10 << " 60 Q" << -190 + i * 10 << " 40 " << -185 + i * 10 << " 60 Z\" fill=\"#FFFFFF\"/>";
        out << "</svg>";
    }
    const auto& info = SpriteFiles::Find(SpriteRef{path});
    ASSERT_TRUE(info.svg);
    EXPECT_LT(SvgPart(info.bytes, info.size, Rect{100, 50, 200, 100}).size(), info.bytes.size() * 3 / 4)
        << "shapes outside the part are left out";

    // Drawn 8 times its size (3,200 x 1,600 pixels, the middle on show): in tiles, and as one
    // raster with the cap lifted.
    auto draw = [&](OffscreenImage& image, size_t cap) {
        auto& b = image.Backend();
        SpriteCache::Limits limits = b.Sprites().GetLimits();
        limits.maxPictureBytes = cap;
        b.Sprites().SetLimits(limits);
        b.SetCanvasView();
        b.Clear(Color::Clear());
        DrawItem item = RectItem({800, 450}, {3200, 1600}, Color::White());
        item.kind = DrawItem::Kind::Sprite;
        item.pivot = {0.5f, 0.5f};
        item.sprite = SpriteRef{path};
        b.Draw(item);
        SpriteCache::TileGrid grid;
        return b.Sprites().TilesFor(item.sprite, 3200, 1600, grid);
    };
    OffscreenImage tiled(1600, 900), whole(1600, 900);
    ASSERT_TRUE(draw(tiled, size_t(4) << 20));
    ASSERT_FALSE(draw(whole, size_t(64) << 20));
    // Tiles meet on whole pixels, so edges may sit up to a pixel off; a shape left out or a
    // tile out of place would miss well over a thousand probes.
    int differing = 0, probes = 0;
    for (int y = 1; y < 899; y += 3)
        for (int x = 1; x < 1599; x += 3, ++probes) {
            Color t = tiled.Pixel(x, y);
            bool matched = false;
            for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                matched = matched || test::Near(t, whole.Pixel(x + dx, y + dy), 0.08f);
            if (!matched) ++differing;
        }
    EXPECT_LT(differing, probes / 100) << differing << " of " << probes << " probes differ";
}

}  // namespace
}  // namespace tv
