#pragma once
// The 2D physics of one scene: Box2D behind the scene's Rigidbody2D and Collider2D
// components. Reach it as `scene.Service<PhysicsWorld>()`; game code usually goes through
// the Physics2D queries instead (Physics2D.h).
//
// Units. Game code speaks world units (about pixels; speeds of a few hundred units per
// second). Box2D is tuned for bodies of 0.1 to 10 metres and speeds below ~100 m/s, so every
// length crossing the adapter is divided by kUnitsPerMeter on the way in and multiplied on
// the way out: positions, sizes, velocities (units/s), accelerations, forces and impulses
// (mass x units / s^2, mass x units / s). Masses are kilograms, angles are degrees
// counter-clockwise and angular velocities degrees per second on our side. Box2D moves a body
// at most 2 m per step: with the 1/50 s step that caps speeds at 10000 units/s.
//
// One fixed step (FixedStep, run by the scene after every component's FixedUpdate):
//   1. Sync: an object moved or turned by code since the last step takes its body along
//      (teleport); static colliders and kinematic bodies follow their objects the same way;
//      changed fields (sizes, scale, body settings, layer, trigger flag) are applied.
//   2. Box2D steps.
//   3. Dynamic and kinematic bodies write their pose back to their objects.
//   4. Contacts gathered during the step are delivered (see Contacts below).
// Queries run the sync of step 1 first, so they see objects where code put them, also
// before the first step.
//
// Contacts. Box2D only makes contacts where at least one body is Dynamic. Enter and Exit come
// once per pair of colliders (a polyline touching a circle with two segments is one pair).
// Exit also comes, at once, when either collider is disabled, destroyed, loses its body
// (m_Simulated off) or has its shape rebuilt while touching. Each event goes to every enabled
// component of the collider's object, and of its rigidbody's object when that is another
// (a parent); objects already destroyed get nothing. Nothing is delivered from inside Box2D:
// handlers may destroy objects, add or remove colliders and query the world.
// Collision fields: point and normal from the contact (for triggers: the midpoint of the two
// bodies and the line between them); normal points from the other object to ours;
// relativeVelocity is the other body's velocity minus ours, in units per second.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Layers.h"
#include "platform/Math.h"
#include "platform/Scene.h"

namespace tv {

class Collider2D;
class Rigidbody2D;

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    GameObject* object = nullptr;       // the collider's object
    Rigidbody2D* rigidbody = nullptr;   // the collider's body, nullptr for a static collider
    Vec2 point;                         // world units
    Vec2 normal;                        // unit surface normal at the point, facing the ray
    float distance = 0;                 // world units from the origin
    float fraction = 0;                 // distance / the cast's length (0 to 1)
};

// Whether a query sees trigger colliders. UseGlobal follows Physics2D::queriesHitTriggers
// (true by default: triggers are hit).
enum class QueryTriggers { UseGlobal, Collide, Ignore };

class PhysicsWorld : public SceneService {
public:
    static constexpr float kUnitsPerMeter = 100.0f;
    // Casts with an infinite distance stop here (world units).
    static constexpr float kMaxCastDistance = 1.0e6f;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    void FixedStep(float dt) override;

    // World units per second squared; (0, 0) by default: the game is seen from above.
    Vec2 Gravity() const;
    void SetGravity(Vec2 unitsPerSecond2);

    // Applies objects' moves and changed fields to Box2D now (queries do it themselves).
    void SyncTransforms();

    std::optional<RaycastHit2D> Raycast(Vec2 origin, Vec2 direction, float distance = kInfinity,
                                        uint32_t layerMask = Layers::kAll,
                                        QueryTriggers triggers = QueryTriggers::UseGlobal);
    // Every collider along the ray once, nearest first.
    std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance = kInfinity,
                                         uint32_t layerMask = Layers::kAll,
                                         QueryTriggers triggers = QueryTriggers::UseGlobal);
    std::optional<RaycastHit2D> Linecast(Vec2 from, Vec2 to, uint32_t layerMask = Layers::kAll,
                                         QueryTriggers triggers = QueryTriggers::UseGlobal);
    // The nearest collider that reaches into the circle (nearest by distance from `point` to
    // the collider's outline, 0 when inside; ties in the order colliders were enabled).
    Collider2D* OverlapCircle(Vec2 point, float radius, uint32_t layerMask = Layers::kAll,
                              QueryTriggers triggers = QueryTriggers::UseGlobal);
    std::vector<Collider2D*> OverlapCircleAll(Vec2 point, float radius, uint32_t layerMask = Layers::kAll,
                                              QueryTriggers triggers = QueryTriggers::UseGlobal);
    // Colliders whose area contains the point (edges have no area), in the order they were enabled.
    Collider2D* OverlapPoint(Vec2 point, uint32_t layerMask = Layers::kAll,
                             QueryTriggers triggers = QueryTriggers::UseGlobal);
    std::vector<Collider2D*> OverlapPointAll(Vec2 point, uint32_t layerMask = Layers::kAll,
                                             QueryTriggers triggers = QueryTriggers::UseGlobal);

    struct Impl;

private:
    friend class Rigidbody2D;
    friend class Collider2D;
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace tv
