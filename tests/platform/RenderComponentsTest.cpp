/*
 * These tests step small scenes by hand and inspect the draw items that render components produce,
 * without drawing a pixel. Frame advances the global clock and runs one scene step; CollectDraw
 * then fills a DrawList whose positions, sizes and colours are compared with hand-worked values.
 * Components join the scene's drawable list only while enabled on an active object.
 */
#include <gtest/gtest.h>

#include "platform/ComponentRegistry.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/SpriteRenderer.h"

namespace tv {
namespace {

// Runs one frame of dt seconds. The clock is global and must be set before Update, where
// components read it; EndStep closes the step, after which finished objects can no longer be
// found.
void Frame(Scene& scene, float dt) {
    Time::deltaTime = dt;
    Time::frameCount++;
    scene.BeginFrame();
    scene.Update();
    scene.EndStep();
}

size_t WorldDrawables(Scene& scene) { return scene.Service<ComponentList<WorldDrawable>>().Items().size(); }

TEST(RenderComponents, AreRegisteredByName) {
    for (const char* name : {"SpriteRenderer", "Camera", "ParticleBurst", "LineRenderer"})
        EXPECT_TRUE(ComponentRegistry::Has(name)) << name;
}

TEST(RenderComponents, DrawablesJoinTheSceneWhileEnabled) {
    Scene scene("lists");
    auto* sprite = scene.CreateObject("s")->AddComponent<SpriteRenderer>();
    auto* line = scene.CreateObject("l")->AddComponent<LineRenderer>();
    EXPECT_EQ(WorldDrawables(scene), 2u);
    // The two ways of going dark are tested together: one component is disabled, the other's whole
    // object is made inactive.
    sprite->SetEnabled(false);
    line->gameObject().SetActive(false);
    EXPECT_EQ(WorldDrawables(scene), 0u);
    sprite->SetEnabled(true);
    EXPECT_EQ(WorldDrawables(scene), 1u);
}

TEST(RenderComponents, ParticleBurstFadesAndRemovesItsObject) {
    Random::Seed(7);
    Scene scene("burst");
    auto* g = scene.CreateObject("hit");
    g->localPosition = {10, 20, -3};
    auto* burst = g->AddComponent<ParticleBurst>();
    burst->m_Count = 8;
    burst->m_Lifetime = 0.5f;
    burst->m_Spread = 0;  // straight up
    burst->m_Gravity = 0;
    // Equal limits take the chance out of the speed. With no spread or gravity, 0.1 s at 100 units
    // per second lifts each particle by 10, from y 20 to 30.
    burst->m_SpeedMin = burst->m_SpeedMax = 100;
    scene.EndStep();
    Frame(scene, 0.1f);  // Start plays, the first update moves them
    ASSERT_TRUE(burst->IsPlaying());
    DrawList list;
    burst->CollectDraw(list);
    ASSERT_EQ(list.items.size(), 8u);
    EXPECT_NEAR(list.items[0].center.x, 10, 1e-3);
    EXPECT_NEAR(list.items[0].center.y, 30, 1e-3);
    EXPECT_FLOAT_EQ(burst->DrawDepth(), -3);
    float sizeEarly = list.items[0].size.x, alphaEarly = list.items[0].color.a;
    Frame(scene, 0.2f);
    list.Clear();
    burst->CollectDraw(list);
    ASSERT_FALSE(list.items.empty());
    EXPECT_LT(list.items[0].size.x, sizeEarly);
    EXPECT_LT(list.items[0].color.a, alphaEarly);
    // The total is now 0.1 + 0.2 + 0.3 = 0.6 s against a lifetime of 0.5.
    Frame(scene, 0.3f);  // past the lifetime
    EXPECT_EQ(scene.FindObject("hit"), nullptr);
}

TEST(RenderComponents, ParticleBurstPlayRestartsAndCanStay) {
    Scene scene("burst-stay");
    auto* burst = scene.CreateObject("fx")->AddComponent<ParticleBurst>();
    burst->m_PlayOnStart = false;
    burst->m_DestroyWhenDone = false;
    burst->m_Lifetime = 0.2f;
    scene.EndStep();
    Frame(scene, 0.1f);
    EXPECT_FALSE(burst->IsPlaying());
    burst->Play();
    // Play emits the whole burst at once, before any frame has run.
    EXPECT_EQ(burst->LiveCount(), size_t(burst->m_Count));
    Frame(scene, 0.3f);
    EXPECT_FALSE(burst->IsPlaying());
    EXPECT_NE(scene.FindObject("fx"), nullptr);
    burst->Play();
    EXPECT_TRUE(burst->IsPlaying());
}

TEST(RenderComponents, LineRendererPointsInWorldOrObjectSpace) {
    Scene scene("line");
    auto* g = scene.CreateObject("aim");
    g->localPosition = {100, 0, 0};
    g->localRotation = 90;
    auto* line = g->AddComponent<LineRenderer>();
    line->m_Points = {{0, 0}, {10, 0}};
    line->m_Width = 3;
    DrawList list;
    line->CollectDraw(list);
    ASSERT_EQ(list.items.size(), 1u);
    // In world space, the default, the object's position and rotation leave the points alone.
    EXPECT_EQ(list.items[0].points[1], Vec2(10, 0));
    EXPECT_FLOAT_EQ(list.items[0].width, 3);
    line->m_UseWorldSpace = false;
    list.Clear();
    line->CollectDraw(list);
    // In object space the points are turned, then moved: (10, 0) turned by 90 degrees is (0, 10),
    // and adding (100, 0) gives (100, 10).
    EXPECT_NEAR(list.items[0].points[0].x, 100, 1e-3);
    EXPECT_NEAR(list.items[0].points[1].x, 100, 1e-3);
    EXPECT_NEAR(list.items[0].points[1].y, 10, 1e-3);
}

}  // namespace
}  // namespace tv
