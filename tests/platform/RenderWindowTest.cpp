/*
 * Opens a window, presents one scene and then none, and reads each saved picture back to check its
 * size and pixels.
 */
#include <gtest/gtest.h>

#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Window.h"

namespace tv {
namespace {

// The dummy video driver of the test run opens a window with a software frame buffer.
TEST(RenderWindow, OpensSetsTheScreenAndSavesWhatItPresents) {
    // Window::Open changes these globals, as checked below, so the old size is kept and written
    // back once the inner block has ended and the window is gone.
    const int oldW = Screen::width, oldH = Screen::height;
    {
        auto window = Window::Open("test", 320, 200);
        if (!window) GTEST_SKIP() << "no window on this machine";
        EXPECT_EQ(Screen::width, 320);
        EXPECT_EQ(Screen::height, 200);
        Input::BeginFrame();
        EXPECT_TRUE(window->PumpEvents());

        Scene scene("window");
        scene.CreateObject("cam")->AddComponent<Camera>()->m_Background = Color{0, 0, 1, 1};
        std::string path = ::testing::TempDir() + "render-window.png";
        ASSERT_TRUE(window->PresentAndSave(&scene, path));
        PngPicture png;
        ASSERT_TRUE(LoadPng(path, png));
        EXPECT_EQ(png.width, 320);
        EXPECT_EQ(png.Pixel(5, 5), (Color{0, 0, 1, 1}));

        ASSERT_TRUE(window->PresentAndSave(nullptr, path));  // no scene: the plain sky
        ASSERT_TRUE(LoadPng(path, png));
        // 0xF2 / 255 is about 0.949; the tolerance of 0.01 allows two steps of an 8-bit channel.
        EXPECT_NEAR(png.Pixel(5, 5).b, 0xF2 / 255.f, 0.01f);
    }
    Screen::width = oldW;
    Screen::height = oldH;
}

}  // namespace
}  // namespace tv
