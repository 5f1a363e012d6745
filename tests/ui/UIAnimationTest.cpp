/*
 * Steps UI animation components frame by frame and checks the element's pose at chosen moments.
 * The scene fixture supplies a fixed 1/60 s frame, and Element supplies a fresh object whose local
 * position, scale or rotation the component then changes. The tests read that pose back, together
 * with the component's own timer or progress, and compare it with the expected start, middle or
 * rest. Table tests reuse one scene, so they destroy each element before the next case.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SceneFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "ui/UIAnimation.h"

namespace tv::test {
namespace {

class UIAnimationTest : public SceneFixture {
protected:
    // The default position is off the origin, so a motion that ends at zero instead of returning
    // to its rest place fails the checks.
    GameObject* Element(Vec3 pos = {10, 20, 0}) {
        GameObject* g = scene->CreateObject("element");
        g->localPosition = pos;
        return g;
    }
};

// UIAnimation steps 0.04 per frame at speed 1: 25 frames from the start pose to rest,
// counted from the frame its (zero) delay ends.
TEST_F(UIAnimationTest, EntranceTypesStartPoseAndRest) {
    // startX is absolute: the rest x of 10 plus the type's offset, so 10 + 400 = 410 from the
    // right and 10 - 400 = -390 from the left.
    struct Case { AnimationTypes type; float startX; Vec2 startScale; };
    const Case cases[] = {
        {AnimationTypes::SlideInRight, 410, {1, 1}},
        {AnimationTypes::SlideInLeft, -390, {1, 1}},
        {AnimationTypes::Grow, 10, {0, 0}},
        {AnimationTypes::Spin, 10, {0, 1}},
        {AnimationTypes::SlideOut, 10, {1, 1}},   // no motion at all
        {AnimationTypes::Shrink, 10, {1, 1}},
    };
    for (const auto& c : cases) {
        GameObject* g = Element();
        auto* anim = g->AddComponent<UIAnimation>();
        anim->AnimType = c.type;
        Step();  // Start: the start pose
        EXPECT_NEAR(g->localPosition.x, c.startX, 1e-3) << int(c.type);
        EXPECT_NEAR(g->localScale.x, c.startScale.x, 1e-3) << int(c.type);
        // With the step above this makes 27 frames: Start, the frame that ends the zero delay, and
        // 25 frames of 0.04. Even the types without motion must run their timer out to exactly 1.
        Step(26);
        EXPECT_EQ(anim->Timer, 1) << int(c.type);
        EXPECT_FALSE(anim->Play);
        EXPECT_NEAR(g->localPosition.x, 10, 1e-3) << int(c.type);
        EXPECT_NEAR(g->localScale.x, 1, 1e-3) << int(c.type);
        EXPECT_NEAR(g->localPosition.y, 20, 1e-3);
        // The step after Destroy gives the element a frame to go before the next case creates its
        // own.
        scene->Destroy(g);
        Step();
    }
}

TEST_F(UIAnimationTest, EntranceTakesTwentyFiveFramesAtSpeedOne) {
    GameObject* g = Element({0, 0, 0});
    auto* anim = g->AddComponent<UIAnimation>();
    anim->AnimType = AnimationTypes::SlideInRight;
    Step(2);  // Start, then the zero-delay call starts it
    int frames = 0;
    // The limit of 100 keeps a Play flag that never clears from hanging the run; the count then
    // fails the check for 25.
    while (anim->Play && frames < 100) {
        Step();
        ++frames;
    }
    EXPECT_EQ(frames, 25);
}

TEST_F(UIAnimationTest, LoopWaitsForTheEntrance) {
    GameObject* g = Element();
    auto* entrance = g->AddComponent<UIAnimation>();
    entrance->AnimType = AnimationTypes::Grow;
    auto* loop = g->AddComponent<UIAnimationLoop>();
    loop->AnimType = UIAnimationLoopTypes::Scale;
    // 20 frames fall short of the entrance's 27, so the loop's timer must still be 0. Ten more
    // bring the total to 30, and the loop has begun.
    Step(20);
    EXPECT_EQ(loop->timer, 0);
    Step(10);
    EXPECT_GT(loop->timer, 0);
    EXPECT_NEAR(loop->InitScale.x, 1, 1e-3);  // the rest, not the grow-in's zero
    // The expected scale comes from the loop's own timer, so the check doesn't depend on the exact
    // frame in which the loop began.
    float s = 1 + loop->Radius * std::sin(loop->timer);
    EXPECT_NEAR(g->localScale.x, s, 1e-4);
    // The scale is read without a step in between: the reset must restore the rest scale inside
    // the call.
    loop->ResetUIAnim();
    EXPECT_NEAR(g->localScale.x, 1, 1e-6);
}

TEST_F(UIAnimationTest, ScaleLoopRestartsWithItsStartDelayWhenReEnabled) {
    GameObject* g = Element();
    auto* loop = g->AddComponent<UiAnim_Loop_ScaleA>();
    loop->m_Type = 1;
    StepSeconds(1.5f);
    EXPECT_GT(loop->Progress(), 0.3f);
    g->SetActive(false);
    Step();
    g->SetActive(true);
    // Counted from the re-enabling, 0.9 s still lies inside the start delay and 0.9 + 0.35 = 1.25
    // s lies past it. A loop that resumed where it stopped would already show progress at the
    // first check.
    StepSeconds(0.9f);
    EXPECT_EQ(loop->Progress(), 0);  // waiting out the start delay again
    EXPECT_NEAR(g->localScale.y, 1 + loop->m_Radius, 1e-5);  // cos 0
    StepSeconds(0.35f);
    EXPECT_GT(loop->Progress(), 0.1f);
}

// Timed entrances and tweens: where the element is after a time, in game seconds.
TEST_F(UIAnimationTest, TimedMotionsEndAtRest) {
    struct Case {
        const char* what;
        std::function<void(GameObject*)> setup;
        float seconds;
        std::function<bool(GameObject*)> atEnd;
    };
    // Every atEnd compares exactly, so a motion has to land on its rest value and not merely come
    // near it. The seconds run a little past the motion's length, such as 0.6 for an m_Time of
    // 0.5.
    const Case cases[] = {
        {"StartGrow takes a quarter second", [](GameObject* g) { g->AddComponent<UIAnim_StartGrow>(); }, 0.3f,
         [](GameObject* g) { return g->localScale == Vec2(1, 1); }},
        {"MoveIn returns over m_Time",
         [](GameObject* g) {
             auto* m = g->AddComponent<UIAnimation_MoveIn>();
             m->m_Offset = {0, -300};
             m->m_Time = 0.5f;
         },
         0.6f, [](GameObject* g) { return g->localPosition == Vec3(10, 20, 0); }},
        {"Start offset eases home",
         [](GameObject* g) {
             auto* m = g->AddComponent<UIAnim_Start>();
             m->m_StartOffset = {500, 0};
             m->m_Delay = 0.2f;
         },
         1.0f, [](GameObject* g) { return g->localPosition == Vec3(10, 20, 0); }},
        {"GrowIn ends at 1", [](GameObject* g) { g->AddComponent<UIAnimation_GrowIn>(); }, 0.6f,
         [](GameObject* g) { return g->localScale == Vec2(1, 1); }},
    };
    for (const auto& c : cases) {
        GameObject* g = Element();
        c.setup(g);
        // The element starts out at its rest pose, so an animation that did nothing would pass the
        // final check. Two frames in, it must have left that pose.
        Step(2);
        EXPECT_FALSE(c.atEnd(g)) << c.what << " (already at rest)";
        StepSeconds(c.seconds);
        EXPECT_TRUE(c.atEnd(g)) << c.what;
        scene->Destroy(g);
        Step();
    }
}

// A scale tween names the scale it settles at while it runs (texts are rasterised for that
// size) and stops naming it at rest, so nothing later is drawn for a stale size.
TEST_F(UIAnimationTest, ScaleTweensNameTheirRestOnlyWhileRunning) {
    // Resize and Shrink are static and take no instance, so the scene gets its BaseScriptAnim
    // before the cases run.
    scene->CreateObject("anim")->AddComponent<BaseScriptAnim>();
    struct Case {
        const char* what;
        std::function<void(GameObject*)> start;
        Vec2 rest;
        float seconds;
    };
    const Case cases[] = {
        {"entrance grow", [](GameObject* g) { g->AddComponent<UIAnimation>()->AnimType = AnimationTypes::Grow; }, {1, 1}, 0.6f},
        {"GrowIn", [](GameObject* g) { g->AddComponent<UIAnimation_GrowIn>(); }, {1, 1}, 0.6f},
        {"StartGrow", [](GameObject* g) { g->AddComponent<UIAnim_StartGrow>(); }, {1, 1}, 0.3f},
        {"Resize to 2", [](GameObject* g) { BaseScriptAnim::Resize(g, 1, 2, 0.5f); }, {2, 2}, 0.6f},
        {"Shrink keeps the size it leaves", [](GameObject* g) { BaseScriptAnim::Shrink(g, 0.5f); }, {1, 1}, 0.6f},
    };
    for (const auto& c : cases) {
        GameObject* g = Element();
        Step();
        c.start(g);
        Step(2);
        EXPECT_EQ(g->restScale, c.rest) << c.what << " while running";
        StepSeconds(c.seconds);
        // A restScale of (0, 0) stands for no named rest. Shrink names (1, 1), the size it starts
        // from, and not the size it ends at.
        EXPECT_EQ(g->restScale, Vec2(0, 0)) << c.what << " at rest";
        scene->Destroy(g);
        Step();
    }
}

TEST_F(UIAnimationTest, StartOffsetWaitsForItsDelay) {
    GameObject* g = Element({0, 0, 0});
    auto* m = g->AddComponent<UIAnim_Start>();
    m->m_StartOffset = {500, 0};
    m->m_Delay = 0.5f;
    // 24 frames of 1/60 s are 0.4 s, inside the 0.5 s delay. The offset applies at once (0 + 500);
    // the delay holds back only the way home.
    StepSeconds(0.4f);
    EXPECT_EQ(g->localPosition.x, 500);
}

TEST_F(UIAnimationTest, TweenShorterThanAFrameEndsInItsFirstFrame) {
    auto* base = scene->CreateObject("anim")->AddComponent<BaseScriptAnim>();
    EXPECT_EQ(BaseScriptAnim::m_Main, base);
    GameObject* g = Element();
    Step();
    // 0.001 s is less than a frame of about 0.0167 s. No step runs before the check, so the
    // tween's first update must happen inside the call and already reach the end.
    BaseScriptAnim::MoveFromTo(g, {0, 0, 0}, {100, 0, 0}, 0.001f);
    EXPECT_EQ(g->localPosition, Vec3(100, 0, 0));
    BaseScriptAnim::Resize(g, 1, 2, 0.5f);
    EXPECT_LT(g->localScale.x, 1.1f);
    StepSeconds(0.55f);
    EXPECT_EQ(g->localScale, Vec2(2, 2));
    BaseScriptAnim::Shake(g, 0.3f);
    // 0.1 s is inside the 0.3 s shake, so x is displaced. After 0.4 s in total x must be exactly
    // 100 again, with no drift left over.
    StepSeconds(0.1f);
    EXPECT_NE(g->localPosition.x, 100);
    StepSeconds(0.3f);
    EXPECT_EQ(g->localPosition.x, 100);
}

TEST_F(UIAnimationTest, AlphaAnimStepsATenthPerFrame) {
    GameObject* g = Element();
    auto* alpha = g->AddComponent<AlphaAnim>();
    // Nobody adds a CanvasGroup here: adding AlphaAnim has to bring it along.
    auto* group = g->GetComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr);
    Step();
    alpha->StartFadeOut(true);
    EXPECT_EQ(group->m_Alpha, 1);
    Step();
    EXPECT_NEAR(group->m_Alpha, 0.9f, 1e-5);
    // One frame gave 0.9 and nine more give 0. Ten float steps of 0.1 need not sum to exactly 1,
    // so the exact comparison requires the fade to settle on its end value.
    Step(9);
    EXPECT_EQ(group->m_Alpha, 0);
    EXPECT_FALSE(g->activeSelf());

    alpha->StartFadeIn(true);
    EXPECT_TRUE(g->activeSelf());
    EXPECT_EQ(group->m_Alpha, 0);
    Step(10);
    EXPECT_EQ(group->m_Alpha, 1);
}

TEST_F(UIAnimationTest, FadeControlClearsTheScreenInTwoSeconds) {
    GameObject* black = Element();
    auto* image = black->AddComponent<Image>();
    image->m_Color = Color::Black();
    auto* fade = scene->CreateObject("fade")->AddComponent<FadeControl>();
    fade->m_FadeImage = image;
    StepSeconds(1);
    EXPECT_TRUE(black->activeSelf());
    // The alpha falls by 1/120, about 0.008, per frame over two seconds, so the tolerance of 0.02
    // allows for two frames of start-up.
    EXPECT_NEAR(image->m_Color.a, 0.5f, 0.02f);
    StepSeconds(1.1f);
    EXPECT_FALSE(black->activeSelf());
    fade->StartFadeOut();
    StepSeconds(1.1f);
    EXPECT_TRUE(black->activeSelf());
    EXPECT_EQ(image->m_Color.a, 1);
}

// Loops on the game clock: the pose at a known time.
TEST_F(UIAnimationTest, ClockLoopsFollowGameTime) {
    GameObject* spin = Element();
    spin->AddComponent<UIAnimation_Spin>()->m_Speed = 90;
    GameObject* shake = Element();
    shake->AddComponent<UIAnimation_Shake_B>();
    StepSeconds(1);
    // The expected poses use the clock's own value, because sixty float additions of 1/60 need not
    // give exactly 1.
    float t = Time::time;
    EXPECT_NEAR(spin->localRotation, std::fmod(90 * t, 360.0f), 1e-3);
    EXPECT_NEAR(shake->localScale.x, 1 + 0.1f * std::sin(10 * t), 1e-4);
    // With a time scale of 0 frames still run but game time stands still, so the rotation must not
    // change. The scale is shared state and is put back to 1 at the end.
    Time::timeScale = 0;
    float frozen = spin->localRotation;
    Step(10);
    EXPECT_EQ(spin->localRotation, frozen);
    Time::timeScale = 1;
}

}  // namespace
}  // namespace tv::test
