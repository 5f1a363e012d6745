// The Box2D adapter's world: its step (bringing Box2D up to date with the objects, moving the
// bodies, writing poses back) and the contact events it delivers. See PhysicsInternal.h.
#include "platform/physics/PhysicsInternal.h"

#include <algorithm>

namespace tv {
using namespace physics;

// Replaces Box2D's default category and group filter with the layer matrix. It uses the layer last
// synced, not the object's current one, so the state's layer must be updated before a Refilter.
bool PhysicsWorld::Impl::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    if (!a || !b || !a->m_State || !b->m_State) return false;
    return LayersCollide(a->m_State->layer, b->m_State->layer);
}

// Counts the Box2D contacts of a collider pair and queues an event just for the first begin and
// the last end. A circle that touches two segments and leaves them counts 1, 2, 1, 0: one Enter at
// the first 1 and one Exit at 0.
void PhysicsWorld::Impl::OnContact(b2Contact* contact, bool begin) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    if (!a || !b || a == b) return;
    // Fixture order can differ between contacts of the same pair, so the key is ordered by address
    // to let begin and end find the same entry.
    bool swapped = b < a;
    Pair key = swapped ? Pair{b, a} : Pair{a, b};
    Touch* touch;
    if (begin) {
        touch = &touching[key];
        if (touch->count++ > 0) return;
        // Fixed at the first contact, so the Exit is of the same kind as its Enter even if the
        // flag changes in between.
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
    // Averages the contact points: (100, 0) and (100, 40) give (100, 20). Sensors and contacts
    // that have just separated have no points, so they use the midpoint of the two mass centres.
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
    // touch points into the map, so it has to be read before this erase.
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

void PhysicsWorld::Impl::Flush() {
    if (delivering) return;  // the outer delivery loop picks up what handlers cause
    delivering = true;
    while (!events.empty()) {
        std::vector<Event> batch;
        // Takes the queue away first, so handlers can cause new events without disturbing the loop
        // over this batch; those go out in the next round.
        batch.swap(events);
        for (const Event& e : batch) Deliver(e);
    }
    delivering = false;
}

void PhysicsWorld::Impl::SendTo(GameObject* g, const Event& e, const Collision& c) {
    if (!g || g->IsDestroyed() || !g->activeInHierarchy()) return;
    auto method = e.trigger ? (e.enter ? &Component::OnTriggerEnter : &Component::OnTriggerExit)
                            : (e.enter ? &Component::OnCollisionEnter : &Component::OnCollisionExit);
    // By index: handlers may add components.
    for (size_t i = 0; i < g->Components().size(); ++i) {
        Component* component = g->Components()[i].get();
        if (component->isActiveAndEnabled()) (component->*method)(c);
    }
}

// The event is stored from a to b, so a gets the normal flipped and the velocity unchanged, and b
// the reverse. With a left of b and a normal of (1, 0), a is told (-1, 0).
void PhysicsWorld::Impl::Deliver(const Event& e) {
    Collision forA{&e.b->gameObject(), e.b, e.a, e.point, -e.normal, e.relativeVelocity};
    Collision forB{&e.a->gameObject(), e.a, e.b, e.point, e.normal, -e.relativeVelocity};
    SendTo(&e.a->gameObject(), e, forA);
    if (e.aBody && e.aBody != &e.a->gameObject()) SendTo(e.aBody, e, forA);
    SendTo(&e.b->gameObject(), e, forB);
    if (e.bBody && e.bBody != &e.b->gameObject()) SendTo(e.bBody, e, forB);
}

// Teleports the body if the object's pose differs at all from the one last agreed on. Box2D does
// not wake a body on SetTransform, so that is done here.
void PhysicsWorld::Impl::SyncPose(b2Body* body, const GameObject& g, Vec2& syncedPosition, float& syncedRotation) {
    Vec2 p = g.Position().xy();
    float r = g.Rotation();
    if (p == syncedPosition && r == syncedRotation) return;
    body->SetTransform(ToB2(p), r * kDeg2Rad);
    if (body->GetType() != b2_staticBody) body->SetAwake(true);
    syncedPosition = p;
    syncedRotation = r;
}

void PhysicsWorld::Impl::SyncBody(Rigidbody2D& rb) {
    PhysicsBodyState& st = *rb.m_State;
    b2Body* b = st.body;
    bool massChanged = false;
    if (st.type != rb.m_BodyType) {
        st.type = rb.m_BodyType;
        b->SetType(ToB2(rb.m_BodyType));
        // SetType and SetFixedRotation make Box2D recompute the mass from the fixtures, so the
        // component's mass has to be applied again below.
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
        // Read back from the body, because converting to metres and back may round; WriteBack
        // would otherwise take the difference for movement.
        st.bodyPosition = FromB2(b->GetPosition());
        st.bodyRotation = b->GetAngle() * kRad2Deg;
    }
}

void PhysicsWorld::Impl::WriteBack(Rigidbody2D& rb) {
    PhysicsBodyState& st = *rb.m_State;
    b2Body* b = st.body;
    if (!b->IsEnabled() || b->GetType() == b2_staticBody) return;
    Vec2 p = FromB2(b->GetPosition());
    float r = b->GetAngle() * kRad2Deg;
    GameObject& g = rb.gameObject();
    // A body that did not move leaves its object alone, so rounding does not creep into resting
    // objects.
    if (p != st.bodyPosition) g.SetPosition(Vec3(p, g.Position().z));
    if (r != st.bodyRotation) g.SetRotation(r);
    st.bodyPosition = p;
    st.bodyRotation = r;
    // Stored as the object reports them, so the next SyncBody does not mistake this write for a
    // move by code.
    st.objectPosition = g.Position().xy();
    st.objectRotation = g.Rotation();
}

void PhysicsWorld::Impl::SyncCollider(Collider2D& c) {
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
    // The shape is in the body's space, so moving the body alone changes nothing here, while a new
    // size or offset rebuilds the fixtures. That ends their contacts and changes Box2D's mass
    // data, hence ApplyMass.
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
        // Existing contacts keep the friction and restitution mixed when they were made, so they
        // need a reset. The list covers the whole body, and contacts of its other colliders are
        // skipped.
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

void PhysicsWorld::Impl::Sync() {
    if (Locked()) return;
    if (layerVersion != g_LayerVersion) {
        layerVersion = g_LayerVersion;
        for (Collider2D* c : colliders)
            for (b2Fixture* f : c->m_State->fixtures) f->Refilter();
    }
    for (size_t i = 0; i < bodies.size(); ++i) SyncBody(*bodies[i]);
    for (size_t i = 0; i < colliders.size(); ++i) SyncCollider(*colliders[i]);
}

// Turns a requested target into the velocity that reaches it in one step. For 0.1 m in 0.02 s that
// is 5 m/s; with a drag of 2 the boost is 1 + 0.02 x 2 = 1.04, giving 5.2, which Box2D's damping
// divides by 1.04 again. The request lasts one step, so a target beyond Box2D's 2 m limit is not
// tried again.
void PhysicsWorld::Impl::PrepareMove(Rigidbody2D& rb, float dt) {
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

// An awake kinematic body counts because it may be moving. PrepareMove wakes the bodies it moves,
// so it has to run before this check.
bool PhysicsWorld::Impl::NothingToSolve() const {
    if (world.GetContactCount() != 0) return false;
    for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody || (b->GetType() == b2_kinematicBody && b->IsAwake())) return false;
    return true;
}

// Handlers of Sync's events run before the moves are read, so they can still change them. Poses
// are written back before the last Flush, so handlers see objects where the step left them.
// Rejecting a dt of 0 also keeps PrepareMove from dividing by it.
void PhysicsWorld::Impl::Step(float dt) {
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
    // The velocity of a move is borrowed for one step. Putting the old one back also drops what
    // collisions or gravity added to that body during the step.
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

// ---- PhysicsWorld -------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& scene) : m_Impl(std::make_unique<Impl>(scene)) {}

PhysicsWorld::~PhysicsWorld() {
    // Components normally left in OnDisable; any still here must not point at a dead world.
    for (Collider2D* c : m_Impl->colliders) {
        // Box2D's bodies are freed with m_Impl, after this destructor's body, so the states that
        // point to them go first.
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

// Can run contact handlers too, since BeforeQuery flushes the events that Sync causes.
void PhysicsWorld::SyncTransforms() { m_Impl->BeforeQuery(); }

}  // namespace tv
