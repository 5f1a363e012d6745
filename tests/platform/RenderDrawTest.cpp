/*
 * Draws into offscreen images and reads single pixels back to check place, colour and shape. Some
 * tests build a Scene with a Camera and go through RenderScene; most set the canvas view on the
 * backend, clear it to the sky colour and hand it a DrawItem directly. Pixel coordinates start at
 * the lower left like canvas units, so on a 1600 x 900 image a canvas point can be used as a pixel
 * as it stands. Probes sit a few pixels away from edges, where soft borders cannot blur the
 * answer.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "core/Log.h"
#include "platform/Layers.h"
#include "platform/render/DrawBackend.h"
#include "platform/render/RenderScene.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SpriteRenderer.h"

namespace tv {
namespace {

using test::Describe;
using test::Near;
using test::RectItem;
using test::RenderFixture;

// The scene tests do not clear the image themselves and still expect this colour around their
// items, so it must equal what RenderScene paints behind a Camera with default settings.
const Color kSky = Color::FromHex("#7EC8F2");
const Color kRed{1, 0, 0, 1};
const Color kGreen = Color::FromHex("#00C000");

// 1600 x 900 pixels: one canvas unit is one pixel, and so is one world unit for a camera of
// half height 450.
constexpr int kW = 1600, kH = 900;

TEST(RenderDraw, RedRectOnTheCanvasLandsWhereItWasPut) {
    Scene scene("draw");
    scene.CreateObject("cam")->AddComponent<Camera>();
    auto* canvas = scene.CreateObject("ui")->AddComponent<test::ItemsCanvas>();
    canvas->items.Add(RectItem({100, 100}, {200, 100}, kRed));
    OffscreenImage image(kW, kH);
    ASSERT_TRUE(image.Ok());
    RenderScene(scene, image.Backend());
    struct Probe {
        int x, y;
        Color expected;
    };
    // The rectangle covers x 100 to 300 and y 100 to 200. The probes lie two or three pixels
    // inside or outside its edges, so a shift of a few pixels already fails.
    const Probe probes[] = {{200, 150, kRed}, {102, 102, kRed}, {297, 197, kRed},
                            {97, 150, kSky},  {303, 150, kSky}, {200, 203, kSky}, {1200, 700, kSky}};
    for (auto p : probes)
        EXPECT_TRUE(Near(image.Pixel(p.x, p.y), p.expected)) << p.x << "," << p.y << " is " << Describe(image.Pixel(p.x, p.y));
}

TEST(RenderDraw, WorldSpritesFollowTheCameraDepthAndCullingMask) {
    Scene scene("world");
    auto* cam = scene.CreateObject("cam");
    // With the camera at x 200, world point (200, 0) lands on the middle pixel (800, 450). A
    // camera position that was ignored would put the sprites 200 pixels further right.
    cam->localPosition = {200, 0, -100};
    // Every layer but 3.
    cam->AddComponent<Camera>()->m_CullingMask = ~(1u << 3);

    // Created first but nearer (smaller z): drawn over the box.
    auto* front = scene.CreateObject("front");
    front->localPosition = {200, 0, -1};
    auto* frontSprite = front->AddComponent<SpriteRenderer>();
    frontSprite->m_Sprite = RenderFixture("tall-viewbox.svg");
    // The picture is 40 x 80 by itself; this size shrinks it to pixels 795 to 805, so the probe at
    // 820 sees the box behind it.
    frontSprite->m_Size = {10, 10};
    auto* box = scene.CreateObject("box");
    box->localPosition = {200, 0, 0};
    box->AddComponent<SpriteRenderer>()->m_Sprite = RenderFixture("green-box.svg");
    // On a layer the camera does not see.
    auto* hidden = scene.CreateObject("hidden");
    hidden->layer = 3;
    hidden->localPosition = {200, 100, -5};
    // World (200, 100) is pixel (800, 550). The sprite would be red there and nearer than the
    // others, so sky at that pixel can come from the mask alone.
    hidden->AddComponent<SpriteRenderer>()->m_Sprite = RenderFixture("tall-viewbox.svg");

    OffscreenImage image(kW, kH);
    RenderScene(scene, image.Backend());
    const Color red = Color::FromHex("#E5484D");
    EXPECT_TRUE(Near(image.Pixel(800, 450), red)) << Describe(image.Pixel(800, 450));
    EXPECT_TRUE(Near(image.Pixel(800 + 20, 450), kGreen)) << Describe(image.Pixel(820, 450));
    EXPECT_TRUE(Near(image.Pixel(800 + 40, 450), kSky)) << "the box is 64 wide";
    EXPECT_TRUE(Near(image.Pixel(800, 550), kSky)) << "layer 3 is culled";
    // No size was set, so the sprite takes the picture's own 64 x 32 around its position: the left
    // edge is 200 - 32 = 168.
    Rect bounds = box->GetComponent<SpriteRenderer>()->Bounds();
    EXPECT_FLOAT_EQ(bounds.x, 168);
    EXPECT_FLOAT_EQ(bounds.w, 64);
    EXPECT_FLOAT_EQ(bounds.h, 32);
}

TEST(RenderDraw, SvgSizesAreReadWithoutRasterising) {
    // No image or backend exists in this test, so the sizes must come without one. An empty
    // reference measures 0 x 0.
    EXPECT_EQ(Measure::SpriteSize(RenderFixture("green-box.svg")), Vec2(64, 32));
    EXPECT_EQ(Measure::SpriteSize(RenderFixture("tall-viewbox.svg")), Vec2(40, 80));
    EXPECT_EQ(Measure::SpriteSize(SpriteRef{}), Vec2(0, 0));
}

TEST(RenderDraw, SvgDrawsItsColourAndItsGreyLook) {
    OffscreenImage image(kW, kH);
    auto& b = image.Backend();
    b.SetCanvasView();
    b.Clear(kSky);
    DrawItem item = RectItem({100, 100}, {200, 100}, Color::White());
    item.kind = DrawItem::Kind::Sprite;
    item.sprite = RenderFixture("green-box.svg");
    b.Draw(item);
    // RectItem puts the pivot at the lower left corner, so center is that corner here: the grey
    // copy covers x 400 to 600 and its middle is at 500.
    item.center = {400, 100};
    item.grey = true;
    b.Draw(item);
    EXPECT_TRUE(Near(image.Pixel(200, 150), kGreen)) << Describe(image.Pixel(200, 150));
    Color g = image.Pixel(500, 150);
    EXPECT_NEAR(g.r, g.g, 0.02f);
    EXPECT_NEAR(g.g, g.b, 0.02f);
    // Equal channels alone would also accept black, so the grey must have some brightness as well.
    EXPECT_GT(g.r, 0.2f);
}

TEST(RenderDraw, FlipAndRotationTurnThePictureAboutItsPivot) {
    struct Case {
        const char* proves;
        bool flipX;
        float rotation;
        Vec2 greenAt, redAt;  // canvas points; the picture is green on its left half, red on its right
    };
    // A 200 x 100 picture with its pivot at the middle of (400, 400).
    const Case cases[] = {
        {"as drawn", false, 0, {350, 400}, {450, 400}},
        {"flipped", true, 0, {450, 400}, {350, 400}},
        {"a quarter turn counter-clockwise puts the left half below", false, 90, {400, 350}, {400, 450}},
    };
    for (const auto& c : cases) {
        OffscreenImage image(kW, kH);
        auto& b = image.Backend();
        b.SetCanvasView();
        b.Clear(kSky);
        DrawItem item = RectItem({400, 400}, {200, 100}, Color::White());
        item.kind = DrawItem::Kind::Sprite;
        // center now names the middle of the picture instead of its corner. The left half's middle
        // lies at (-50, 0) from it; a quarter turn counter-clockwise takes (x, y) to (-y, x), so
        // it moves to (0, -50), which is canvas point (400, 350).
        item.pivot = {0.5f, 0.5f};
        item.sprite = RenderFixture("two-tone.svg");
        item.flipX = c.flipX;
        item.rotation = c.rotation;
        b.Draw(item);
        Color g = image.Pixel(int(c.greenAt.x), int(c.greenAt.y)), r = image.Pixel(int(c.redAt.x), int(c.redAt.y));
        EXPECT_TRUE(Near(g, kGreen)) << c.proves << ": " << Describe(g);
        EXPECT_TRUE(Near(r, kRed)) << c.proves << ": " << Describe(r);
    }
}

TEST(RenderDraw, SvgIsRasterisedAgainWhenDrawnMuchLarger) {
    OffscreenImage image(64, 64);
    auto& cache = image.Backend().Sprites();
    SpriteRef box = RenderFixture("green-box.svg");
    auto small = cache.Get(box, 64, 32, false);
    EXPECT_GE(small.width, 64);
    // The raster may be somewhat larger than asked for, here up to 83 pixels wide for 64, which
    // leaves room for small changes of size without a new one.
    EXPECT_LT(small.width, 64 * 1.3f);
    EXPECT_EQ(cache.Get(box, 60, 30, false).texture, small.texture) << "a little smaller reuses the raster";
    auto large = cache.Get(box, 640, 320, false);
    EXPECT_NE(large.texture, small.texture);
    EXPECT_GE(large.width, 640);
    // The request for 60 x 30 added no entry, and the large raster did not push out the small one.
    EXPECT_EQ(cache.Count(), 2u);
}

TEST(RenderDraw, HalfFillLeavesHalfEmpty) {
    struct Case {
        FillMethod fill;
        Vec2 filled, empty;  // canvas points inside the 200 x 200 box at (100, 100)
    };
    // Half of the box is x 100 to 200 for the horizontal fill and y 100 to 200 for the vertical
    // one. The radial fill sweeps from 12 to 6 o'clock around (200, 200), so it covers the right
    // half.
    const Case cases[] = {
        {FillMethod::Horizontal, {150, 200}, {250, 200}},  // from the left
        {FillMethod::Vertical, {200, 150}, {200, 250}},    // from the bottom
        {FillMethod::Radial360, {250, 220}, {150, 220}},   // clockwise from 12 o'clock
    };
    // Runs each fill for a plain colour and for a picture, because a Sprite item without a sprite
    // is drawn as a flat box in its own colour. The white tint lets the picture's own green
    // through.
    for (bool picture : {false, true})
        for (const auto& c : cases) {
            OffscreenImage image(kW, kH);
            auto& b = image.Backend();
            b.SetCanvasView();
            b.Clear(kSky);
            DrawItem item = RectItem({100, 100}, {200, 200}, picture ? Color::White() : kRed);
            item.kind = DrawItem::Kind::Sprite;
            if (picture) item.sprite = RenderFixture("green-box.svg");
            item.fill = c.fill;
            item.fillAmount = 0.5f;
            b.Draw(item);
            Color want = picture ? kGreen : kRed;
            Color f = image.Pixel(int(c.filled.x), int(c.filled.y)), e = image.Pixel(int(c.empty.x), int(c.empty.y));
            EXPECT_TRUE(Near(f, want)) << "fill " << int(c.fill) << " picture " << picture << ": " << Describe(f);
            EXPECT_TRUE(Near(e, kSky)) << "fill " << int(c.fill) << " picture " << picture << ": " << Describe(e);
        }
}

TEST(RenderDraw, RoundPictureShowsOnlyTheCircleInsideItsBox) {
    OffscreenImage image(kW, kH);
    auto& b = image.Backend();
    b.SetCanvasView();
    b.Clear(kSky);
    DrawItem item = RectItem({100, 100}, {200, 200}, Color::White());
    item.kind = DrawItem::Kind::Sprite;
    item.sprite = RenderFixture("green-box.svg");
    item.round = true;
    b.Draw(item);
    EXPECT_TRUE(Near(image.Pixel(200, 200), kGreen)) << Describe(image.Pixel(200, 200));
    EXPECT_TRUE(Near(image.Pixel(200, 105), kGreen)) << "the circle reaches the box's edge";
    // The circle has radius 100 around (200, 200). A corner probe such as (106, 106) is 94 away on
    // both axes, about 133 in all, so it lies outside, while (200, 105) above is 95 away and
    // inside.
    for (auto [x, y] : {std::pair{106, 106}, {294, 106}, {106, 294}, {294, 294}})
        EXPECT_TRUE(Near(image.Pixel(x, y), kSky)) << "corner " << x << "," << y << " is " << Describe(image.Pixel(x, y));
}

TEST(RenderDraw, NineSliceKeepsTheBorderAtThePicturesOwnSize) {
    OffscreenImage image(kW, kH);
    auto& b = image.Backend();
    b.SetCanvasView();
    b.Clear(kSky);
    DrawItem item = RectItem({100, 100}, {600, 200}, Color::White());
    item.kind = DrawItem::Kind::Sprite;
    item.sprite = RenderFixture("panel.svg");
    item.slice = 0.25f;
    b.Draw(item);
    const Color cream = Color::FromHex("#FFE7B3"), brown = Color::FromHex("#5B3A29");
    // The panel's brown rim is 12 units of its 120: stretched 5x it would reach 60 units in.
    EXPECT_TRUE(Near(image.Pixel(100 + 40, 200), cream, 0.1f)) << Describe(image.Pixel(140, 200));
    // The rim keeps its 12 units, so 9 pixels in is still brown, while 40 pixels in, which a
    // stretched rim would cover, is already cream.
    EXPECT_TRUE(Near(image.Pixel(100 + 9, 200), brown, 0.1f)) << Describe(image.Pixel(109, 200));
    EXPECT_TRUE(Near(image.Pixel(400, 200), cream, 0.1f));
}

TEST(RenderDraw, MissingPictureIsAMagentaBoxLoggedOnce) {
    struct Capture {
        int lines = 0;
    } capture;
    // The sink takes no captures, so the counter is reached through the user pointer. It is taken
    // off again before the checks, as capture lives on this function's stack.
    Log::SetSink([](Log::Level, std::string_view line, void* user) {
        if (line.find("no-such-picture.svg") != std::string_view::npos) ++static_cast<Capture*>(user)->lines;
    }, &capture);
    // A quarter of the canvas size: 900 units fill 225 pixels, so the box's middle at (200, 200)
    // is pixel (50, 50).
    OffscreenImage image(400, 225);
    auto& b = image.Backend();
    b.SetCanvasView();
    b.Clear(kSky);
    DrawItem item = RectItem({100, 100}, {200, 200}, Color::White());
    item.kind = DrawItem::Kind::Sprite;
    item.sprite = SpriteRef{"test/no-such-picture.svg"};
    // Drawn three times as in three frames; a missing picture must not write a line for each of
    // them.
    for (int i = 0; i < 3; ++i) b.Draw(item);
    Log::SetSink(nullptr, nullptr);
    EXPECT_TRUE(Near(image.Pixel(50, 50), Color{1, 0, 1, 1})) << Describe(image.Pixel(50, 50));
    EXPECT_EQ(capture.lines, 1);
}

TEST(RenderDraw, ShapesAndLinesCoverTheirArea) {
    OffscreenImage image(kW, kH);
    auto& b = image.Backend();
    b.SetCanvasView();
    b.Clear(kSky);
    // The corner arc has its centre at (160, 160). The probe at (104, 104) is about 79 from it,
    // beyond the radius of 60, so it must be empty.
    DrawItem round = RectItem({100, 100}, {200, 200}, kRed);
    round.cornerRadius = 60;
    b.Draw(round);
    DrawItem circle = RectItem({400, 100}, {200, 200}, kRed);
    circle.kind = DrawItem::Kind::Circle;
    b.Draw(circle);
    DrawItem line;
    line.kind = DrawItem::Kind::Line;
    // Ten wide means five to each side of the path, so a probe 8 away from either segment is clear
    // of it. The two segments test a horizontal and a vertical run.
    line.points = {{700, 100}, {900, 100}, {900, 300}};
    line.width = 10;
    line.color = kRed;
    b.Draw(line);
    struct Probe {
        int x, y;
        bool red;
    };
    const Probe probes[] = {{200, 200, true}, {104, 104, false}, {110, 200, true},  // rounded corner cut off
                            {500, 200, true}, {410, 110, false}, {500, 295, true},  // circle
                            {800, 100, true}, {800, 108, false}, {900, 200, true}, {908, 200, false}};
    for (auto p : probes)
        EXPECT_EQ(Near(image.Pixel(p.x, p.y), kRed, 0.15f), p.red) << p.x << "," << p.y << " " << Describe(image.Pixel(p.x, p.y));
}

// A rounded panel covers its box with its corners cut along circles of its radius, with a
// one-pixel soft edge: compared pixel by pixel with that shape, at whole and fractional
// places, small and large radii, a pill, a disc and a see-through colour. Upright boxes
// land on whole pixels, so a straight edge may be one pixel row that is about half off;
// a box a pixel out of place, or a wrong radius or colour, is far more.
TEST(RenderDraw, RoundedPanelCoversExactlyItsRoundedBox) {
    struct Case { Vec2 lowerLeft, size; float radius; Color color; };
    const Case cases[] = {
        {{100, 100}, {300, 200}, 20, kRed},
        {{100.4f, 99.7f}, {250.3f, 120.6f}, 7.5f, kRed},
        {{120, 140}, {400, 80}, 40, kGreen},                // a pill: the radius is half the height
        {{100, 100}, {200, 200}, 100, kRed},                // a disc
        {{90, 110}, {320, 180}, 24, Color{0, 0, 0, 0.5f}},  // a dim-like see-through panel
    };
    constexpr int kPw = 600, kPh = 400;
    // The image is 400 pixels high, so a unit is 0.444 pixels: the first case becomes about 133 x
    // 89 pixels with a radius of 8.9.
    const float ppu = float(kPh) / 900;  // a canvas 900 units high: units are scaled
    for (const Case& c : cases) {
        OffscreenImage image(kPw, kPh);
        auto& b = image.Backend();
        b.SetCanvasView();
        b.Clear(kSky);
        DrawItem panel = RectItem(c.lowerLeft, c.size, c.color);
        panel.cornerRadius = c.radius;
        b.Draw(panel);
        const float x0 = c.lowerLeft.x * ppu, y0 = c.lowerLeft.y * ppu, r = c.radius * ppu;
        const float x1 = x0 + c.size.x * ppu, y1 = y0 + c.size.y * ppu;
        int wrong = 0, soft = 0;
        for (int y = 0; y < kPh; ++y)
            for (int x = 0; x < kPw; ++x) {
                // Distance of the pixel's centre outside the rounded box (negative inside).
                float px = float(x) + 0.5f, py = float(y) + 0.5f;
                // How far the pixel lies past the straight part of each side, that is, into the
                // zone of the corner arcs. Both are above zero only in a corner, where hypot then
                // measures from the arc's centre; along a straight side one of them is 0 and the
                // distance is plain.
                float qx = std::max(std::fabs(px - (x0 + x1) / 2) - ((x1 - x0) / 2 - r), 0.f);
                float qy = std::max(std::fabs(py - (y0 + y1) / 2) - ((y1 - y0) / 2 - r), 0.f);
                float inside = std::min(std::max(std::fabs(px - (x0 + x1) / 2) - (x1 - x0) / 2,
                                                 std::fabs(py - (y0 + y1) / 2) - (y1 - y0) / 2), 0.f);
                float outside = std::hypot(qx, qy) - r + (qx > 0 || qy > 0 ? 0 : inside);
                // A pixel whose centre is on the edge is half covered, and one half a pixel
                // further in is fully covered. The colour's alpha scales this, so a panel of alpha
                // 0.5 is mixed at most half and half with the sky below.
                float cover = std::clamp(0.5f - outside, 0.f, 1.f) * c.color.a;
                Color want{kSky.r + (c.color.r - kSky.r) * cover, kSky.g + (c.color.g - kSky.g) * cover,
                           kSky.b + (c.color.b - kSky.b) * cover, 1};
                Color got = image.Pixel(x, y);
                // The channel that is furthest off decides, so an error in one colour is not
                // averaged away.
                float d = std::max({std::fabs(got.r - want.r), std::fabs(got.g - want.g), std::fabs(got.b - want.b)});
                if (d > 0.6f) ++wrong;
                else if (d > 0.1f) ++soft;
            }
        // The allowance for slightly wrong pixels grows with the outline, not the area: the first
        // case has a perimeter of 444 pixels and so must stay below 666. A fault across the
        // panel's surface would exceed it quickly.
        const int perimeter = int(2 * (x1 - x0 + y1 - y0));
        EXPECT_EQ(wrong, 0) << c.size.x << "x" << c.size.y << " r " << c.radius;
        EXPECT_LT(soft, perimeter * 3 / 2) << c.size.x << "x" << c.size.y << " r " << c.radius;
    }
}

TEST(RenderDraw, ClipRectangleHidesWhatIsOutside) {
    OffscreenImage image(kW, kH);
    auto& b = image.Backend();
    b.SetCanvasView();
    b.Clear(kSky);
    DrawItem item = RectItem({100, 100}, {400, 100}, kRed);
    // The item runs to x 500 but the clip ends at 300, so the probe at 350 is inside the item and
    // still must show sky.
    item.clip = Rect{100, 100, 200, 100};
    b.Draw(item);
    EXPECT_TRUE(Near(image.Pixel(250, 150), kRed));
    EXPECT_TRUE(Near(image.Pixel(350, 150), kSky));
}

TEST(RenderDraw, SceneToPngWritesAReadablePicture) {
    Scene scene("png");
    scene.CreateObject("cam")->AddComponent<Camera>();
    auto* canvas = scene.CreateObject("ui")->AddComponent<test::ItemsCanvas>();
    canvas->items.Add(RectItem({0, 0}, {450, 450}, kRed));  // the lower-left quarter of a 1600 x 900 canvas
    std::string path = ::testing::TempDir() + "render-scene.png";
    // At 320 x 180 a unit is 0.2 pixels, so the red square covers 90 x 90 pixels in the lower
    // left. A picture saved upside down would show sky at (20, 10).
    ASSERT_TRUE(RenderSceneToPng(scene, 320, 180, path));
    PngPicture png;
    ASSERT_TRUE(LoadPng(path, png));
    EXPECT_EQ(png.width, 320);
    EXPECT_EQ(png.height, 180);
    EXPECT_TRUE(Near(png.Pixel(20, 10), kRed));
    EXPECT_TRUE(Near(png.Pixel(300, 170), kSky));
    // A size of zero must be refused with false.
    EXPECT_FALSE(RenderSceneToPng(scene, 0, 0, path));
}

// The held backdrop must never show anything but what drawing every item shows: frame by
// frame, a backend that holds it and one that draws everything give the same pixels while the
// leading items stay, pan in whole pixels, change, shrink, or the view leaves the held margin.
TEST(RenderDraw, HeldBackdropShowsWhatDrawingEveryItemShows) {
    // The view's half height below is h / 2 = 45 units, so one world unit is one pixel and the pan
    // of (7, -3) moves the backdrop by whole pixels.
    constexpr int w = 160, h = 90;
    OffscreenImage held(w, h), direct(w, h);
    ASSERT_TRUE(held.Ok() && direct.Ok());
    // This backend draws each item in each frame and so gives the picture that the holding one is
    // measured against.
    direct.Backend().SetHoldBackdrop(false);
    DrawItem picture;
    picture.sprite = RenderFixture("green-box.svg");
    picture.center = {-20, 5};
    picture.size = {30, 24};
    DrawList lead;
    lead.Add(RectItem({-80, -45}, {160, 40}, kGreen));
    lead.Add(picture);
    lead.Add(RectItem({10, 0}, {25, 25}, kRed));
    struct Step {
        const char* what;
        Vec2 view;
        int change;  // 0 none, 1 recolour the first item, 2 drop the last lead item
        bool heldAfter;
    };
    // The backdrop is held from the fifth frame on, and again after four unheld frames when the
    // first item changes colour. Dropping the last lead item leaves the other two unchanged, and
    // there three unheld frames are enough. Panning keeps it held. The last step looks 400 pixels
    // to the side, where no item reaches, so a backdrop that was not made again would show up as
    // wrong pixels.
    const Step steps[] = {
        {"first frame", {0, 0}, 0, false},  {"second", {0, 0}, 0, false},   {"third", {0, 0}, 0, false},
        {"",  {0, 0}, 0, false},            {"steady: held", {0, 0}, 0, true}, {"pan 7 px", {7, -3}, 0, true},
        {"pan back", {0, 0}, 0, true},      {"recoloured", {0, 0}, 1, false}, {"", {0, 0}, 0, false},
        {"", {0, 0}, 0, false},             {"", {0, 0}, 0, false},          {"held again", {0, 0}, 0, true},
        {"shorter lead", {0, 0}, 2, false}, {"", {0, 0}, 0, false},          {"", {0, 0}, 0, false},
        {"held again", {0, 0}, 0, true},    {"", {0, 0}, 0, true},           {"past the margin: made again", {400, 0}, 0, true},
    };
    int frame = 0;
    for (const Step& step : steps) {
        // Changes go into lead and not into the frame's list, so they last for the steps that
        // follow.
        if (step.change == 1) lead.items[0].color = kRed;
        if (step.change == 2) lead.items.pop_back();
        DrawList list = lead;
        // Added last, so the items before it stay an unchanged leading run. It moves 3 units a
        // frame and is partly see-through, which mixes its colour with whatever lies below.
        DrawItem mover = RectItem({float(-70 + 3 * frame), 20}, {8, 8}, Color{0, 0, 1, 0.7f});
        list.Add(mover);  // changes every frame: never held
        // Both backends get the same calls for every step, since whether the backdrop is held
        // depends on the frames that came before.
        for (OffscreenImage* image : {&held, &direct}) {
            DrawBackend& b = image->Backend();
            b.BeginFrame();
            b.Clear(kSky);
            b.SetWorldView(step.view, h / 2.f);
            b.Draw(list);
            b.EndFrame();
        }
        // Counted up before the checks, so the messages number the frames from 1.
        ++frame;
        EXPECT_EQ(held.Backend().HoldsBackdrop(), step.heldAfter) << "frame " << frame << " " << step.what;
        int differing = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Color a = held.Pixel(x, y), c = direct.Pixel(x, y);
                // Compared exactly, without the tolerance of Near: holding the backdrop may not
                // change a colour by even one step.
                if (a.r != c.r || a.g != c.g || a.b != c.b) ++differing;
            }
        EXPECT_EQ(differing, 0) << "frame " << frame << " " << step.what;
    }
}

}  // namespace
}  // namespace tv
