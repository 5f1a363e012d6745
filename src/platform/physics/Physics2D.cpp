/*
 * Hands 2D physics queries to the PhysicsWorld of one scene, so callers need neither find that
 * world nor check that it exists. Each query comes as a pair: one overload takes the scene, the
 * other asks SceneManager for the active one, and both go through WorldOf, the one place that
 * copes with a null scene or a missing world. Arguments pass on unchanged, including the trigger
 * choice, so masks and QueryTriggers::UseGlobal are resolved in the world. Nothing is cached here:
 * the world is looked up again on each call, so a scene change takes effect at the next query.
 */
#include "platform/physics/Physics2D.h"

#include "platform/SceneManager.h"

namespace tv::Physics2D {
namespace {
// Queries never create a world: a scene without one has nothing to find.
PhysicsWorld* WorldOf(Scene* scene) { return scene ? scene->FindService<PhysicsWorld>() : nullptr; }
}  // namespace

std::optional<RaycastHit2D> Raycast(Scene& scene, Vec2 origin, Vec2 direction, float distance, uint32_t layerMask,
                                    QueryTriggers triggers) {
    // The address of a reference is never null, so here only a missing world leads to the empty
    // result.
    auto* world = WorldOf(&scene);
    return world ? world->Raycast(origin, direction, distance, layerMask, triggers) : std::nullopt;
}
std::optional<RaycastHit2D> Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask,
                                    QueryTriggers triggers) {
    // Active() can yield null when no scene is active; WorldOf turns that into a null world, the
    // same case as a scene without physics.
    auto* world = WorldOf(SceneManager::Active());
    return world ? world->Raycast(origin, direction, distance, layerMask, triggers) : std::nullopt;
}

std::vector<RaycastHit2D> RaycastAll(Scene& scene, Vec2 origin, Vec2 direction, float distance, uint32_t layerMask,
                                     QueryTriggers triggers) {
    auto* world = WorldOf(&scene);
    // Both arms of the conditional need a common type, and a bare {} is not allowed there, hence
    // the spelled-out empty vector.
    return world ? world->RaycastAll(origin, direction, distance, layerMask, triggers) : std::vector<RaycastHit2D>{};
}
std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask,
                                     QueryTriggers triggers) {
    auto* world = WorldOf(SceneManager::Active());
    return world ? world->RaycastAll(origin, direction, distance, layerMask, triggers) : std::vector<RaycastHit2D>{};
}

std::optional<RaycastHit2D> Linecast(Scene& scene, Vec2 from, Vec2 to, uint32_t layerMask, QueryTriggers triggers) {
    auto* world = WorldOf(&scene);
    return world ? world->Linecast(from, to, layerMask, triggers) : std::nullopt;
}
std::optional<RaycastHit2D> Linecast(Vec2 from, Vec2 to, uint32_t layerMask, QueryTriggers triggers) {
    auto* world = WorldOf(SceneManager::Active());
    return world ? world->Linecast(from, to, layerMask, triggers) : std::nullopt;
}

Collider2D* OverlapCircle(Scene& scene, Vec2 point, float radius, uint32_t layerMask, QueryTriggers triggers) {
    auto* world = WorldOf(&scene);
    // The result is a borrowed pointer to a component that its object owns; nullptr means nothing
    // was found or there is no world, and the caller cannot tell the two apart.
    return world ? world->OverlapCircle(point, radius, layerMask, triggers) : nullptr;
}
Collider2D* OverlapCircle(Vec2 point, float radius, uint32_t layerMask, QueryTriggers triggers) {
    auto* world = WorldOf(SceneManager::Active());
    return world ? world->OverlapCircle(point, radius, layerMask, triggers) : nullptr;
}

std::vector<Collider2D*> OverlapCircleAll(Scene& scene, Vec2 point, float radius, uint32_t layerMask,
                                          QueryTriggers triggers) {
    auto* world = WorldOf(&scene);
    // The vector belongs to the caller, but the colliders in it are borrowed and can be destroyed
    // while the caller still holds the list.
    return world ? world->OverlapCircleAll(point, radius, layerMask, triggers) : std::vector<Collider2D*>{};
}
std::vector<Collider2D*> OverlapCircleAll(Vec2 point, float radius, uint32_t layerMask, QueryTriggers triggers) {
    auto* world = WorldOf(SceneManager::Active());
    return world ? world->OverlapCircleAll(point, radius, layerMask, triggers) : std::vector<Collider2D*>{};
}

Collider2D* OverlapPoint(Scene& scene, Vec2 point, uint32_t layerMask, QueryTriggers triggers) {
    auto* world = WorldOf(&scene);
    return world ? world->OverlapPoint(point, layerMask, triggers) : nullptr;
}
Collider2D* OverlapPoint(Vec2 point, uint32_t layerMask, QueryTriggers triggers) {
    auto* world = WorldOf(SceneManager::Active());
    return world ? world->OverlapPoint(point, layerMask, triggers) : nullptr;
}

std::vector<Collider2D*> OverlapPointAll(Scene& scene, Vec2 point, uint32_t layerMask, QueryTriggers triggers) {
    auto* world = WorldOf(&scene);
    return world ? world->OverlapPointAll(point, layerMask, triggers) : std::vector<Collider2D*>{};
}
std::vector<Collider2D*> OverlapPointAll(Vec2 point, uint32_t layerMask, QueryTriggers triggers) {
    auto* world = WorldOf(SceneManager::Active());
    return world ? world->OverlapPointAll(point, layerMask, triggers) : std::vector<Collider2D*>{};
}

}  // namespace tv::Physics2D
