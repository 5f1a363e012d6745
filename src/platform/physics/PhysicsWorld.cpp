// The Box2D adapter: the per-scene world, the bodies and shapes of the physics components,
// contact bookkeeping and the queries. The only file that sees Box2D.
#include "platform/physics/PhysicsWorld.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <typeinfo>

#include "platform/ComponentRegistry.h"
#include "platform/Log.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace tv {
namespace {

constexpr float kUnits = PhysicsWorld::kUnitsPerMeter;
constexpr float kToMeters = 1.0f / PhysicsWorld::kUnitsPerMeter;
// Box2D welds points closer than half its linear slop; shapes finer than this are dropped.
constexpr float kMinFeature = 2.0f * b2_linearSlop * kUnits;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

b2Vec2 ToB2(Vec2 v) { return {v.x * kToMeters, v.y * kToMeters}; }
Vec2 FromB2(const b2Vec2& v) { return {v.x * kUnits, v.y * kUnits}; }

b2BodyType ToB2(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Kinematic: return b2_kinematicBody;
        case RigidbodyType2D::Static: return b2_staticBody;
        default: return b2_dynamicBody;
    }
}

// Project-wide layer-collision matrix: bit b of g_LayerMasks[a] set = layers a and b collide.
std::array<uint32_t, 32> g_LayerMasks = [] {
    std::array<uint32_t, 32> a;
    a.fill(0xFFFFFFFFu);
    return a;
}();
uint64_t g_LayerVersion = 1;

bool LayersCollide(int a, int b) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return true;
    return (g_LayerMasks[a] >> b) & 1u;
}

bool HitTriggers(QueryTriggers triggers) {
    return triggers == QueryTriggers::UseGlobal ? Physics2D::queriesHitTriggers : triggers == QueryTriggers::Collide;
}

// A collider's place in its body: body-space point = origin + rotate(rotation)(scale * local point).
struct Frame {
    Vec2 origin;
    float rotation = 0;
    Vec2 scale{1, 1};
    Vec2 Apply(Vec2 p) const { return origin + Vec2{p.x * scale.x, p.y * scale.y}.Rotated(rotation); }
};

// Computed from the local fields of the objects between collider and body only, so it is the
// same from step to step while the body moves and turns (no float noise, no needless rebuilds).
Frame FrameIn(const GameObject& collider, const GameObject* bodyObject) {
    Frame f;
    f.scale = collider.LossyScale();
    if (!bodyObject || bodyObject == &collider) return f;
    // Called for every collider every step: the chain is short, so keep it on the stack.
    std::array<const GameObject*, 16> inlineChain;
    std::vector<const GameObject*> deepChain;  // only for unusually deep hierarchies
    size_t n = 0;
    for (const GameObject* g = &collider; g && g != bodyObject; g = g->Parent()) {
        if (n < inlineChain.size()) {
            inlineChain[n++] = g;
        } else {
            if (deepChain.empty()) deepChain.assign(inlineChain.begin(), inlineChain.end());
            deepChain.push_back(g);
        }
    }
    const GameObject* const* chain = deepChain.empty() ? inlineChain.data() : deepChain.data();
    if (!deepChain.empty()) n = deepChain.size();
    float rotation = 0;
    Vec2 origin;
    for (size_t i = n; i-- > 0;) {
        const GameObject* g = chain[i];
        Vec2 ps = g->Parent() ? g->Parent()->LossyScale() : Vec2{1, 1};
        origin += Vec2{g->localPosition.x * ps.x, g->localPosition.y * ps.y}.Rotated(rotation);
        rotation += g->localRotation;
    }
    f.origin = origin;
    f.rotation = rotation;
    return f;
}

bool IsInSubtree(const GameObject* g, const GameObject& root) {
    for (; g; g = g->Parent())
        if (g == &root) return true;
    return false;
}

float PolygonArea(const std::vector<Vec2>& p) {
    float area = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec2& a = p[i];
        const Vec2& b = p[(i + 1) % p.size()];
        area += a.x * b.y - a.y * b.x;
    }
    return std::fabs(area) * 0.5f;
}

}  // namespace

// ---- state kept for the components -------------------------------------------------------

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
    uint64_t layerVersion = g_LayerVersion;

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

    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        Collider2D* a = ColliderOf(fa);
        Collider2D* b = ColliderOf(fb);
        if (!a || !b || !a->m_State || !b->m_State) return false;
        return LayersCollide(a->m_State->layer, b->m_State->layer);
    }

    void BeginContact(b2Contact* contact) override { OnContact(contact, true); }
    void EndContact(b2Contact* contact) override { OnContact(contact, false); }

    void OnContact(b2Contact* contact, bool begin) {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        Collider2D* a = ColliderOf(fa);
        Collider2D* b = ColliderOf(fb);
        if (!a || !b || a == b) return;
        bool swapped = b < a;
        Pair key = swapped ? Pair{b, a} : Pair{a, b};
        Touch* touch;
        if (begin) {
            touch = &touching[key];
            if (touch->count++ > 0) return;
            touch->trigger = fa->IsSensor() || fb->IsSensor();
        } else {
            auto it = touching.find(key);
            if (it == touching.end() || --it->second.count > 0) return;
            touch = &it->second;
        }
        Event e;
        e.enter = begin;
        e.trigger = touch->trigger;
        b2Body* ba = fa->GetBody();
        b2Body* bb = fb->GetBody();
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        int n = contact->GetManifold()->pointCount;
        if (n > 0 && !e.trigger) {
            b2Vec2 sum(0, 0);
            for (int i = 0; i < n; ++i) sum += wm.points[i];
            e.point = FromB2(sum) / float(n);
            e.normal = {wm.normal.x, wm.normal.y};
        } else {
            Vec2 pa = FromB2(ba->GetWorldCenter()), pb = FromB2(bb->GetWorldCenter());
            e.point = (pa + pb) * 0.5f;
            e.normal = (pb - pa).Normalized();
        }
        e.relativeVelocity = FromB2(bb->GetLinearVelocity() - ba->GetLinearVelocity());
        if (!begin) touching.erase(key);
        if (swapped) {
            std::swap(a, b);
            e.normal = -e.normal;
            e.relativeVelocity = -e.relativeVelocity;
        }
        e.a = a;
        e.b = b;
        e.aBody = a->m_State ? a->m_State->bodyObject : nullptr;
        e.bBody = b->m_State ? b->m_State->bodyObject : nullptr;
        events.push_back(e);
    }

    // ---- delivery, always outside Box2D ----

    void Flush() {
        if (delivering) return;  // the outer delivery loop picks up what handlers cause
        delivering = true;
        while (!events.empty()) {
            std::vector<Event> batch;
            batch.swap(events);
            for (const Event& e : batch) Deliver(e);
        }
        delivering = false;
    }

    static void SendTo(GameObject* g, const Event& e, const Collision& c) {
        if (!g || g->IsDestroyed() || !g->activeInHierarchy()) return;
        auto method = e.trigger ? (e.enter ? &Component::OnTriggerEnter : &Component::OnTriggerExit)
                                : (e.enter ? &Component::OnCollisionEnter : &Component::OnCollisionExit);
        // By index: handlers may add components.
        for (size_t i = 0; i < g->Components().size(); ++i) {
            Component* component = g->Components()[i].get();
            if (component->isActiveAndEnabled()) (component->*method)(c);
        }
    }

    static void Deliver(const Event& e) {
        Collision forA{&e.b->gameObject(), e.b, e.a, e.point, -e.normal, e.relativeVelocity};
        Collision forB{&e.a->gameObject(), e.a, e.b, e.point, e.normal, -e.relativeVelocity};
        SendTo(&e.a->gameObject(), e, forA);
        if (e.aBody && e.aBody != &e.a->gameObject()) SendTo(e.aBody, e, forA);
        SendTo(&e.b->gameObject(), e, forB);
        if (e.bBody && e.bBody != &e.b->gameObject()) SendTo(e.bBody, e, forB);
    }

    // ---- bodies ----

    // Runs for every collider every step: Rigidbody2D is final, so an exact typeid match finds
    // the same bodies a dynamic_cast would, without the cost of a cast per component.
    static Rigidbody2D* NearestBody(const Collider2D& c) {
        for (const GameObject* g = &c.gameObject(); g; g = g->Parent())
            for (auto& component : g->Components())
                if (typeid(*component) == typeid(Rigidbody2D))
                    if (auto* rb = static_cast<Rigidbody2D*>(component.get()); rb->m_State) return rb;
        return nullptr;
    }

    static void ApplyMass(Rigidbody2D& rb) {
        b2Body* b = rb.m_State->body;
        rb.m_State->mass = rb.m_Mass;
        if (b->GetType() != b2_dynamicBody) return;
        b->ResetMassData();  // shapes have density 1: this gives the centre and the inertia's shape
        b2MassData md;
        b->GetMassData(&md);
        float mass = std::max(rb.m_Mass, 1e-4f);
        if (md.mass > 0) {
            md.I *= mass / md.mass;
        } else {
            md.center.SetZero();
            md.I = 0;
        }
        md.mass = mass;
        b->SetMassData(&md);
    }

    void AddBody(Rigidbody2D& rb) {
        if (Locked()) return;
        GameObject& g = rb.gameObject();
        auto st = std::make_unique<PhysicsBodyState>();
        b2BodyDef def;
        def.type = ToB2(rb.m_BodyType);
        def.position = ToB2(g.Position().xy());
        def.angle = g.Rotation() * kDeg2Rad;
        def.enabled = rb.m_Simulated;
        def.bullet = rb.m_IsBullet;
        def.fixedRotation = rb.m_FixedRotation;
        def.gravityScale = rb.m_GravityScale;
        def.linearDamping = rb.m_LinearDrag;
        def.angularDamping = rb.m_AngularDrag;
        def.linearVelocity = ToB2(rb.m_PendingVelocity);
        def.angularVelocity = rb.m_PendingAngularVelocity * kDeg2Rad;
        def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
        st->body = world.CreateBody(&def);
        st->type = rb.m_BodyType;
        st->simulated = rb.m_Simulated;
        st->bullet = rb.m_IsBullet;
        st->fixedRotation = rb.m_FixedRotation;
        st->gravityScale = rb.m_GravityScale;
        st->linearDrag = rb.m_LinearDrag;
        st->angularDrag = rb.m_AngularDrag;
        st->objectPosition = g.Position().xy();
        st->objectRotation = g.Rotation();
        st->bodyPosition = FromB2(st->body->GetPosition());
        st->bodyRotation = st->body->GetAngle() * kRad2Deg;
        rb.m_State = std::move(st);
        ++bodiesVersion;
        bodies.push_back(&rb);
        ApplyMass(rb);
        // Colliders at and below this object now move with it.
        for (size_t i = 0; i < colliders.size(); ++i) {
            Collider2D* c = colliders[i];
            if (IsInSubtree(&c->gameObject(), g) && NearestBody(*c) != c->m_State->rigidbody) {
                Detach(*c);
                Attach(*c);
            }
        }
        Flush();
    }

    void RemoveBody(Rigidbody2D& rb, bool deliver) {
        if (!rb.m_State || Locked()) return;
        PhysicsBodyState& st = *rb.m_State;
        rb.m_PendingVelocity = FromB2(st.body->GetLinearVelocity());
        rb.m_PendingAngularVelocity = st.body->GetAngularVelocity() * kRad2Deg;
        std::erase(bodies, &rb);
        std::vector<Collider2D*> owned = st.colliders;
        for (Collider2D* c : owned) Detach(*c);
        world.DestroyBody(st.body);
        rb.m_State.reset();
        ++bodiesVersion;
        // Its colliders fall to a body further up, or become static (those going inactive
        // with it leave in their own OnDisable right after).
        for (Collider2D* c : owned)
            if (c->m_State) Attach(*c);
        if (deliver) Flush();
        else events.clear();
    }

    void SyncPose(b2Body* body, const GameObject& g, Vec2& syncedPosition, float& syncedRotation) {
        Vec2 p = g.Position().xy();
        float r = g.Rotation();
        if (p == syncedPosition && r == syncedRotation) return;
        body->SetTransform(ToB2(p), r * kDeg2Rad);
        if (body->GetType() != b2_staticBody) body->SetAwake(true);
        syncedPosition = p;
        syncedRotation = r;
    }

    void SyncBody(Rigidbody2D& rb) {
        PhysicsBodyState& st = *rb.m_State;
        b2Body* b = st.body;
        bool massChanged = false;
        if (st.type != rb.m_BodyType) {
            st.type = rb.m_BodyType;
            b->SetType(ToB2(rb.m_BodyType));
            massChanged = true;
        }
        if (st.simulated != rb.m_Simulated) {
            st.simulated = rb.m_Simulated;
            b->SetEnabled(rb.m_Simulated);
        }
        if (st.bullet != rb.m_IsBullet) b->SetBullet(st.bullet = rb.m_IsBullet);
        if (st.fixedRotation != rb.m_FixedRotation) {
            b->SetFixedRotation(st.fixedRotation = rb.m_FixedRotation);
            massChanged = true;
        }
        if (st.gravityScale != rb.m_GravityScale) b->SetGravityScale(st.gravityScale = rb.m_GravityScale);
        if (st.linearDrag != rb.m_LinearDrag) b->SetLinearDamping(st.linearDrag = rb.m_LinearDrag);
        if (st.angularDrag != rb.m_AngularDrag) b->SetAngularDamping(st.angularDrag = rb.m_AngularDrag);
        if (massChanged || st.mass != rb.m_Mass) ApplyMass(rb);
        GameObject& g = rb.gameObject();
        if (g.Position().xy() != st.objectPosition || g.Rotation() != st.objectRotation) {
            SyncPose(b, g, st.objectPosition, st.objectRotation);
            st.bodyPosition = FromB2(b->GetPosition());
            st.bodyRotation = b->GetAngle() * kRad2Deg;
        }
    }

    void WriteBack(Rigidbody2D& rb) {
        PhysicsBodyState& st = *rb.m_State;
        b2Body* b = st.body;
        if (!b->IsEnabled() || b->GetType() == b2_staticBody) return;
        Vec2 p = FromB2(b->GetPosition());
        float r = b->GetAngle() * kRad2Deg;
        GameObject& g = rb.gameObject();
        if (p != st.bodyPosition) g.SetPosition(Vec3(p, g.Position().z));
        if (r != st.bodyRotation) g.SetRotation(r);
        st.bodyPosition = p;
        st.bodyRotation = r;
        st.objectPosition = g.Position().xy();
        st.objectRotation = g.Rotation();
    }

    // ---- colliders ----

    // Fills `out` (reusing its points' storage: this runs for every collider every step).
    void ShapeInBody(const Collider2D& c, const Rigidbody2D* rb, ColliderShape& out) const {
        out.kind = ColliderShape::Kind::Circle;  // as a fresh shape: Describe sets only its own fields
        out.center = {};
        out.radius = 0;
        out.points.clear();
        c.Describe(out);
        Frame f = FrameIn(c.gameObject(), rb ? &rb->gameObject() : nullptr);
        if (out.kind == ColliderShape::Kind::Circle) {
            out.center = f.Apply(out.center);
            out.radius = out.radius * std::max(std::fabs(f.scale.x), std::fabs(f.scale.y));
        } else {
            for (Vec2& p : out.points) p = f.Apply(p);
        }
    }

    void CreateFixtures(Collider2D& c) {
        PhysicsShapeState& st = *c.m_State;
        st.layer = c.Layer();
        st.trigger = c.m_IsTrigger;
        st.friction = c.m_Friction;
        st.bounciness = c.m_Bounciness;
        b2Body* body = st.Body();
        b2FixtureDef fd;
        fd.friction = st.friction;
        fd.restitution = st.bounciness;
        fd.isSensor = st.trigger;
        fd.density = 1;
        fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
        const ColliderShape& s = st.shape;
        switch (s.kind) {
            case ColliderShape::Kind::Circle: {
                b2CircleShape circle;
                circle.m_p = ToB2(s.center);
                circle.m_radius = std::max(s.radius, 0.0f) * kToMeters;
                fd.shape = &circle;
                st.fixtures.push_back(body->CreateFixture(&fd));
                break;
            }
            case ColliderShape::Kind::Polygon: {
                bool fine = s.points.size() >= 3 && s.points.size() <= size_t(b2_maxPolygonVertices) &&
                            PolygonArea(s.points) >= kMinFeature * kMinFeature;
                for (size_t i = 0; fine && i < s.points.size(); ++i)
                    fine = Vec2::Distance(s.points[i], s.points[(i + 1) % s.points.size()]) >= kMinFeature;
                if (!fine) {
                    Log::Errorf("Error: collider on {} is too small or not a box", c.gameObject().name);
                    break;
                }
                b2Vec2 pts[b2_maxPolygonVertices];
                for (size_t i = 0; i < s.points.size(); ++i) pts[i] = ToB2(s.points[i]);
                b2PolygonShape polygon;
                polygon.Set(pts, int32(s.points.size()));
                fd.shape = &polygon;
                st.fixtures.push_back(body->CreateFixture(&fd));
                break;
            }
            case ColliderShape::Kind::Polyline: {
                for (size_t i = 0; i + 1 < s.points.size(); ++i) {
                    if (Vec2::Distance(s.points[i], s.points[i + 1]) < kMinFeature) continue;
                    b2EdgeShape edge;
                    edge.SetTwoSided(ToB2(s.points[i]), ToB2(s.points[i + 1]));
                    fd.shape = &edge;
                    st.fixtures.push_back(body->CreateFixture(&fd));
                }
                break;
            }
        }
    }

    void DestroyFixtures(Collider2D& c) {
        PhysicsShapeState& st = *c.m_State;
        b2Body* body = st.Body();
        for (b2Fixture* f : st.fixtures) body->DestroyFixture(f);  // ends its contacts: Exit events
        st.fixtures.clear();
    }

    void Attach(Collider2D& c) {
        PhysicsShapeState& st = *c.m_State;
        GameObject& g = c.gameObject();
        st.rigidbody = NearestBody(c);
        st.hierarchySeen = GameObject::HierarchyVersion();
        st.bodiesSeen = bodiesVersion;
        st.bodyObject = st.rigidbody ? &st.rigidbody->gameObject() : nullptr;
        if (st.rigidbody) {
            st.rigidbody->m_State->colliders.push_back(&c);
        } else {
            b2BodyDef def;
            def.type = b2_staticBody;
            st.objectPosition = g.Position().xy();
            st.objectRotation = g.Rotation();
            def.position = ToB2(st.objectPosition);
            def.angle = st.objectRotation * kDeg2Rad;
            st.ownBody = world.CreateBody(&def);
        }
        st.shape = ColliderShape{};
        ShapeInBody(c, st.rigidbody, st.shape);
        CreateFixtures(c);
        if (st.rigidbody) ApplyMass(*st.rigidbody);
    }

    void Detach(Collider2D& c) {
        PhysicsShapeState& st = *c.m_State;
        DestroyFixtures(c);
        if (st.rigidbody) {
            std::erase(st.rigidbody->m_State->colliders, &c);
            ApplyMass(*st.rigidbody);
        }
        if (st.ownBody) world.DestroyBody(st.ownBody);
        st.ownBody = nullptr;
        st.rigidbody = nullptr;
        st.bodyObject = nullptr;
    }

    void AddCollider(Collider2D& c) {
        if (Locked()) return;
        c.m_State = std::make_unique<PhysicsShapeState>();
        c.m_State->order = nextOrder++;
        colliders.push_back(&c);
        Attach(c);
        Flush();
    }

    void RemoveCollider(Collider2D& c, bool deliver) {
        if (!c.m_State || Locked()) return;
        Detach(c);
        std::erase(colliders, &c);
        std::erase_if(touching, [&c](auto& t) { return t.first.first == &c || t.first.second == &c; });
        c.m_State.reset();
        if (deliver) Flush();
        else events.clear();
    }

    void SyncCollider(Collider2D& c) {
        PhysicsShapeState& st = *c.m_State;
        // The walk up the hierarchy is needed only when objects or bodies changed since.
        if (st.hierarchySeen != GameObject::HierarchyVersion() || st.bodiesSeen != bodiesVersion) {
            if (NearestBody(c) != st.rigidbody) {  // a body came, went, or the object changed parent
                Detach(c);
                Attach(c);
                return;
            }
            st.hierarchySeen = GameObject::HierarchyVersion();
            st.bodiesSeen = bodiesVersion;
        }
        if (st.ownBody) SyncPose(st.ownBody, c.gameObject(), st.objectPosition, st.objectRotation);
        ColliderShape& shape = scratchShape;
        ShapeInBody(c, st.rigidbody, shape);
        if (!(shape == st.shape)) {
            DestroyFixtures(c);
            st.shape = shape;
            CreateFixtures(c);
            if (st.rigidbody) ApplyMass(*st.rigidbody);
            return;
        }
        if (st.trigger != c.m_IsTrigger) {
            st.trigger = c.m_IsTrigger;
            for (b2Fixture* f : st.fixtures) f->SetSensor(st.trigger);
        }
        if (st.friction != c.m_Friction || st.bounciness != c.m_Bounciness) {
            st.friction = c.m_Friction;
            st.bounciness = c.m_Bounciness;
            for (b2Fixture* f : st.fixtures) {
                f->SetFriction(st.friction);
                f->SetRestitution(st.bounciness);
            }
            for (b2ContactEdge* ce = st.Body()->GetContactList(); ce; ce = ce->next) {
                if (ColliderOf(ce->contact->GetFixtureA()) != &c && ColliderOf(ce->contact->GetFixtureB()) != &c) continue;
                ce->contact->ResetFriction();
                ce->contact->ResetRestitution();
            }
        }
        if (st.layer != c.Layer()) {
            st.layer = c.Layer();
            for (b2Fixture* f : st.fixtures) f->Refilter();
        }
    }

    // Brings Box2D up to date with the objects; events it causes are delivered by the caller.
    void Sync() {
        if (Locked()) return;
        if (layerVersion != g_LayerVersion) {
            layerVersion = g_LayerVersion;
            for (Collider2D* c : colliders)
                for (b2Fixture* f : c->m_State->fixtures) f->Refilter();
        }
        for (size_t i = 0; i < bodies.size(); ++i) SyncBody(*bodies[i]);
        for (size_t i = 0; i < colliders.size(); ++i) SyncCollider(*colliders[i]);
    }

    void PrepareMove(Rigidbody2D& rb, float dt) {
        PhysicsBodyState& st = *rb.m_State;
        if (!st.movePosition && !st.moveRotation) return;
        b2Body* b = st.body;
        st.savedVelocity = b->GetLinearVelocity();
        st.savedAngularVelocity = b->GetAngularVelocity();
        st.restoreVelocity = true;
        // A dynamic body loses a share of its velocity to drag before it moves; ask for more.
        bool dynamic = b->GetType() == b2_dynamicBody;
        float linearBoost = dynamic ? 1 + dt * b->GetLinearDamping() : 1;
        float angularBoost = dynamic ? 1 + dt * b->GetAngularDamping() : 1;
        b2Vec2 v = b->GetLinearVelocity();
        float w = b->GetAngularVelocity();
        if (st.movePosition) v = linearBoost / dt * (ToB2(*st.movePosition) - b->GetPosition());
        if (st.moveRotation) w = angularBoost / dt * (*st.moveRotation * kDeg2Rad - b->GetAngle());
        b->SetLinearVelocity(v);
        b->SetAngularVelocity(w);
        b->SetAwake(true);
        st.movePosition.reset();
        st.moveRotation.reset();
    }

    // Static shapes and resting kinematic ones only: no contact can begin without a dynamic
    // body, and nothing moves by itself, so a full step would change nothing.
    bool NothingToSolve() const {
        if (world.GetContactCount() != 0) return false;
        for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext())
            if (b->GetType() == b2_dynamicBody || (b->GetType() == b2_kinematicBody && b->IsAwake())) return false;
        return true;
    }

    void Step(float dt) {
        if (dt <= 0 || Locked()) return;
        Sync();
        Flush();
        for (size_t i = 0; i < bodies.size(); ++i) PrepareMove(*bodies[i], dt);
        if (NothingToSolve()) {
            // What the step would still do: hand the shapes moved since to the broad phase
            // (it finds no pairs here), so its move buffer does not grow.
            const_cast<b2ContactManager&>(world.GetContactManager()).FindNewContacts();
        } else {
            world.Step(dt, kVelocityIterations, kPositionIterations);
        }
        for (Rigidbody2D* rb : bodies) {
            PhysicsBodyState& st = *rb->m_State;
            if (!st.restoreVelocity) continue;
            st.restoreVelocity = false;
            st.body->SetLinearVelocity(st.savedVelocity);
            st.body->SetAngularVelocity(st.savedAngularVelocity);
        }
        for (Rigidbody2D* rb : bodies) WriteBack(*rb);
        Flush();
    }

    // ---- queries ----

    static bool Accepts(const Collider2D* c, uint32_t mask, bool hitTriggers) {
        if (!c || !c->m_State || !c->isActiveAndEnabled()) return false;
        int layer = c->Layer();
        if (layer < 0 || layer > 31 || !((mask >> layer) & 1u)) return false;
        if (c->m_State->trigger && !hitTriggers) return false;
        return !c->gameObject().IsDestroyed();
    }

    void BeforeQuery() {
        Sync();
        Flush();
    }

    template <class Fn>
    void QueryBox(Vec2 lo, Vec2 hi, Fn&& fn) {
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

    std::vector<RaycastHit2D> Cast(Vec2 origin, Vec2 direction, float distance, uint32_t mask, QueryTriggers triggers,
                                   bool all) {
        BeforeQuery();
        Vec2 d = direction.Normalized();
        float length = std::min(distance, kMaxCastDistance);
        if (d == Vec2{} || !(length > 0)) return {};
        bool hitTriggers = HitTriggers(triggers);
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
        cb.fn = [&](b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) -> float {
            Collider2D* c = ColliderOf(f);
            if (!Accepts(c, mask, hitTriggers)) return -1;  // look through it
            keep(c, FromB2(p), Vec2{n.x, n.y}, fraction * length);
            return all ? 1 : fraction;
        };
        b2Vec2 end = ToB2(origin + d * length);
        if ((end - start).LengthSquared() > 0) world.RayCast(&cb, start, end);
        std::vector<RaycastHit2D> hits;
        for (auto& [c, h] : best) hits.push_back(h);
        std::sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
            if (a.distance != b.distance) return a.distance < b.distance;
            return a.collider->m_State->order < b.collider->m_State->order;
        });
        if (!all && hits.size() > 1) hits.resize(1);
        return hits;
    }

    std::vector<Collider2D*> Circle(Vec2 point, float radius, uint32_t mask, QueryTriggers triggers, bool all) {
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

    std::vector<Collider2D*> Point(Vec2 point, uint32_t mask, QueryTriggers triggers, bool all) {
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
};

// ---- PhysicsWorld -------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& scene) : m_Impl(std::make_unique<Impl>(scene)) {}

PhysicsWorld::~PhysicsWorld() {
    // Components normally left in OnDisable; any still here must not point at a dead world.
    for (Collider2D* c : m_Impl->colliders) {
        c->m_State.reset();
        c->m_World = nullptr;
    }
    for (Rigidbody2D* rb : m_Impl->bodies) {
        rb->m_State.reset();
        rb->m_World = nullptr;
    }
}

void PhysicsWorld::FixedStep(float dt) { m_Impl->Step(dt); }

Vec2 PhysicsWorld::Gravity() const { return FromB2(m_Impl->world.GetGravity()); }
void PhysicsWorld::SetGravity(Vec2 g) { m_Impl->world.SetGravity(ToB2(g)); }

void PhysicsWorld::SyncTransforms() { m_Impl->BeforeQuery(); }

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

// ---- layer-collision matrix ------------------------------------------------------------------

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Errorf("Error: no layer pair {} and {}", a, b);
        return;
    }
    if (ignore) {
        g_LayerMasks[a] &= ~(1u << b);
        g_LayerMasks[b] &= ~(1u << a);
    } else {
        g_LayerMasks[a] |= 1u << b;
        g_LayerMasks[b] |= 1u << a;
    }
    ++g_LayerVersion;
}

bool Physics2D::GetIgnoreLayerCollision(int a, int b) { return !LayersCollide(a, b); }

void Physics2D::ResetLayerCollisions() {
    g_LayerMasks.fill(0xFFFFFFFFu);
    ++g_LayerVersion;
}

// ---- Rigidbody2D --------------------------------------------------------------------------

Rigidbody2D::Rigidbody2D() = default;

Rigidbody2D::~Rigidbody2D() {
    if (m_State && m_World) m_World->m_Impl->RemoveBody(*this, false);
}

void Rigidbody2D::Reflect(FieldVisitor& v) {
    v.Field("m_BodyType", m_BodyType);
    v.Field("m_Simulated", m_Simulated);
    v.Field("m_Mass", m_Mass);
    v.Field("m_LinearDrag", m_LinearDrag);
    v.Field("m_AngularDrag", m_AngularDrag);
    v.Field("m_GravityScale", m_GravityScale);
    v.Field("m_FixedRotation", m_FixedRotation);
    v.Field("m_IsBullet", m_IsBullet);
}

void Rigidbody2D::OnEnable() {
    m_World = &scene().Service<PhysicsWorld>();
    m_World->m_Impl->AddBody(*this);
}

void Rigidbody2D::OnDisable() {
    if (m_State) m_World->m_Impl->RemoveBody(*this, true);
}

Vec2 Rigidbody2D::velocity() const {
    return m_State ? FromB2(m_State->body->GetLinearVelocity()) : m_PendingVelocity;
}

void Rigidbody2D::SetVelocity(Vec2 v) {
    if (m_State) m_State->body->SetLinearVelocity(ToB2(v));
    else m_PendingVelocity = v;
}

float Rigidbody2D::angularVelocity() const {
    return m_State ? m_State->body->GetAngularVelocity() * kRad2Deg : m_PendingAngularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (m_State) m_State->body->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
    else m_PendingAngularVelocity = degreesPerSecond;
}

void Rigidbody2D::AddForce(Vec2 force) {
    if (m_State) m_State->body->ApplyForceToCenter(ToB2(force), true);
}

void Rigidbody2D::AddImpulse(Vec2 impulse) {
    if (m_State) m_State->body->ApplyLinearImpulseToCenter(ToB2(impulse), true);
}

void Rigidbody2D::AddTorque(float torque) {
    if (m_State) m_State->body->ApplyTorque(torque * kToMeters * kToMeters, true);
}

void Rigidbody2D::MovePosition(Vec2 position) {
    if (m_State && m_State->body->IsEnabled() && m_BodyType != RigidbodyType2D::Static) {
        m_State->movePosition = position;
        return;
    }
    GameObject& g = gameObject();
    g.SetPosition(Vec3(position, g.Position().z));
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (m_State && m_State->body->IsEnabled() && m_BodyType != RigidbodyType2D::Static) {
        m_State->moveRotation = degrees;
        return;
    }
    gameObject().SetRotation(degrees);
}

Vec2 Rigidbody2D::Position() const {
    return m_State ? FromB2(m_State->body->GetPosition()) : gameObject().Position().xy();
}

float Rigidbody2D::Rotation() const {
    return m_State ? m_State->body->GetAngle() * kRad2Deg : gameObject().Rotation();
}

void Rigidbody2D::SetSimulated(bool simulated) {
    m_Simulated = simulated;
    if (!m_State) return;
    m_World->m_Impl->SyncBody(*this);
    m_World->m_Impl->Flush();
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    m_BodyType = type;
    if (!m_State) return;
    m_World->m_Impl->SyncBody(*this);
    m_World->m_Impl->Flush();
}

bool Rigidbody2D::IsAwake() const { return m_State && m_State->body->IsAwake(); }

void Rigidbody2D::WakeUp() {
    if (m_State) m_State->body->SetAwake(true);
}

TV_COMPONENT(Rigidbody2D);

// ---- colliders ----------------------------------------------------------------------------

Collider2D::Collider2D() = default;

Collider2D::~Collider2D() {
    if (m_State && m_World) m_World->m_Impl->RemoveCollider(*this, false);
}

void Collider2D::Reflect(FieldVisitor& v) {
    v.Field("m_IsTrigger", m_IsTrigger);
    v.Field("m_Friction", m_Friction);
    v.Field("m_Bounciness", m_Bounciness);
    v.Field("m_Offset", m_Offset);
}

void Collider2D::OnEnable() {
    m_World = &scene().Service<PhysicsWorld>();
    m_World->m_Impl->AddCollider(*this);
}

void Collider2D::OnDisable() {
    if (m_State) m_World->m_Impl->RemoveCollider(*this, true);
}

Rigidbody2D* Collider2D::attachedRigidbody() const { return m_State ? m_State->rigidbody : nullptr; }

bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
    if (!m_State) return false;
    m_World->m_Impl->BeforeQuery();
    if (!m_State) return false;  // a handler may have taken it out
    b2Vec2 p = ToB2(worldPoint);
    for (b2Fixture* f : m_State->fixtures)
        if (f->TestPoint(p)) return true;
    return false;
}

bool Collider2D::IsTouching(const Collider2D& other) const {
    if (!m_State || !m_World) return false;
    auto key = this < &other ? PhysicsWorld::Impl::Pair{const_cast<Collider2D*>(this), const_cast<Collider2D*>(&other)}
                             : PhysicsWorld::Impl::Pair{const_cast<Collider2D*>(&other), const_cast<Collider2D*>(this)};
    return m_World->m_Impl->touching.contains(key);
}

Rect Collider2D::Bounds() const {
    if (!m_State) return {};
    const PhysicsShapeState& st = *m_State;
    b2Body* body = st.Body();
    const b2Transform& xf = body->GetTransform();
    auto toWorld = [&xf](Vec2 p) { return FromB2(b2Mul(xf, ToB2(p))); };
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    auto grow = [&](Vec2 p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    };
    if (st.shape.kind == ColliderShape::Kind::Circle) {
        Vec2 c = toWorld(st.shape.center);
        grow(c - Vec2{st.shape.radius, st.shape.radius});
        grow(c + Vec2{st.shape.radius, st.shape.radius});
    } else {
        for (Vec2 p : st.shape.points) grow(toWorld(p));
    }
    if (lo.x > hi.x) return {};
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void CircleCollider2D::Reflect(FieldVisitor& v) {
    Collider2D::Reflect(v);
    v.Field("m_Radius", m_Radius);
}

void CircleCollider2D::Describe(ColliderShape& out) const {
    out.kind = ColliderShape::Kind::Circle;
    out.center = m_Offset;
    out.radius = m_Radius;
}

void BoxCollider2D::Reflect(FieldVisitor& v) {
    Collider2D::Reflect(v);
    v.Field("m_Size", m_Size);
}

void BoxCollider2D::Describe(ColliderShape& out) const {
    out.kind = ColliderShape::Kind::Polygon;
    Vec2 h = m_Size * 0.5f;
    out.points = {m_Offset + Vec2{-h.x, -h.y}, m_Offset + Vec2{h.x, -h.y}, m_Offset + Vec2{h.x, h.y},
                  m_Offset + Vec2{-h.x, h.y}};
}

void EdgeCollider2D::Reflect(FieldVisitor& v) {
    Collider2D::Reflect(v);
    std::vector<float> flat;
    for (Vec2 p : m_Points) {
        flat.push_back(p.x);
        flat.push_back(p.y);
    }
    v.Field("m_Points", flat);
    if (flat.size() % 2) Log::Error("Error: EdgeCollider2D m_Points needs pairs of numbers [x0, y0, x1, y1, ...]");
    m_Points.clear();
    for (size_t i = 0; i + 1 < flat.size(); i += 2) m_Points.push_back({flat[i], flat[i + 1]});
}

void EdgeCollider2D::Describe(ColliderShape& out) const {
    out.kind = ColliderShape::Kind::Polyline;
    out.points.clear();
    for (Vec2 p : m_Points) out.points.push_back(p + m_Offset);
}

TV_COMPONENT(CircleCollider2D);
TV_COMPONENT(BoxCollider2D);
TV_COMPONENT(EdgeCollider2D);

}  // namespace tv
