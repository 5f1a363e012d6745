// The floating stick with the mouse standing in for a finger (this is not an Android build).
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "controls/Joystick.h"
#include "platform/Input.h"
#include "platform/ui/Canvas.h"

namespace tv::test {
namespace {

class StickTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Screen::width = 1000;
        Screen::height = 600;
        GameObject* canvas = scene->CreateObject("canvas");
        canvas->AddComponent<Canvas>();
        GameObject* g = scene->CreateObject("stick", canvas);
        stick = g->AddComponent<Joystick_Stick>();
        stick->Back = scene->CreateObject("base", g);
        stick->Back->AddComponent<RectTransform>();
        stick->Stick = scene->CreateObject("knob", g);
        stick->Stick->AddComponent<RectTransform>();
        Step(1);
    }
    void TearDown() override {
        Input::Reset();
        Screen::width = 1280;
        Screen::height = 720;
        SceneFixture::TearDown();
    }
    void Hold(Vec2 at, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Input::BeginFrame();
            Input::SetMousePosition(at);
            Input::SetMouseButton(0, true);
            Engine::Step(kFrame);
        }
    }
    Joystick_Stick* stick = nullptr;
};

// Which first touches the stick takes: left of 60 % of the width and below 90 % of the height.
TEST_F(StickTest, TakesOnlyTouchesInItsArea) {
    struct Case {
        Vec2 at;
        bool grabs;
    };
    for (Case c : {Case{{550, 200}, true}, Case{{650, 200}, false}, Case{{550, 560}, false}, Case{{100, 500}, true}}) {
        SCOPED_TRACE(c.at.x);
        Input::BeginFrame();
        Input::SetMouseButton(0, false);
        Engine::Step(kFrame);
        Hold(c.at);
        EXPECT_EQ(stick->Hold, c.grabs);
        if (c.grabs) EXPECT_EQ(stick->m_OriginPosition, c.at);  // the base jumps under the finger
        EXPECT_EQ(stick->Stick->activeSelf(), c.grabs);
    }
}

TEST_F(StickTest, GivesADirectionAndTheBaseFollowsAFarFinger) {
    Hold({200, 200});
    Hold({210, 200});  // a tiny offset is still a full direction
    EXPECT_NEAR(stick->StickDirection.x, 1, 1e-4);
    EXPECT_NEAR(stick->StickDirection.y, 0, 1e-4);
    EXPECT_EQ(stick->m_OriginPosition, (Vec2{200, 200}));  // within a fifth of the height: stays
    Hold({200, 400}, 3);  // 200 away, farther than 600 / 5
    EXPECT_GT(stick->m_OriginPosition.y, 200);
    EXPECT_NEAR(stick->StickDirection.y, 1, 1e-4);
    Input::BeginFrame();
    Input::SetMouseButton(0, false);
    Engine::Step(kFrame);
    EXPECT_FALSE(stick->Hold);
    EXPECT_EQ(stick->StickDirection, Vec2{});
    EXPECT_FALSE(stick->Stick->activeSelf());
}

}  // namespace
}  // namespace tv::test
