/*
 * Tests 2D physics in a live scene: ray, line and overlap queries, body movement, contact events
 * and layer rules. Queries must see moved objects and changed fields without a step in between,
 * while new contacts are found by steps, run either through the fixture's frame loop or directly
 * by FixedSteps. ContactLog turns the events an object receives into strings that tests compare in
 * order. Layer rules and the trigger-query flag are global, so TearDown puts them back.
 */
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "platform/Layers.h"
#include "platform/Templates.h"
#include "platform/physics/Physics2D.h"

namespace tv {
namespace {

// Writes down every contact event its object receives.
struct ContactLog : Component {
    // In order of arrival, each entry being the event and the other object's name, such as
    // "trigger-enter:gate".
    std::vector<std::string> events;
    bool destroyOtherOnCollision = false;
    bool spawnOnCollision = false;

    void Note(const char* what, const Collision& c) { events.push_back(std::string(what) + ":" + c.other->name); }
    void OnCollisionEnter(const Collision& c) override {
        Note("collision-enter", c);
        // Destroy leaves the object in place until the end of the step, so c.other can still be
        // used in this callback.
        if (destroyOtherOnCollision) scene().Destroy(c.other);
        if (spawnOnCollision) {
            // Bodies may be created from a callback: it runs after the Box2D step.
            GameObject* g = scene().CreateObject("spawned");
            g->AddComponent<Rigidbody2D>();
            g->AddComponent<CircleCollider2D>()->m_Radius = 5;
        }
    }
    void OnCollisionExit(const Collision& c) override { Note("collision-exit", c); }
    void OnTriggerEnter(const Collision& c) override { Note("trigger-enter", c); }
    void OnTriggerExit(const Collision& c) override { Note("trigger-exit", c); }
    // Matches by prefix: "trigger" counts enters and exits of every object,
    // "collision-enter:crate" one kind of event with one object.
    int Count(std::string_view prefix) const {
        return int(std::count_if(events.begin(), events.end(), [&](auto& e) { return e.starts_with(prefix); }));
    }
};

class PhysicsTest : public test::SceneFixture {
protected:
    // The raycast test ends with queriesHitTriggers false, and the layer test edits the collision
    // matrix; either would leak into later tests.
    void TearDown() override {
        Physics2D::ResetLayerCollisions();
        Physics2D::queriesHitTriggers = true;
        SceneFixture::TearDown();
    }

    // Position and layer are in place before the helpers below add a collider, so it enters the
    // world where it belongs.
    GameObject* Object(const char* name, Vec2 at, int layer = 0) {
        GameObject* g = scene->CreateObject(name);
        g->SetPosition(Vec3(at));
        g->layer = layer;
        return g;
    }
    CircleCollider2D* Circle(const char* name, Vec2 at, float radius, int layer = 0) {
        auto* c = Object(name, at, layer)->AddComponent<CircleCollider2D>();
        // The collider is already live when its radius is set, so tests built on this helper rely
        // on changed fields being picked up later.
        c->m_Radius = radius;
        return c;
    }
    BoxCollider2D* Box(const char* name, Vec2 at, Vec2 size, int layer = 0) {
        auto* c = Object(name, at, layer)->AddComponent<BoxCollider2D>();
        c->m_Size = size;
        return c;
    }
    // A dynamic ball with a contact log, rolling at `velocity`.
    GameObject* Ball(const char* name, Vec2 at, float radius, Vec2 velocity) {
        GameObject* g = Object(name, at);
        auto* rb = g->AddComponent<Rigidbody2D>();
        g->AddComponent<CircleCollider2D>()->m_Radius = radius;
        g->AddComponent<ContactLog>();
        rb->SetVelocity(velocity);
        return g;
    }
    // Fixed steps straight on the scene: FixedUpdate, then physics and its contacts.
    void FixedSteps(int steps) {
        // Bypasses the frame loop, so the simulated time is exactly steps times the fixed step.
        // EndStep runs once after the last one, so objects destroyed during the steps are removed
        // only then.
        for (int i = 0; i < steps; ++i) scene->FixedStep(Time::fixedDeltaTime);
        scene->EndStep();
    }
};

TEST_F(PhysicsTest, RaycastHonoursLayerMaskDistanceAndTriggers) {
    // A Default-layer post at x 90..110 stands before a border wall at x 190..210.
    int border = Layers::NameToLayer("field-boarder");
    Box("post", {100, 0}, {20, 200});
    BoxCollider2D* wall = Box("wall", {200, 0}, {20, 200}, border);

    struct Case {
        const char* what;
        uint32_t mask;
        float distance;
        bool wallIsTrigger;
        bool globalHitsTriggers;
        QueryTriggers triggers;
        const char* expectObject;  // nullptr: no hit
        float expectDistance;
    };
    // A mask has one bit per layer number: layer 5, for example, would be 1 << 5 = 32.
    const uint32_t borderOnly = 1u << border;
    // Distances are to the near faces: 100 - 20 / 2 = 90 for the post and 200 - 20 / 2 = 190 for
    // the wall, so a ray of 150 falls short and one of 191 just arrives.
    const Case cases[] = {
        {"every layer: the post is first", Layers::kAll, 500, false, true, QueryTriggers::UseGlobal, "post", 90},
        {"border only: the post is seen through", borderOnly, 500, false, true, QueryTriggers::UseGlobal, "wall", 190},
        {"mask without the layer", Layers::Mask({"UI"}), 500, false, true, QueryTriggers::UseGlobal, nullptr, 0},
        {"distance too short", borderOnly, 150, false, true, QueryTriggers::UseGlobal, nullptr, 0},
        {"distance just enough", borderOnly, 191, false, true, QueryTriggers::UseGlobal, "wall", 190},
        {"infinite distance", borderOnly, Physics2D::kInfinity, false, true, QueryTriggers::UseGlobal, "wall", 190},
        {"trigger hit by default", borderOnly, 500, true, true, QueryTriggers::UseGlobal, "wall", 190},
        {"trigger ignored by the call", borderOnly, 500, true, true, QueryTriggers::Ignore, nullptr, 0},
        {"trigger ignored globally", borderOnly, 500, true, false, QueryTriggers::UseGlobal, nullptr, 0},
        {"call overrides the global flag", borderOnly, 500, true, false, QueryTriggers::Collide, "wall", 190},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wall->m_IsTrigger = c.wallIsTrigger;  // a changed field is applied by the next query
        // Matters only to rows that pass UseGlobal; Ignore and Collide decide for themselves.
        Physics2D::queriesHitTriggers = c.globalHitsTriggers;
        auto hit = Physics2D::Raycast({0, 0}, {1, 0}, c.distance, c.mask, c.triggers);
        if (!c.expectObject) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->object->name, c.expectObject);
        EXPECT_EQ(hit->collider->gameObject().name, c.expectObject);
        EXPECT_NEAR(hit->distance, c.expectDistance, 0.5f);
        EXPECT_NEAR(hit->point.x, c.expectDistance, 0.5f);
        // The normal points out of the surface, back towards the start of the ray.
        EXPECT_NEAR(hit->normal.x, -1, 1e-4f);
        // The fraction is the hit distance over the ray length, 190 / 500 = 0.38 for instance; an
        // infinite ray has no useful one.
        if (std::isfinite(c.distance)) EXPECT_NEAR(hit->fraction, c.expectDistance / c.distance, 1e-3f);
        // The boxes have no Rigidbody2D, so a hit on them reports none.
        EXPECT_EQ(hit->rigidbody, nullptr);
    }
}

TEST_F(PhysicsTest, RaycastAllListsEachColliderOnceNearestFirstAndStartsInside) {
    // Created out of distance order, so the sorted result must come from the query and not from
    // the order of creation.
    Box("far", {300, 0}, {20, 20});
    Box("near", {100, 0}, {20, 20});
    Box("around-origin", {0, 0}, {40, 40});
    // Distances stay in world units even though this direction has length 2: the near box is hit
    // at 100 - 10 = 90, not 45.
    auto hits = Physics2D::RaycastAll({0, 0}, {2, 0}, 1000);  // direction need not be unit length
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].object->name, "around-origin");
    // The ray starts inside this box and crosses no surface on the way in, so the hit is at
    // distance 0 with a normal opposite to the ray.
    EXPECT_EQ(hits[0].distance, 0);
    EXPECT_NEAR(hits[0].normal.x, -1, 1e-5f);
    EXPECT_EQ(hits[1].object->name, "near");
    EXPECT_NEAR(hits[1].distance, 90, 0.5f);
    EXPECT_EQ(hits[2].object->name, "far");
    EXPECT_NEAR(hits[2].distance, 290, 0.5f);
    // A zero direction describes no ray and gives an empty list.
    EXPECT_TRUE(Physics2D::RaycastAll({0, 0}, {0, 0}, 1000).empty());
}

TEST_F(PhysicsTest, LinecastAgainstEdgeColliderBorder) {
    // A closed field border 600 x 400 drawn as a polyline on an object at (50, 0) scaled 2:
    // in world units it runs x -550..650, y -400..400.
    int border = Layers::NameToLayer("field-boarder");
    GameObject* field = Object("border", {50, 0}, border);
    field->localScale = {2, 2};
    auto* edge = field->AddComponent<EdgeCollider2D>();
    // The first point is repeated at the end to close the outline; without it the left side would
    // be open. In world units the right side is at 300 * 2 + 50 = 650 and the top at 200 * 2 =
    // 400.
    edge->m_Points = {{-300, -200}, {300, -200}, {300, 200}, {-300, 200}, {-300, -200}};
    Box("player", {400, 0}, {20, 20});  // Default layer, in the way of the first line
    const uint32_t mask = 1u << border;

    struct Case {
        const char* what;
        Vec2 from, to;
        bool expectHit;
        Vec2 point, normal;
    };
    const Case cases[] = {
        {"out through the right side", {0, 0}, {800, 0}, true, {650, 0}, {-1, 0}},
        {"out through the top", {0, 0}, {0, 1000}, true, {0, 400}, {0, -1}},
        {"from outside in: the edge is two-sided", {0, 900}, {0, 0}, true, {0, 400}, {0, 1}},
        {"ends inside the field", {0, 0}, {300, 200}, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto hit = Physics2D::Linecast(c.from, c.to, mask);
        // Stops the test on any mismatch, so the continue below is reached only by the case that
        // expects no hit.
        ASSERT_EQ(hit.has_value(), c.expectHit);
        if (!hit) continue;
        EXPECT_EQ(hit->object, field);
        EXPECT_NEAR(hit->point.x, c.point.x, 0.5f);
        EXPECT_NEAR(hit->point.y, c.point.y, 0.5f);
        EXPECT_NEAR(hit->normal.x, c.normal.x, 1e-4f);
        EXPECT_NEAR(hit->normal.y, c.normal.y, 1e-4f);
        // For the right side this is 650 / 800 = 0.8125, for the top 400 / 1000 = 0.4.
        EXPECT_NEAR(hit->fraction, Vec2::Distance(c.from, c.point) / Vec2::Distance(c.from, c.to), 1e-3f);
    }
    // The same query through an explicit scene.
    EXPECT_TRUE(Physics2D::Linecast(*scene, {0, 0}, {800, 0}, mask).has_value());
    // Edges have no area.
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, mask), nullptr);
}

TEST_F(PhysicsTest, ContentFilesSetColliderAndBodyFields) {
    // Templates are shared by the whole process. They are cleared before loading and again after
    // instantiating; the objects already made from them live on.
    Templates::Clear();
    auto problems = Templates::LoadText(R"({"templates": [
      {"name": "Field", "layer": "field-boarder", "components": [
        {"type": "EdgeCollider2D", "m_Points": [-100, -50, 100, -50, 100, 50], "m_Bounciness": 0.5}]},
      {"name": "Ball", "position": [0, 0, 0], "components": [
        {"type": "Rigidbody2D", "m_BodyType": 1, "m_LinearDrag": 0.3, "m_IsBullet": true},
        {"type": "CircleCollider2D", "m_Radius": 12, "m_Offset": [5, 0], "m_IsTrigger": true}]}
    ]})", "physics-templates");
    // problems[0] is evaluated only when the assertion fails, that is, when the list has an entry.
    ASSERT_TRUE(problems.empty()) << problems[0];
    GameObject* field = scene->Instantiate("Field");
    GameObject* ball = scene->Instantiate("Ball");
    Templates::Clear();
    auto* edge = field->GetComponent<EdgeCollider2D>();
    // The flat list in the file is read as x, y pairs: six numbers make three points.
    EXPECT_EQ(edge->m_Points, (std::vector<Vec2>{{-100, -50}, {100, -50}, {100, 50}}));
    EXPECT_EQ(edge->m_Bounciness, 0.5f);
    auto* rb = ball->GetComponent<Rigidbody2D>();
    EXPECT_EQ(rb->m_BodyType, RigidbodyType2D::Kinematic);
    EXPECT_TRUE(rb->m_IsBullet);
    // The ball's circle covers the starting point, but its layer is not in the mask, so the first
    // hit is the field's side at x = 100.
    auto hit = Physics2D::Linecast({0, 0}, {300, 0}, Layers::Mask({"field-boarder"}));
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.x, 100, 0.5f);
    // Offset 5 plus radius 12 reaches x = 17. Without the offset the circle would end at 12 and
    // miss this point, so both fields must have been loaded.
    EXPECT_EQ(Physics2D::OverlapPoint({16, 0}), ball->GetComponent<Collider2D>());
    // The same point with triggers ignored finds nothing, which shows that m_IsTrigger was loaded
    // as well.
    EXPECT_EQ(Physics2D::OverlapPoint({16, 0}, Layers::kAll, QueryTriggers::Ignore), nullptr);
}

TEST_F(PhysicsTest, OverlapCircleFindsNearestFirstAndSkipsInactiveAndDestroyed) {
    // Three pawns of radius 20 whose outlines are 2, 5 and 8 units from the touch point.
    CircleCollider2D* a = Circle("a", {22, 0}, 20);
    CircleCollider2D* b = Circle("b", {0, 25}, 20);
    CircleCollider2D* c = Circle("c", {-28, 0}, 20);
    Circle("far", {200, 0}, 20);
    for (auto* col : {a, b, c}) col->gameObject().tag = "Pawn";

    // All three pawns are in reach, and the one whose outline is nearest wins. The fourth circle
    // starts at 200 - 20 = 180, far outside.
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 10), a);
    EXPECT_EQ(Physics2D::OverlapCircleAll({0, 0}, 10), (std::vector<Collider2D*>{a, b, c}));
    // A radius of 4 passes the outline at 2 but not those at 5 and 8.
    EXPECT_EQ(Physics2D::OverlapCircleAll({0, 0}, 4), (std::vector<Collider2D*>{a}));

    a->gameObject().SetActive(false);
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 10), b);
    GameObject* parent = Object("parent", {0, 0});
    b->gameObject().SetParent(parent);
    parent->SetActive(false);  // inactive through its parent
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 10), c);
    scene->Destroy(&c->gameObject());  // waiting for the end of the step: already gone for queries
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 10), nullptr);

    // Coming back to active is enough to be found again; b is still hidden by its parent and c is
    // destroyed.
    a->gameObject().SetActive(true);
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 10), a);
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 10, Layers::Mask({"UI"})), nullptr);
}

TEST_F(PhysicsTest, DisablingColliderOrBodyDropsItFromQueries) {
    BoxCollider2D* button = Box("button", {0, 0}, {50, 50}, Layers::NameToLayer("UI"));
    const uint32_t ui = Layers::Mask({"UI"});
    // The button spans -25 to 25 on both axes, so (20, 20) is inside and (30, 0) is outside.
    EXPECT_EQ(Physics2D::OverlapPoint({20, 20}, ui), button);
    EXPECT_EQ(Physics2D::OverlapPoint({30, 0}, ui), nullptr);

    button->SetEnabled(false);
    EXPECT_FALSE(button->IsInWorld());
    EXPECT_EQ(Physics2D::OverlapPoint({20, 20}, ui), nullptr);
    EXPECT_FALSE(Physics2D::Raycast({-100, 0}, {1, 0}, 200, ui).has_value());
    button->SetEnabled(true);
    EXPECT_EQ(Physics2D::OverlapPoint({20, 20}, ui), button);

    // The collider existed first; it must attach to a body that is added later.
    auto* rb = button->gameObject().AddComponent<Rigidbody2D>();
    EXPECT_EQ(button->attachedRigidbody(), rb);
    // Switching off simulation takes the body's colliders out of queries, whereas disabling the
    // body component below only detaches them.
    rb->SetSimulated(false);
    EXPECT_EQ(Physics2D::OverlapPoint({20, 20}, ui), nullptr);
    rb->m_Simulated = true;  // a field set directly takes effect at the next query
    EXPECT_EQ(Physics2D::OverlapPoint({20, 20}, ui), button);
    rb->SetEnabled(false);  // the collider stays, now static
    EXPECT_EQ(button->attachedRigidbody(), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({20, 20}, ui), button);
}

TEST_F(PhysicsTest, QueriesSeeCodeMovesAndFieldChangesBeforeAnyStep) {
    CircleCollider2D* chest = Circle("chest", {0, 0}, 10);
    chest->m_Radius = 30;  // set after it entered the world
    // The z value of 7 plays no part in 2D queries.
    chest->gameObject().SetPosition({500, 0, 7});
    // The circle now ends at 500 + 30 = 530. With the old radius it would end at 510, so this hit
    // needs both the move and the new radius.
    EXPECT_EQ(Physics2D::OverlapPoint({525, 0}), chest);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);

    // A collider on a turned, scaled child of a body: local (50, 0) on a parent turned 90
    // degrees and scaled 2 sits at (0, 100); its radius 10 becomes 20.
    GameObject* body = Object("body", {0, 0});
    body->localRotation = 90;
    body->localScale = {2, 2};
    body->AddComponent<Rigidbody2D>()->m_BodyType = RigidbodyType2D::Kinematic;
    GameObject* child = scene->CreateObject("child", body);
    child->localPosition = {50, 0, 0};
    auto* hand = child->AddComponent<CircleCollider2D>();
    hand->m_Radius = 10;
    EXPECT_EQ(hand->attachedRigidbody(), body->GetComponent<Rigidbody2D>());
    // The scaled circle ends at 100 + 20 = 120, between this point and the next.
    EXPECT_EQ(Physics2D::OverlapPoint({0, 118}), hand);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 122}), nullptr);
    Rect bounds = hand->Bounds();
    // The width is the scaled diameter, 2 * 10 * 2 = 40.
    EXPECT_NEAR(bounds.w, 40, 0.01f);
    EXPECT_NEAR(bounds.Center().y, 100, 0.01f);
}

TEST_F(PhysicsTest, DynamicVelocityMovesTheObjectAndKinematicMovePositionArrives) {
    // With any gravity the ball would drift, and the check that y stays 0 would fail.
    EXPECT_EQ(scene->Service<PhysicsWorld>().Gravity(), (Vec2{0, 0}));
    GameObject* ball = Ball("ball", {0, 0}, 10, {300, 0});
    FixedSteps(50);  // one second
    EXPECT_NEAR(ball->Position().x, 300, 1e-2f);
    EXPECT_NEAR(ball->Position().y, 0, 1e-3f);
    EXPECT_NEAR(ball->GetComponent<Rigidbody2D>()->velocity().x, 300, 1e-2f);

    GameObject* keeper = Object("keeper", {0, -200});
    auto* rb = keeper->AddComponent<Rigidbody2D>();
    rb->m_BodyType = RigidbodyType2D::Kinematic;
    keeper->AddComponent<CircleCollider2D>();
    // Sets a target for the next step: the body covers the whole 80 units within that step.
    rb->MovePosition({80, -200});
    FixedSteps(1);
    EXPECT_NEAR(keeper->Position().x, 80, 1e-3f);
    EXPECT_NEAR(rb->velocity().x, 0, 1e-5f);  // the move does not leave a velocity behind
}

TEST_F(PhysicsTest, TeleportingAnObjectMovesItsBody) {
    GameObject* ball = Ball("ball", {0, 0}, 10, {100, 0});
    auto* rb = ball->GetComponent<Rigidbody2D>();
    FixedSteps(5);
    ball->SetPosition({-400, 50, 3});
    EXPECT_EQ(Physics2D::OverlapPoint({-400, 50}), ball->GetComponent<Collider2D>());
    FixedSteps(1);
    // One step of 0.02 s at speed 100 adds 2 units, giving -398. The distance covered before the
    // teleport no longer counts.
    EXPECT_NEAR(rb->Position().x, -400 + 2, 1e-2f);  // moved on from the new place, velocity kept
    EXPECT_NEAR(ball->Position().y, 50, 1e-3f);
    // Physics works in x and y, so writing the body's place back to the object must keep its z.
    EXPECT_EQ(ball->Position().z, 3);

    // A parent moved by code carries a child body along too.
    GameObject* holder = Object("holder", {0, 0});
    ball->SetParent(holder);
    holder->SetPosition({1000, 0, 0});
    FixedSteps(1);
    // The ball stood at -398 when it got its parent; the parent's move adds 1000 and the step 2
    // more, giving 604.
    EXPECT_NEAR(rb->Position().x, 1000 - 398 + 2, 1e-2f);
}

TEST_F(PhysicsTest, TriggerEnterAndExitOnceEachAsABodyPassesThrough) {
    BoxCollider2D* gate = Box("gate", {200, 0}, {100, 100});
    gate->m_IsTrigger = true;
    auto* gateLog = gate->gameObject().AddComponent<ContactLog>();
    GameObject* ball = Ball("ball", {0, 0}, 10, {300, 0});
    auto* ballLog = ball->GetComponent<ContactLog>();

    // At speed 300 the ball is at x = 180 after 0.6 s, inside the gate's 150 to 250. One more
    // second takes it to 480, clear of the far side.
    StepSeconds(0.6f);  // through the frame loop
    EXPECT_EQ(ballLog->events, (std::vector<std::string>{"trigger-enter:gate"}));
    EXPECT_TRUE(ball->GetComponent<Collider2D>()->IsTouching(*gate));
    StepSeconds(1.0f);
    EXPECT_EQ(ballLog->events, (std::vector<std::string>{"trigger-enter:gate", "trigger-exit:gate"}));
    EXPECT_EQ(gateLog->events, (std::vector<std::string>{"trigger-enter:ball", "trigger-exit:ball"}));
    EXPECT_GT(ball->Position().x, 400);
    EXPECT_NEAR(ball->GetComponent<Rigidbody2D>()->velocity().x, 300, 1e-2f);  // a trigger pushes nothing
}

TEST_F(PhysicsTest, DisablingATouchingColliderSendsExitAtOnce) {
    BoxCollider2D* zone = Box("zone", {0, 0}, {100, 100});
    zone->m_IsTrigger = true;
    GameObject* walker = Ball("walker", {0, 0}, 10, {0, 0});
    auto* log = walker->GetComponent<ContactLog>();
    FixedSteps(1);
    ASSERT_EQ(log->events, (std::vector<std::string>{"trigger-enter:zone"}));

    // Turning to face the other way flips the scale; the centred circle is unchanged, so the
    // contact goes on without Exit and Enter.
    for (int i = 0; i < 4; ++i) {
        walker->localScale.x = -walker->localScale.x;
        FixedSteps(1);
    }
    // The prefix covers enters and exits, so a count of 1 means the four flips added neither.
    EXPECT_EQ(log->Count("trigger"), 1);

    // No step runs before the next check, so the exit has to be sent from within SetEnabled.
    zone->SetEnabled(false);
    EXPECT_EQ(log->events.back(), "trigger-exit:zone");
    zone->SetEnabled(true);
    // Unlike the exit, the new enter needs a step, because contacts are found there.
    FixedSteps(1);
    EXPECT_EQ(log->events.back(), "trigger-enter:zone");
    scene->Destroy(&zone->gameObject());
    scene->EndStep();
    EXPECT_EQ(log->events.back(), "trigger-exit:zone");
    // Two enters and two exits: one pair ended by disabling the zone, the other by destroying it.
    EXPECT_EQ(log->Count("trigger"), 4);
}

// Contact comes when the ball's centre is at 100 - 20 - 10 = 70, after about 0.175 s, well within
// the first half second.
TEST_F(PhysicsTest, CollisionCallbackMayDestroyTheOtherAndCreateBodies) {
    Box("crate", {100, 0}, {40, 40});
    GameObject* ball = Ball("ball", {0, 0}, 10, {400, 0});
    auto* log = ball->GetComponent<ContactLog>();
    log->destroyOtherOnCollision = true;
    log->spawnOnCollision = true;

    StepSeconds(0.5f);
    EXPECT_EQ(log->Count("collision-enter:crate"), 1);
    EXPECT_EQ(log->Count("collision-exit:crate"), 1);  // the crate left while touching
    EXPECT_EQ(scene->FindObject("crate"), nullptr);
    ASSERT_NE(scene->FindObject("spawned"), nullptr);
    // The body made inside the callback must be whole: its collider is attached to its own
    // Rigidbody2D.
    EXPECT_NE(scene->FindObject("spawned")->GetComponent<Collider2D>()->attachedRigidbody(), nullptr);
    ball->GetComponent<Rigidbody2D>()->SetVelocity({400, 0});  // the hit took its speed
    StepSeconds(0.5f);
    // Half a second at 400 carries the ball some 200 units on from about 70. A crate still
    // standing would hold it there.
    EXPECT_GT(ball->Position().x, 150);  // the way is clear again
}

TEST_F(PhysicsTest, ContactsOfAChildColliderReachTheBodysObjectToo) {
    BoxCollider2D* gate = Box("gate", {0, 0}, {100, 100});
    gate->m_IsTrigger = true;
    GameObject* walker = Object("walker", {0, 0});
    walker->AddComponent<Rigidbody2D>();
    auto* walkerLog = walker->AddComponent<ContactLog>();
    // The feet carry a collider but no body of their own, so the collider belongs to the walker's
    // body.
    GameObject* feet = scene->CreateObject("feet", walker);
    feet->AddComponent<CircleCollider2D>()->m_Radius = 10;
    auto* feetLog = feet->AddComponent<ContactLog>();
    auto* gateLog = gate->gameObject().AddComponent<ContactLog>();
    FixedSteps(1);
    EXPECT_EQ(walkerLog->events, (std::vector<std::string>{"trigger-enter:gate"}));
    EXPECT_EQ(feetLog->events, (std::vector<std::string>{"trigger-enter:gate"}));
    // The other side is told once, and the name it gets is that of the collider's object, not of
    // the body's.
    EXPECT_EQ(gateLog->events, (std::vector<std::string>{"trigger-enter:feet"}));
}

TEST_F(PhysicsTest, CollisionReportsPointNormalAndStopsTheBody) {
    Box("wall", {100, 0}, {20, 200});
    GameObject* ball = Ball("ball", {0, 0}, 10, {300, 0});
    // Keeps the last collision received; seen.other stays null if none arrives, which the
    // assertion below checks before reading its name.
    struct Probe : Component {
        Collision seen;
        void OnCollisionEnter(const Collision& c) override { seen = c; }
    };
    auto* probe = ball->AddComponent<Probe>();
    StepSeconds(0.5f);
    ASSERT_NE(probe->seen.other, nullptr);
    EXPECT_EQ(probe->seen.other->name, "wall");
    // The collider is the receiver's own, while other names the object it hit.
    EXPECT_EQ(probe->seen.collider, ball->GetComponent<Collider2D>());
    EXPECT_NEAR(probe->seen.point.x, 90, 1.0f);
    EXPECT_NEAR(probe->seen.normal.x, -1, 1e-3f);  // from the wall towards the ball
    // Taken from the speeds before the hit, as the wall's 0 minus the ball's 300.
    EXPECT_NEAR(probe->seen.relativeVelocity.x, -300, 1.0f);
    // The wall's near face is at 100 - 10 = 90, so a ball of radius 10 comes to rest with its
    // centre at 80.
    EXPECT_NEAR(ball->Position().x, 80, 1.5f);
}

TEST_F(PhysicsTest, LayerCollisionMatrixLetsBodiesPassThrough) {
    int ghosts = Layers::NameToLayer("test-ghost");
    int walls = Layers::NameToLayer("test-wall");
    struct Case {
        bool ignore;
        bool passes;
    };
    for (Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.ignore ? "ignored" : "colliding");
        Physics2D::IgnoreLayerCollision(ghosts, walls, c.ignore);
        // The layers are passed in the opposite order from the call above, since the rule holds
        // for the pair both ways round.
        EXPECT_EQ(Physics2D::GetIgnoreLayerCollision(walls, ghosts), c.ignore);
        BoxCollider2D* wall = Box("wall", {100, 0}, {20, 200}, walls);
        GameObject* ghost = Ball("ghost", {0, 0}, 10, {300, 0});
        // The ball already has its collider here, so the new layer must reach it before the steps
        // look for contacts.
        ghost->layer = ghosts;
        StepSeconds(1.0f);
        // After a second a free ghost is near 300 and a blocked one near 80, so 150 tells the two
        // apart.
        EXPECT_EQ(ghost->Position().x > 150, c.passes);
        EXPECT_EQ(ghost->GetComponent<ContactLog>()->Count("collision-enter"), c.passes ? 0 : 1);
        scene->Destroy(&wall->gameObject());
        scene->Destroy(ghost);
        // Carries out both destructions now; otherwise the next case would start with the old wall
        // and ghost still in the scene.
        scene->EndStep();
    }
}

}  // namespace
}  // namespace tv
