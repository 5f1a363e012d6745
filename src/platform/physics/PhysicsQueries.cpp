// The Box2D adapter's queries: rays, line casts and overlaps of circles and points, in a
// stable order (distance, then the order colliders entered the world). See PhysicsInternal.h.
#include "platform/physics/PhysicsInternal.h"

#include <box2d/b2_distance.h>

#include <algorithm>
#include <functional>

namespace tv {
using namespace physics;

// Asks the broad phase for fixtures whose bounding boxes overlap the box from lo to hi. Those
// boxes are padded, so the fixtures are candidates and callers still need an exact test. A fixture
// with several child shapes can be reported more than once.
template <class Fn>
void PhysicsWorld::Impl::QueryBox(Vec2 lo, Vec2 hi, Fn&& fn) {
    using F = std::remove_reference_t<Fn>;
    struct Callback : b2QueryCallback {
        F* fn;
        bool ReportFixture(b2Fixture* f) override {
            (*fn)(f);
            return true;
        }
    } cb;
    cb.fn = &fn;
    b2AABB box;
    box.lowerBound = ToB2(lo);
    box.upperBound = ToB2(hi);
    world.QueryAABB(&cb, box);
}

// The layer is read from the object now, while the trigger flag is the one last synced. The range
// check must come before the shift, since shifting a 32-bit value by 32 or more is undefined.
bool PhysicsWorld::Impl::Accepts(const Collider2D* c, uint32_t mask, bool hitTriggers) {
    if (!c || !c->m_State || !c->isActiveAndEnabled()) return false;
    int layer = c->Layer();
    if (layer < 0 || layer > 31 || !((mask >> layer) & 1u)) return false;
    if (c->m_State->trigger && !hitTriggers) return false;
    return !c->gameObject().IsDestroyed();
}

// Sync can end contacts, so Exit events may reach game code before the query runs. For a query
// made inside a handler, Flush returns at once and the events wait for the outer loop.
void PhysicsWorld::Impl::BeforeQuery() {
    Sync();
    Flush();
}

std::vector<RaycastHit2D> PhysicsWorld::Impl::Cast(Vec2 origin, Vec2 direction, float distance, uint32_t mask, QueryTriggers triggers,
                               bool all) {
    BeforeQuery();
    Vec2 d = direction.Normalized();
    // An infinite distance becomes 1,000,000 units, which gives the ray a finite end point. The
    // negated test below also turns away a NaN distance.
    float length = std::min(distance, kMaxCastDistance);
    if (d == Vec2{} || !(length > 0)) return {};
    bool hitTriggers = HitTriggers(triggers);
    // A collider can be hit through several fixtures or segments; its nearest hit stays, so hits
    // at 120 and 80 leave 80.
    std::map<Collider2D*, RaycastHit2D> best;
    auto keep = [&](Collider2D* c, Vec2 point, Vec2 normal, float at) {
        auto [it, added] = best.try_emplace(c);
        if (!added && it->second.distance <= at) return;
        RaycastHit2D& h = it->second;
        h.collider = c;
        h.object = &c->gameObject();
        h.rigidbody = c->m_State->rigidbody;
        h.point = point;
        h.normal = normal;
        h.distance = at;
        h.fraction = at / length;
    };
    // Starting inside a collider hits it at once.
    b2Vec2 start = ToB2(origin);
    Vec2 nudge{0.01f, 0.01f};
    // Box2D's ray cast reports no hit on a circle or polygon that contains the start, so those are
    // found here with a point test. Distance 0 then beats later hits on the same collider.
    QueryBox(origin - nudge, origin + nudge, [&](b2Fixture* f) {
        Collider2D* c = ColliderOf(f);
        if (Accepts(c, mask, hitTriggers) && f->TestPoint(start)) keep(c, origin, -d, 0);
    });
    struct Callback : b2RayCastCallback {
        std::function<float(b2Fixture*, const b2Vec2&, const b2Vec2&, float)> fn;
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) override {
            return fn(f, p, n, fraction);
        }
    } cb;
    // The return value steers Box2D: -1 ignores the fixture, 1 keeps the full ray, and a fraction
    // cuts the ray there so that farther fixtures drop out.
    cb.fn = [&](b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) -> float {
        Collider2D* c = ColliderOf(f);
        if (!Accepts(c, mask, hitTriggers)) return -1;  // look through it
        keep(c, FromB2(p), Vec2{n.x, n.y}, fraction * length);
        return all ? 1 : fraction;
    };
    b2Vec2 end = ToB2(origin + d * length);
    // Box2D asserts on a ray without length, which a very short cast can become after rounding.
    if ((end - start).LengthSquared() > 0) world.RayCast(&cb, start, end);
    std::vector<RaycastHit2D> hits;
    for (auto& [c, h] : best) hits.push_back(h);
    std::sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->m_State->order < b.collider->m_State->order;
    });
    // Cutting the ray does not remove farther hits found earlier, so more than one can be left.
    if (!all && hits.size() > 1) hits.resize(1);
    return hits;
}

// Measures the gap from the point to each candidate shape and keeps colliders whose gap is at most
// the radius. For a circle shape of radius 30 centred 100 units away the gap is 100 - 30 = 70, so
// a query radius of 80 finds it and 60 does not. Negative and NaN radii find nothing; 0 is
// allowed.
std::vector<Collider2D*> PhysicsWorld::Impl::Circle(Vec2 point, float radius, uint32_t mask, QueryTriggers triggers, bool all) {
    BeforeQuery();
    if (!(radius >= 0)) return {};
    bool hitTriggers = HitTriggers(triggers);
    std::map<Collider2D*, float> found;
    b2Vec2 center = ToB2(point);
    b2Vec2 origin(0, 0);
    b2Transform at;
    at.Set(center, 0);
    Vec2 reach{radius + 0.01f, radius + 0.01f};
    QueryBox(point - reach, point + reach, [&](b2Fixture* f) {
        Collider2D* c = ColliderOf(f);
        if (!Accepts(c, mask, hitTriggers)) return;
        const b2Shape* shape = f->GetShape();
        for (int32 child = 0; child < shape->GetChildCount(); ++child) {
            b2DistanceInput input;
            input.proxyA.Set(shape, child);
            input.proxyB.Set(&origin, 1, 0);
            input.transformA = f->GetBody()->GetTransform();
            input.transformB = at;
            input.useRadii = false;  // cores; only circles have a radius that counts
            b2SimplexCache cache;
            // Zero tells b2Distance that there is no earlier simplex to start from; it reads the
            // cache before filling it.
            cache.count = 0;
            b2DistanceOutput out;
            b2Distance(&out, &cache, &input);
            float gap = out.distance * kUnits;
            if (shape->GetType() == b2Shape::e_circle) gap = std::max(0.0f, gap - shape->m_radius * kUnits);
            if (gap > radius) continue;
            auto [it, added] = found.try_emplace(c, gap);
            if (!added) it->second = std::min(it->second, gap);
        }
    });
    std::vector<std::pair<float, Collider2D*>> sorted;
    for (auto& [c, gap] : found) sorted.emplace_back(gap, c);
    // Colliders around the point tie at gap 0, so their order of entry decides; the map's own
    // order follows addresses and can change between runs.
    std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return a.second->m_State->order < b.second->m_State->order;
    });
    std::vector<Collider2D*> out;
    for (auto& [gap, c] : sorted) {
        out.push_back(c);
        if (!all) break;
    }
    return out;
}

// Box2D's point test is false for edges and chains, so such fixtures never match. A collider with
// several fixtures around the point is listed once.
std::vector<Collider2D*> PhysicsWorld::Impl::Point(Vec2 point, uint32_t mask, QueryTriggers triggers, bool all) {
    BeforeQuery();
    bool hitTriggers = HitTriggers(triggers);
    std::vector<Collider2D*> out;
    b2Vec2 p = ToB2(point);
    Vec2 nudge{0.01f, 0.01f};
    QueryBox(point - nudge, point + nudge, [&](b2Fixture* f) {
        Collider2D* c = ColliderOf(f);
        if (Accepts(c, mask, hitTriggers) && f->TestPoint(p) && std::find(out.begin(), out.end(), c) == out.end())
            out.push_back(c);
    });
    std::sort(out.begin(), out.end(),
              [](Collider2D* a, Collider2D* b) { return a->m_State->order < b->m_State->order; });
    if (!all && out.size() > 1) out.resize(1);
    return out;
}

// ---- PhysicsWorld ----

std::optional<RaycastHit2D> PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask,
                                                  QueryTriggers triggers) {
    auto hits = m_Impl->Cast(origin, direction, distance, layerMask, triggers, false);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<RaycastHit2D> PhysicsWorld::RaycastAll(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask,
                                                   QueryTriggers triggers) {
    return m_Impl->Cast(origin, direction, distance, layerMask, triggers, true);
}

// If both points are equal the length is 0 and nothing is found, even inside a collider.
std::optional<RaycastHit2D> PhysicsWorld::Linecast(Vec2 from, Vec2 to, uint32_t layerMask, QueryTriggers triggers) {
    return Raycast(from, to - from, Vec2::Distance(from, to), layerMask, triggers);
}

Collider2D* PhysicsWorld::OverlapCircle(Vec2 point, float radius, uint32_t layerMask, QueryTriggers triggers) {
    auto found = m_Impl->Circle(point, radius, layerMask, triggers, false);
    return found.empty() ? nullptr : found.front();
}

std::vector<Collider2D*> PhysicsWorld::OverlapCircleAll(Vec2 point, float radius, uint32_t layerMask,
                                                        QueryTriggers triggers) {
    return m_Impl->Circle(point, radius, layerMask, triggers, true);
}

Collider2D* PhysicsWorld::OverlapPoint(Vec2 point, uint32_t layerMask, QueryTriggers triggers) {
    auto found = m_Impl->Point(point, layerMask, triggers, false);
    return found.empty() ? nullptr : found.front();
}

std::vector<Collider2D*> PhysicsWorld::OverlapPointAll(Vec2 point, uint32_t layerMask, QueryTriggers triggers) {
    return m_Impl->Point(point, layerMask, triggers, true);
}

}  // namespace tv
