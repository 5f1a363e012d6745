#pragma once
// Queries of the 2D physics world and the project-wide physics settings. Each query exists
// for the active scene (SceneManager::Active()) and for an explicit scene; a scene without
// colliders, or no active scene, simply finds nothing. All values are world units; see
// PhysicsWorld.h for the conversion to Box2D metres, the step order and the contact rules.
//
// What the queries see: enabled colliders of active objects whose body is simulated, on the
// layers of the mask, triggers included unless queriesHitTriggers is false or the call says
// QueryTriggers::Ignore. Objects already destroyed (waiting for the end of the step) are
// skipped. A ray that starts inside a collider hits it at distance 0, its normal facing back
// along the ray.
#include <optional>
#include <vector>

#include "platform/Layers.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

namespace tv::Physics2D {

// Whether queries hit triggers when the call does not say.
inline bool queriesHitTriggers = true;

// Contacts between objects on layers a and b (both 0..31) are made or not, in every scene.
// Applies to existing contacts at the next step.
void IgnoreLayerCollision(int a, int b, bool ignore = true);
bool GetIgnoreLayerCollision(int a, int b);
// Every layer collides with every layer again.
void ResetLayerCollisions();

constexpr float kInfinity = PhysicsWorld::kInfinity;

std::optional<RaycastHit2D> Raycast(Vec2 origin, Vec2 direction, float distance = kInfinity,
                                    uint32_t layerMask = Layers::kAll, QueryTriggers triggers = QueryTriggers::UseGlobal);
std::optional<RaycastHit2D> Raycast(Scene& scene, Vec2 origin, Vec2 direction, float distance = kInfinity,
                                    uint32_t layerMask = Layers::kAll, QueryTriggers triggers = QueryTriggers::UseGlobal);
std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance = kInfinity,
                                     uint32_t layerMask = Layers::kAll, QueryTriggers triggers = QueryTriggers::UseGlobal);
std::vector<RaycastHit2D> RaycastAll(Scene& scene, Vec2 origin, Vec2 direction, float distance = kInfinity,
                                     uint32_t layerMask = Layers::kAll, QueryTriggers triggers = QueryTriggers::UseGlobal);

// The first collider on the straight line from `from` to `to`; fraction is along that line.
std::optional<RaycastHit2D> Linecast(Vec2 from, Vec2 to, uint32_t layerMask = Layers::kAll,
                                     QueryTriggers triggers = QueryTriggers::UseGlobal);
std::optional<RaycastHit2D> Linecast(Scene& scene, Vec2 from, Vec2 to, uint32_t layerMask = Layers::kAll,
                                     QueryTriggers triggers = QueryTriggers::UseGlobal);

// The nearest collider reaching into the circle; All: every one, nearest first.
Collider2D* OverlapCircle(Vec2 point, float radius, uint32_t layerMask = Layers::kAll,
                          QueryTriggers triggers = QueryTriggers::UseGlobal);
Collider2D* OverlapCircle(Scene& scene, Vec2 point, float radius, uint32_t layerMask = Layers::kAll,
                          QueryTriggers triggers = QueryTriggers::UseGlobal);
std::vector<Collider2D*> OverlapCircleAll(Vec2 point, float radius, uint32_t layerMask = Layers::kAll,
                                          QueryTriggers triggers = QueryTriggers::UseGlobal);
std::vector<Collider2D*> OverlapCircleAll(Scene& scene, Vec2 point, float radius, uint32_t layerMask = Layers::kAll,
                                          QueryTriggers triggers = QueryTriggers::UseGlobal);

// Colliders containing the point (touch picking of on-screen controls).
Collider2D* OverlapPoint(Vec2 point, uint32_t layerMask = Layers::kAll,
                         QueryTriggers triggers = QueryTriggers::UseGlobal);
Collider2D* OverlapPoint(Scene& scene, Vec2 point, uint32_t layerMask = Layers::kAll,
                         QueryTriggers triggers = QueryTriggers::UseGlobal);
std::vector<Collider2D*> OverlapPointAll(Vec2 point, uint32_t layerMask = Layers::kAll,
                                         QueryTriggers triggers = QueryTriggers::UseGlobal);
std::vector<Collider2D*> OverlapPointAll(Scene& scene, Vec2 point, uint32_t layerMask = Layers::kAll,
                                         QueryTriggers triggers = QueryTriggers::UseGlobal);

}  // namespace tv::Physics2D
