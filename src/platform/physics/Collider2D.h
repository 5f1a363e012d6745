#pragma once
// Shapes that touch each other and that queries find.
//
// A collider is in the world while it is enabled and its object active (from OnEnable, so
// queries find it before the first step); disabling either takes it out of queries and
// contacts (with Exit events for what it touched). It belongs to the nearest enabled
// Rigidbody2D at or above its object, else it is static and follows its object when code
// moves it. Its layer and tag are its object's. Sizes are in world units in the object's own
// space: the object's scale (and its parents') applies, circles take the larger of the two
// scale factors. Box2D receives them divided by PhysicsWorld::kUnitsPerMeter.
//
// Two colliders of the same rigidbody never touch each other; between layers they happen
// unless Physics2D::IgnoreLayerCollision says otherwise. A trigger (m_IsTrigger) reports
// OnTriggerEnter/Exit and pushes nothing; queries hit triggers unless told otherwise.
#include <memory>
#include <vector>

#include "platform/GameObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace tv {

struct PhysicsShapeState;
struct ColliderShape;

class Collider2D : public Component {
public:
    bool m_IsTrigger = false;
    float m_Friction = 0.4f;     // 0 slides, 1 grips; two colliders mix as sqrt(a * b)
    float m_Bounciness = 0;      // 0 stops, 1 bounces back at full speed; the larger one wins
    Vec2 m_Offset;               // centre of the shape in the object's space

    Collider2D();
    ~Collider2D() override;

    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    int Layer() const { return gameObject().layer; }
    const std::string& Tag() const { return gameObject().tag; }
    // The body that moves this collider, nullptr while static (or while disabled).
    Rigidbody2D* attachedRigidbody() const;

    // True while this collider is in the world.
    bool IsInWorld() const { return m_State != nullptr; }
    bool OverlapPoint(Vec2 worldPoint) const;
    // Touching `other` since the last Enter (and before its Exit).
    bool IsTouching(const Collider2D& other) const;
    // World-space box around the shape; empty while not in the world.
    Rect Bounds() const;

protected:
    // The shape in the object's own space (world units, before scale and rotation).
    virtual void Describe(ColliderShape& out) const = 0;

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorld::Impl;
    PhysicsWorld* m_World = nullptr;
    std::unique_ptr<PhysicsShapeState> m_State;  // while in the world
};

class CircleCollider2D : public Collider2D {
public:
    float m_Radius = 50;

    void Reflect(FieldVisitor& v) override;

protected:
    void Describe(ColliderShape& out) const override;
};

class BoxCollider2D : public Collider2D {
public:
    Vec2 m_Size{100, 100};

    void Reflect(FieldVisitor& v) override;

protected:
    void Describe(ColliderShape& out) const override;
};

// A polyline of two-sided segments (walls, field borders). In content files m_Points is a
// flat list [x0, y0, x1, y1, ...]. Edges have no area: OverlapPoint never finds them, and
// two edge colliders never touch each other.
class EdgeCollider2D : public Collider2D {
public:
    std::vector<Vec2> m_Points{{-50, 0}, {50, 0}};

    void Reflect(FieldVisitor& v) override;

protected:
    void Describe(ColliderShape& out) const override;
};

}  // namespace tv
