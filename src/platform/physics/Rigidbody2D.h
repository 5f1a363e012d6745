#pragma once
// A body that moves the colliders on its object and on its children (each collider belongs
// to the nearest enabled Rigidbody2D at or above its object; a collider with none is static).
//
// Dynamic bodies are moved by velocity, forces and contacts and write their pose to the
// object after each step. Kinematic bodies move only by the velocity they are given (or
// MovePosition) and push dynamic bodies aside. Static bodies stay where their object is.
// Moving the object by code (SetPosition, SetRotation, a parent moving) teleports the body
// at the next step or query. Values are in world units (see PhysicsWorld.h for the conversion
// to Box2D metres): velocity in units/s, angular velocity in degrees/s, mass in kilograms,
// force in mass x units/s^2, impulse in mass x units/s. Fields changed directly take effect
// at the next step or query; the Set... methods take effect at once.
#include <memory>

#include "platform/GameObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace tv {

struct PhysicsBodyState;

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };

// final: the physics world finds bodies by exact type (typeid), far cheaper than dynamic_cast.
class Rigidbody2D final : public Component {
public:
    RigidbodyType2D m_BodyType = RigidbodyType2D::Dynamic;
    bool m_Simulated = true;       // off: no contacts, not found by queries, not moved
    float m_Mass = 1;              // kilograms, spread over the body's colliders
    float m_LinearDrag = 0;        // velocity lost per second, as a fraction (Box2D damping)
    float m_AngularDrag = 0.05f;
    float m_GravityScale = 1;
    bool m_FixedRotation = false;
    bool m_IsBullet = false;       // continuous collision against other moving bodies

    Rigidbody2D();
    ~Rigidbody2D() override;

    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    Vec2 velocity() const;
    void SetVelocity(Vec2 unitsPerSecond);
    float angularVelocity() const;  // degrees per second, counter-clockwise
    void SetAngularVelocity(float degreesPerSecond);

    // Force at the centre of mass, for the next step only (call it from FixedUpdate).
    void AddForce(Vec2 force);
    // An instant change of momentum: velocity += impulse / mass.
    void AddImpulse(Vec2 impulse);
    void AddTorque(float torque);  // mass x units^2 / s^2

    // Moves the body to `position` during the next step, sweeping through (and pushing)
    // what is in the way; the body's own velocity is kept. Static bodies jump there.
    void MovePosition(Vec2 position);
    void MoveRotation(float degrees);

    // The body's pose (equal to the object's after a step).
    Vec2 Position() const;
    float Rotation() const;

    void SetSimulated(bool simulated);
    void SetBodyType(RigidbodyType2D type);
    bool IsAwake() const;
    void WakeUp();

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorld::Impl;
    friend struct PhysicsShapeState;
    PhysicsWorld* m_World = nullptr;
    std::unique_ptr<PhysicsBodyState> m_State;  // while enabled
    Vec2 m_PendingVelocity;                     // set while the body does not exist
    float m_PendingAngularVelocity = 0;
};

}  // namespace tv
