// The Box2D adapter's bodies and colliders: Rigidbody2D and the collider components, their
// Box2D bodies and fixtures, and the shapes in body space. See PhysicsInternal.h.
#include "platform/physics/PhysicsInternal.h"

#include <algorithm>
#include <typeinfo>

#include "platform/ComponentRegistry.h"

namespace tv {
using namespace physics;

namespace {

// A collider's place in its body: body-space point = origin + rotate(rotation)(scale * local point).
struct Frame {
    Vec2 origin;
    float rotation = 0;
    Vec2 scale{1, 1};
    // The order matters: scale along the collider's own axes, then turn, then shift. With scale
    // (2, 1), rotation 180 and origin (10, 0), the point (5, 0) becomes (10, 0), then (-10, 0),
    // then (0, 0).
    Vec2 Apply(Vec2 p) const { return origin + Vec2{p.x * scale.x, p.y * scale.y}.Rotated(rotation); }
};

// Computed from the local fields of the objects between collider and body only, so it is the
// same from step to step while the body moves and turns (no float noise, no needless rebuilds).
Frame FrameIn(const GameObject& collider, const GameObject* bodyObject) {
    Frame f;
    // A Box2D body carries only a position and an angle, so the whole scale, including that of the
    // body's object and its parents, has to go into the shape.
    f.scale = collider.LossyScale();
    // Without a rigidbody the collider gets a static body at its own position and angle (see
    // Attach), so as on the body's own object there is no offset or turn to add.
    if (!bodyObject || bodyObject == &collider) return f;
    // Called for every collider every step: the chain is short, so keep it on the stack.
    std::array<const GameObject*, 16> inlineChain;
    std::vector<const GameObject*> deepChain;  // only for unusually deep hierarchies
    size_t n = 0;
    // Collects the objects from the collider upward and stops before the body's object, whose
    // position and angle the body itself already has.
    for (const GameObject* g = &collider; g && g != bodyObject; g = g->Parent()) {
        if (n < inlineChain.size()) {
            inlineChain[n++] = g;
        } else {
            // On the 17th object the full inline array is copied over first, so deepChain holds
            // the complete chain and not just the overflow.
            if (deepChain.empty()) deepChain.assign(inlineChain.begin(), inlineChain.end());
            deepChain.push_back(g);
        }
    }
    const GameObject* const* chain = deepChain.empty() ? inlineChain.data() : deepChain.data();
    // n stopped at 16 when the inline array filled up. For a chain of 18 objects deepChain has 18
    // entries, and that is the count the loop below needs.
    if (!deepChain.empty()) n = deepChain.size();
    float rotation = 0;
    Vec2 origin;
    // Runs from just below the body down to the collider. Each local position is scaled by its
    // parent's scale and turned by the rotation gathered so far, and only then is the object's own
    // rotation added. A child at (10, 0) turned by 180 with a grandchild at (4, 0) puts the
    // grandchild at (6, 0).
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

// The root counts as part of its own subtree, so colliders on the body's own object are found too.
bool IsInSubtree(const GameObject* g, const GameObject& root) {
    for (; g; g = g->Parent())
        if (g == &root) return true;
    return false;
}

// Shoelace formula; the absolute value makes the winding irrelevant, which a mirroring scale
// reverses. A 100 x 50 box sums to 10000 and gives 5000; a box with a zero side gives 0.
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

// Skips a Rigidbody2D without m_State and keeps climbing, so AddBody must set the state before
// calling this and RemoveBody must clear it. The exact typeid match is what allows the
// static_cast.
Rigidbody2D* PhysicsWorld::Impl::NearestBody(const Collider2D& c) {
    for (const GameObject* g = &c.gameObject(); g; g = g->Parent())
        for (auto& component : g->Components())
            if (typeid(*component) == typeid(Rigidbody2D))
                if (auto* rb = static_cast<Rigidbody2D*>(component.get()); rb->m_State) return rb;
    return nullptr;
}

// Gives the body the mass from the component while the attached shapes decide where its centre
// lies and how the inertia is spread. Has to run again whenever fixtures come or go, since Box2D
// then recomputes the mass from the densities.
void PhysicsWorld::Impl::ApplyMass(Rigidbody2D& rb) {
    b2Body* b = rb.m_State->body;
    rb.m_State->mass = rb.m_Mass;
    if (b->GetType() != b2_dynamicBody) return;
    b->ResetMassData();  // shapes have density 1: this gives the centre and the inertia's shape
    b2MassData md;
    b->GetMassData(&md);
    // Box2D replaces a mass of zero or less by 1, so a tiny positive floor keeps a very light body
    // light.
    float mass = std::max(rb.m_Mass, 1e-4f);
    if (md.mass > 0) {
        // Mass and inertia scale by the same factor, which keeps the centre valid. If the shapes
        // add up to 4 and m_Mass is 2, the inertia is halved.
        md.I *= mass / md.mass;
    } else {
        // Without any area, as with no colliders or only edges, there is no mass to divide by. The
        // centre goes to the body's origin, and with zero inertia torques do not turn the body.
        md.center.SetZero();
        md.I = 0;
    }
    md.mass = mass;
    b->SetMassData(&md);
}

// Creates the Box2D body from the component's fields and takes over the colliders it now moves.
// When Locked() nothing is created and m_State stays null.
void PhysicsWorld::Impl::AddBody(Rigidbody2D& rb) {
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
    // Velocities set while there was no body, or saved by RemoveBody, become the starting
    // velocities.
    def.linearVelocity = ToB2(rb.m_PendingVelocity);
    def.angularVelocity = rb.m_PendingAngularVelocity * kDeg2Rad;
    // Leads from the Box2D body back to the component, so the component must not change address
    // while the body exists.
    def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
    st->body = world.CreateBody(&def);
    // The state keeps a copy of the settings and of the pose that Box2D was given, separate from
    // the component's fields, which code can change at any time.
    st->type = rb.m_BodyType;
    st->simulated = rb.m_Simulated;
    st->bullet = rb.m_IsBullet;
    st->fixedRotation = rb.m_FixedRotation;
    st->gravityScale = rb.m_GravityScale;
    st->linearDrag = rb.m_LinearDrag;
    st->angularDrag = rb.m_AngularDrag;
    st->objectPosition = g.Position().xy();
    st->objectRotation = g.Rotation();
    // Read back from Box2D because the conversion to metres and radians can change the last bits
    // compared with the object's own pose.
    st->bodyPosition = FromB2(st->body->GetPosition());
    st->bodyRotation = st->body->GetAngle() * kRad2Deg;
    rb.m_State = std::move(st);
    ++bodiesVersion;
    bodies.push_back(&rb);
    ApplyMass(rb);
    // Colliders at and below this object now move with it.
    for (size_t i = 0; i < colliders.size(); ++i) {
        Collider2D* c = colliders[i];
        // A collider below a nested, nearer rigidbody keeps that one; only those whose nearest
        // body has really changed are moved. Detach and Attach leave the colliders list alone, so
        // the index stays valid.
        if (IsInSubtree(&c->gameObject(), g) && NearestBody(*c) != c->m_State->rigidbody) {
            Detach(*c);
            Attach(*c);
        }
    }
    // Comes last because handlers can run here and must find bodies and colliders in their final
    // arrangement.
    Flush();
}

// Takes the body out and hands its colliders on. The order is fixed: detach while the body exists,
// destroy it, clear the state so NearestBody passes over it, then attach the colliders again.
void PhysicsWorld::Impl::RemoveBody(Rigidbody2D& rb, bool deliver) {
    if (!rb.m_State || Locked()) return;
    PhysicsBodyState& st = *rb.m_State;
    // Kept so that disabling and enabling again resumes with the same motion.
    rb.m_PendingVelocity = FromB2(st.body->GetLinearVelocity());
    rb.m_PendingAngularVelocity = st.body->GetAngularVelocity() * kRad2Deg;
    std::erase(bodies, &rb);
    // A copy, because Detach erases from st.colliders while the loop runs.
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

void PhysicsWorld::Impl::ShapeInBody(const Collider2D& c, const Rigidbody2D* rb, ColliderShape& out) const {
    out.kind = ColliderShape::Kind::Circle;  // as a fresh shape: Describe sets only its own fields
    out.center = {};
    out.radius = 0;
    out.points.clear();
    c.Describe(out);
    // The same conversion serves both cases: with a rigidbody the result is relative to its
    // object, without one relative to the collider's own object.
    Frame f = FrameIn(c.gameObject(), rb ? &rb->gameObject() : nullptr);
    if (out.kind == ColliderShape::Kind::Circle) {
        out.center = f.Apply(out.center);
        // A circle cannot become an ellipse, so one factor has to serve both axes; fabs covers
        // mirrored objects. Radius 50 at scale (-2, 1) becomes 100.
        out.radius = out.radius * std::max(std::fabs(f.scale.x), std::fabs(f.scale.y));
    } else {
        for (Vec2& p : out.points) p = f.Apply(p);
    }
}

// Needs st.shape already in body space and a body to attach to. The layer, trigger flag and
// material are copied into the state along with the fixtures made from them.
void PhysicsWorld::Impl::CreateFixtures(Collider2D& c) {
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
    // Any equal density would do, since ApplyMass rescales the total; it must not be 0, or the
    // shapes would give no centre or inertia.
    fd.density = 1;
    fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    const ColliderShape& s = st.shape;
    switch (s.kind) {
        case ColliderShape::Kind::Circle: {
            b2CircleShape circle;
            circle.m_p = ToB2(s.center);
            circle.m_radius = std::max(s.radius, 0.0f) * kToMeters;
            // A pointer to a local is enough here and below, because CreateFixture clones the
            // shape.
            fd.shape = &circle;
            st.fixtures.push_back(body->CreateFixture(&fd));
            break;
        }
        case ColliderShape::Kind::Polygon: {
            // Box2D cannot build a polygon from too few or too many points or from a degenerate
            // outline. The area test catches flat shapes whose sides are all long enough, the loop
            // below catches short sides.
            bool fine = s.points.size() >= 3 && s.points.size() <= size_t(b2_maxPolygonVertices) &&
                        PolygonArea(s.points) >= kMinFeature * kMinFeature;
            for (size_t i = 0; fine && i < s.points.size(); ++i)
                fine = Vec2::Distance(s.points[i], s.points[(i + 1) % s.points.size()]) >= kMinFeature;
            if (!fine) {
                // The collider stays in the world without a fixture: it touches nothing and
                // contains no point, though Bounds still reports its shape.
                Log::Errorf("Error: collider on {} is too small or not a box", c.gameObject().name);
                break;
            }
            b2Vec2 pts[b2_maxPolygonVertices];
            for (size_t i = 0; i < s.points.size(); ++i) pts[i] = ToB2(s.points[i]);
            b2PolygonShape polygon;
            // Set builds the convex hull and orders the points itself, so corners whose winding a
            // mirroring scale has reversed still work.
            polygon.Set(pts, int32(s.points.size()));
            fd.shape = &polygon;
            st.fixtures.push_back(body->CreateFixture(&fd));
            break;
        }
        case ColliderShape::Kind::Polyline: {
            // Each segment becomes its own fixture, so three points give two. Writing i + 1 < size
            // avoids the unsigned wrap of size - 1 for an empty list.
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

// Must run while the body still exists; destroying the body first would free the fixtures and
// leave dangling pointers in st.fixtures.
void PhysicsWorld::Impl::DestroyFixtures(Collider2D& c) {
    PhysicsShapeState& st = *c.m_State;
    b2Body* body = st.Body();
    for (b2Fixture* f : st.fixtures) body->DestroyFixture(f);  // ends its contacts: Exit events
    st.fixtures.clear();
}

// Ties a collider to its nearest rigidbody or to a static body of its own. Expects a state that is
// new or has been through Detach, otherwise the old fixtures and body would be left behind.
void PhysicsWorld::Impl::Attach(Collider2D& c) {
    PhysicsShapeState& st = *c.m_State;
    GameObject& g = c.gameObject();
    st.rigidbody = NearestBody(c);
    // Remembers the hierarchy and body versions this choice was based on, so that a later change
    // of either can be noticed.
    st.hierarchySeen = GameObject::HierarchyVersion();
    st.bodiesSeen = bodiesVersion;
    st.bodyObject = st.rigidbody ? &st.rigidbody->gameObject() : nullptr;
    if (st.rigidbody) {
        st.rigidbody->m_State->colliders.push_back(&c);
    } else {
        b2BodyDef def;
        def.type = b2_staticBody;
        // The static body takes the object's world pose, so the shape itself needs only the scale.
        st.objectPosition = g.Position().xy();
        st.objectRotation = g.Rotation();
        def.position = ToB2(st.objectPosition);
        def.angle = st.objectRotation * kDeg2Rad;
        st.ownBody = world.CreateBody(&def);
    }
    st.shape = ColliderShape{};
    ShapeInBody(c, st.rigidbody, st.shape);
    CreateFixtures(c);
    // Only now, because the new fixtures have shifted the centre of mass and the inertia.
    if (st.rigidbody) ApplyMass(*st.rigidbody);
}

// Undoes Attach but keeps m_State and the entry in colliders, so the collider can be attached
// again straight away.
void PhysicsWorld::Impl::Detach(Collider2D& c) {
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

void PhysicsWorld::Impl::AddCollider(Collider2D& c) {
    if (Locked()) return;
    c.m_State = std::make_unique<PhysicsShapeState>();
    // Numbers rise in the order colliders enter the world; one that is disabled and enabled again
    // gets a new, higher number.
    c.m_State->order = nextOrder++;
    colliders.push_back(&c);
    Attach(c);
    Flush();
}

void PhysicsWorld::Impl::RemoveCollider(Collider2D& c, bool deliver) {
    if (!c.m_State || Locked()) return;
    Detach(c);
    std::erase(colliders, &c);
    // The pairs hold raw pointers, so each one that names this collider on either side has to go
    // before the collider can be freed.
    std::erase_if(touching, [&c](auto& t) { return t.first.first == &c || t.first.second == &c; });
    // Cleared before Flush, so handlers already see the collider as out of the world.
    c.m_State.reset();
    if (deliver) Flush();
    else events.clear();
}

// ---- Rigidbody2D --------------------------------------------------------------------------

Rigidbody2D::Rigidbody2D() = default;

Rigidbody2D::~Rigidbody2D() {
    // After a normal OnDisable the state is gone and nothing is left to do; this covers a
    // component destroyed while still enabled.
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
    // m_World stays set after the first enable, so m_State is what tells whether a body exists.
    if (m_State) m_World->m_Impl->RemoveBody(*this, true);
}

Vec2 Rigidbody2D::velocity() const {
    return m_State ? FromB2(m_State->body->GetLinearVelocity()) : m_PendingVelocity;
}

void Rigidbody2D::SetVelocity(Vec2 v) {
    // With a body the value goes straight to Box2D; without one it waits in the pending field for
    // AddBody.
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
    // Unlike a velocity, a force, impulse or torque given without a body is lost. The true wakes a
    // sleeping body, which would otherwise ignore it.
    if (m_State) m_State->body->ApplyForceToCenter(ToB2(force), true);
}

void Rigidbody2D::AddImpulse(Vec2 impulse) {
    if (m_State) m_State->body->ApplyLinearImpulseToCenter(ToB2(impulse), true);
}

void Rigidbody2D::AddTorque(float torque) {
    // Torque contains length squared, so it needs the conversion twice where a force needs it
    // once. If 100 units made a metre, a torque of 10000 would become 1.
    if (m_State) m_State->body->ApplyTorque(torque * kToMeters * kToMeters, true);
}

// For a simulated body that can move, the target is only stored, and a second call before it is
// used replaces the first. Otherwise the object is placed at once, keeping its z.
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

// Reads the body rather than the object while there is one, so a target just stored by
// MovePosition does not show here yet.
Vec2 Rigidbody2D::Position() const {
    return m_State ? FromB2(m_State->body->GetPosition()) : gameObject().Position().xy();
}

float Rigidbody2D::Rotation() const {
    return m_State ? m_State->body->GetAngle() * kRad2Deg : gameObject().Rotation();
}

void Rigidbody2D::SetSimulated(bool simulated) {
    // The field is set even without a body, because AddBody reads it when the component is
    // enabled.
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
    // The derived part is already destroyed here, so Describe must not be called; RemoveCollider
    // only detaches and never rebuilds the shape.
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
    // Can run handlers, and one of them may disable this collider, which frees m_State and its
    // fixtures.
    m_World->m_Impl->BeforeQuery();
    if (!m_State) return false;  // a handler may have taken it out
    b2Vec2 p = ToB2(worldPoint);
    for (b2Fixture* f : m_State->fixtures)
        if (f->TestPoint(p)) return true;
    return false;
}

bool Collider2D::IsTouching(const Collider2D& other) const {
    if (!m_State || !m_World) return false;
    // Pairs are stored with the lower address first, so a.IsTouching(b) and b.IsTouching(a) look
    // up the same key. The const_cast only serves the key type; nothing is modified.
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
    // Starts inside out, so the first point sets both corners.
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    auto grow = [&](Vec2 p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    };
    if (st.shape.kind == ColliderShape::Kind::Circle) {
        // Turning moves the centre but not the extent. With the body at the origin, centre (10, 0)
        // and radius 50 span x from -40 to 60 and y from -50 to 50.
        Vec2 c = toWorld(st.shape.center);
        grow(c - Vec2{st.shape.radius, st.shape.radius});
        grow(c + Vec2{st.shape.radius, st.shape.radius});
    } else {
        for (Vec2 p : st.shape.points) grow(toWorld(p));
    }
    // Still inside out means the shape had no points, as with an edge collider whose m_Points is
    // empty.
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
    // Corners lie half a size from the offset: size (100, 100) without an offset gives -50 to 50
    // on both axes. Scale and rotation follow in ShapeInBody.
    Vec2 h = m_Size * 0.5f;
    out.points = {m_Offset + Vec2{-h.x, -h.y}, m_Offset + Vec2{h.x, -h.y}, m_Offset + Vec2{h.x, h.y},
                  m_Offset + Vec2{-h.x, h.y}};
}

// The visitor may read or replace the values, so the points are flattened, passed by reference and
// rebuilt from whatever comes back.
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
    // A leftover number is dropped: [0, 0, 10, 0, 5] gives the points (0, 0) and (10, 0).
    for (size_t i = 0; i + 1 < flat.size(); i += 2) m_Points.push_back({flat[i], flat[i + 1]});
}

void EdgeCollider2D::Describe(ColliderShape& out) const {
    out.kind = ColliderShape::Kind::Polyline;
    out.points.clear();
    for (Vec2 p : m_Points) out.points.push_back(p + m_Offset);
}

// The base Collider2D is abstract, as Describe is pure virtual, so only the concrete shapes are
// listed.
TV_COMPONENT(CircleCollider2D);
TV_COMPONENT(BoxCollider2D);
TV_COMPONENT(EdgeCollider2D);

}  // namespace tv
