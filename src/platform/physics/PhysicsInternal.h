#pragma once
// The inside of the Box2D adapter, shared by its parts: PhysicsWorld.cpp (the world and its
// step, contact events), PhysicsBodies.cpp (bodies, colliders and their shapes),
// PhysicsQueries.cpp (casts and overlaps) and PhysicsLayers.cpp (the layer-collision matrix).
// Only these files see Box2D.
#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "core/Log.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

namespace tv {
namespace physics {

constexpr float kUnits = PhysicsWorld::kUnitsPerMeter;
constexpr float kToMeters = 1.0f / PhysicsWorld::kUnitsPerMeter;
// Box2D welds points closer than half its linear slop; shapes finer than this are dropped.
constexpr float kMinFeature = 2.0f * b2_linearSlop * kUnits;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

inline b2Vec2 ToB2(Vec2 v) { return {v.x * kToMeters, v.y * kToMeters}; }
inline Vec2 FromB2(const b2Vec2& v) { return {v.x * kUnits, v.y * kUnits}; }

inline b2BodyType ToB2(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Kinematic: return b2_kinematicBody;
        case RigidbodyType2D::Static: return b2_staticBody;
        default: return b2_dynamicBody;
    }
}

// Project-wide layer-collision matrix (PhysicsLayers.cpp): bit b of g_LayerMasks[a] set = layers a
// and b collide; the version changes with every edit, so worlds know to refilter.
extern std::array<uint32_t, 32> g_LayerMasks;
extern uint64_t g_LayerVersion;

inline bool LayersCollide(int a, int b) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return true;
    return (g_LayerMasks[a] >> b) & 1u;
}

inline bool HitTriggers(QueryTriggers triggers) {
    return triggers == QueryTriggers::UseGlobal ? Physics2D::queriesHitTriggers : triggers == QueryTriggers::Collide;
}

}  // namespace physics

// ---- state kept for the components ----

struct ColliderShape {
    enum class Kind { Circle, Polygon, Polyline };
    Kind kind = Kind::Circle;
    Vec2 center;
    float radius = 0;
    std::vector<Vec2> points;
    bool operator==(const ColliderShape&) const = default;
};

struct PhysicsBodyState {
    b2Body* body = nullptr;
    std::vector<Collider2D*> colliders;
    // Settings as Box2D has them, to notice changed fields.
    RigidbodyType2D type = RigidbodyType2D::Dynamic;
    bool simulated = true, bullet = false, fixedRotation = false;
    float gravityScale = 1, linearDrag = 0, angularDrag = 0, mass = 1;
    // The object's pose when body and object last agreed; a different pose means code moved it.
    Vec2 objectPosition;
    float objectRotation = 0;
    // The body's pose at that moment, to write back only what the step changed.
    Vec2 bodyPosition;
    float bodyRotation = 0;
    std::optional<Vec2> movePosition;
    std::optional<float> moveRotation;
    bool restoreVelocity = false;
    b2Vec2 savedVelocity{0, 0};
    float savedAngularVelocity = 0;
};

struct PhysicsShapeState {
    Rigidbody2D* rigidbody = nullptr;
    GameObject* bodyObject = nullptr;  // the rigidbody's object, kept for the contact events
    b2Body* ownBody = nullptr;         // the static body of a collider without a rigidbody
    std::vector<b2Fixture*> fixtures;
    ColliderShape shape;               // in the body's space, world units
    int layer = 0;
    bool trigger = false;
    float friction = 0, bounciness = 0;
    Vec2 objectPosition;               // ownBody's pose as last synced
    float objectRotation = 0;
    uint64_t order = 0;                // when it entered the world; orders query results
    // The hierarchy and body versions `rigidbody` was found at: unchanged, it is still the nearest.
    uint64_t hierarchySeen = ~uint64_t(0), bodiesSeen = ~uint64_t(0);

    b2Body* Body() const { return rigidbody ? rigidbody->m_State->body : ownBody; }
};

// ---- the world ----------------------------------------------------------------------------

struct PhysicsWorld::Impl : b2ContactListener, b2ContactFilter {
    explicit Impl(Scene& s) : scene(s), world(b2Vec2(0, 0)) {
        world.SetContactListener(this);
        world.SetContactFilter(this);
    }

    Scene& scene;
    b2World world;
    ColliderShape scratchShape;  // SyncCollider's working copy, kept to reuse its storage
    uint64_t bodiesVersion = 0;  // bumped whenever a rigidbody joins or leaves the world
    std::vector<Rigidbody2D*> bodies;
    std::vector<Collider2D*> colliders;
    uint64_t nextOrder = 1;
    uint64_t layerVersion = physics::g_LayerVersion;

    using Pair = std::pair<Collider2D*, Collider2D*>;  // ordered by address
    struct Touch {
        int count = 0;  // Box2D contacts between the two (one per segment or child)
        bool trigger = false;
    };
    std::map<Pair, Touch> touching;

    struct Event {
        bool enter = false;
        bool trigger = false;
        Collider2D* a = nullptr;
        Collider2D* b = nullptr;
        GameObject* aBody = nullptr;  // rigidbody objects, when not the colliders' own
        GameObject* bBody = nullptr;
        Vec2 point;
        Vec2 normal;            // from a to b
        Vec2 relativeVelocity;  // b's velocity minus a's
    };
    std::vector<Event> events;
    bool delivering = false;

    static Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

    bool Locked() const {
        if (!world.IsLocked()) return false;
        Log::Error("Error: the physics world cannot change during its step");
        return true;
    }

    // ---- Box2D callbacks: bookkeeping only, never game code ----

    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override;

    void BeginContact(b2Contact* contact) override { OnContact(contact, true); }
    void EndContact(b2Contact* contact) override { OnContact(contact, false); }

    void OnContact(b2Contact* contact, bool begin);

    // ---- delivery, always outside Box2D ----

    void Flush();

    static void SendTo(GameObject* g, const Event& e, const Collision& c);

    static void Deliver(const Event& e);

    // ---- bodies ----

    // Runs for every collider every step: Rigidbody2D is final, so an exact typeid match finds
    // the same bodies a dynamic_cast would, without the cost of a cast per component.
    static Rigidbody2D* NearestBody(const Collider2D& c);

    static void ApplyMass(Rigidbody2D& rb);

    void AddBody(Rigidbody2D& rb);

    void RemoveBody(Rigidbody2D& rb, bool deliver);

    void SyncPose(b2Body* body, const GameObject& g, Vec2& syncedPosition, float& syncedRotation);

    void SyncBody(Rigidbody2D& rb);

    void WriteBack(Rigidbody2D& rb);

    // ---- colliders ----

    // Fills `out` (reusing its points' storage: this runs for every collider every step).
    void ShapeInBody(const Collider2D& c, const Rigidbody2D* rb, ColliderShape& out) const;

    void CreateFixtures(Collider2D& c);

    void DestroyFixtures(Collider2D& c);

    void Attach(Collider2D& c);

    void Detach(Collider2D& c);

    void AddCollider(Collider2D& c);

    void RemoveCollider(Collider2D& c, bool deliver);

    void SyncCollider(Collider2D& c);

    // Brings Box2D up to date with the objects; events it causes are delivered by the caller.
    void Sync();

    void PrepareMove(Rigidbody2D& rb, float dt);

    // Static shapes and resting kinematic ones only: no contact can begin without a dynamic
    // body, and nothing moves by itself, so a full step would change nothing.
    bool NothingToSolve() const;

    void Step(float dt);

    // ---- queries ----

    static bool Accepts(const Collider2D* c, uint32_t mask, bool hitTriggers);

    void BeforeQuery();

    template <class Fn>
    void QueryBox(Vec2 lo, Vec2 hi, Fn&& fn);

    std::vector<RaycastHit2D> Cast(Vec2 origin, Vec2 direction, float distance, uint32_t mask, QueryTriggers triggers,
                                   bool all);

    std::vector<Collider2D*> Circle(Vec2 point, float radius, uint32_t mask, QueryTriggers triggers, bool all);

    std::vector<Collider2D*> Point(Vec2 point, uint32_t mask, QueryTriggers triggers, bool all);
};

}  // namespace tv
