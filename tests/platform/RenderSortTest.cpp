/*
 * Checks the draw order worked out from depth and sorting order, and the camera arithmetic between
 * world units and screen pixels. The sorting cases are plain data and need no scene. The camera
 * cases build a Scene and depend on the global screen size, which their fixture fixes before each
 * test and puts back afterwards.
 */
#include <gtest/gtest.h>

#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/render/RenderScene.h"
#include "platform/render/SpriteRenderer.h"

namespace tv {
namespace {

// The expected order holds indices into the keys, not ranks: for {1,3}, {1,-1}, {1,0} the result
// {1,2,0} draws key 1 first and key 0 last, so key 0 ends up on top.
TEST(RenderSort, FartherFirstThenSortingOrderThenGivenOrder) {
    struct Case {
        const char* proves;
        std::vector<DrawSortKey> keys;
        std::vector<size_t> order;
    };
    const Case cases[] = {
        {"larger z is farther and drawn first", {{0, 0}, {5, 0}, {-2, 0}}, {1, 0, 2}},
        {"same depth: higher sorting order later", {{1, 3}, {1, -1}, {1, 0}}, {1, 2, 0}},
        {"depth wins over sorting order", {{0, -10}, {1, 10}}, {1, 0}},
        {"full ties keep the given order", {{2, 1}, {2, 1}, {2, 1}}, {0, 1, 2}},
        {"ties among others stay stable", {{1, 0}, {3, 0}, {1, 0}, {3, 0}}, {1, 3, 0, 2}},
        {"nothing to draw", {}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(SortForDrawing(c.keys), c.order) << c.proves;
}

class RenderCamera : public ::testing::Test {
protected:
    void SetUp() override {
        oldW = Screen::width;
        oldH = Screen::height;
        // The expected pixels below hold only for this size, whose middle is (640, 360).
        Screen::width = 1280;
        Screen::height = 720;
    }
    void TearDown() override {
        Screen::width = oldW;
        Screen::height = oldH;
    }
    int oldW = 0, oldH = 0;
};

TEST_F(RenderCamera, WorldAndScreenConvertBothWays) {
    Scene scene("camera");
    auto* g = scene.CreateObject("cam");
    g->localPosition = {100, 50, -10};
    auto* cam = g->AddComponent<Camera>();
    struct Case {
        float size;
        Vec2 world, screen;
    };
    // At size 180 the 360 pixels of half height cover 180 units, so world (0, 0), which lies 100
    // left of and 50 below the camera, lands at 640 - 200 = 440 and 360 - 100 = 260.
    const Case cases[] = {
        {360, {100, 50}, {640, 360}},   // the camera's position is the middle of the screen
        {360, {0, 0}, {540, 310}},      // one unit per pixel at half height 360 on 720 pixels
        {180, {0, 0}, {440, 260}},      // half the size: two pixels per unit
        {720, {740, 410}, {960, 540}},  // twice the size: half a pixel per unit
    };
    for (const auto& c : cases) {
        cam->m_Size = c.size;
        Vec2 s = cam->WorldToScreen(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3) << "size " << c.size;
        EXPECT_NEAR(s.y, c.screen.y, 1e-3) << "size " << c.size;
        Vec2 w = cam->ScreenToWorld(c.screen);
        EXPECT_NEAR(w.x, c.world.x, 1e-3) << "size " << c.size;
        EXPECT_NEAR(w.y, c.world.y, 1e-3) << "size " << c.size;
    }
    cam->m_Size = 360;
    // Half the width follows from the aspect ratio: 360 * 1280 / 720 = 640.
    EXPECT_FLOAT_EQ(cam->HalfWidth(), 640);
}

TEST_F(RenderCamera, MainPrefersTheTaggedCameraAndForgetsDisabledOnes) {
    Scene scene("cameras");
    auto* a = scene.CreateObject("a")->AddComponent<Camera>();
    auto* bObject = scene.CreateObject("b");
    bObject->tag = "MainCamera";
    auto* b = bObject->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), b);
    // b still exists and keeps its tag, so the tag alone must not be enough to be chosen.
    b->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), a);
    a->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

}  // namespace
}  // namespace tv
