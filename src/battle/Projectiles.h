#pragma once
// The projectiles of the fighters' ranged abilities. Each is created from its template by
// the fighter that launches it (its m_Owner), flies to its target and calls back into the
// owner on arrival, then removes itself. They are never reused.
#include <string>
#include <vector>

#include "data/AnimationCurve.h"
#include "platform/GameObject.h"

namespace tv {

class Pawn;
class Team;
class SpriteRenderer;
class CharacterB;
class CharacterC;
class CharacterD;
class CharacterE;
class CharacterF;
class CharacterG;
class CharacterH;
class CharacterI;
class EnemyPawn_A;

// Flight along the straight blend from start to end by progress t, raised by a curve.
class TimedFlight : public Component {
public:
    Vec3 m_StartPos;
    Vec3 m_TargetPos;
    float m_Progress = 0;
    bool m_Arrived = false;

protected:
    // Advances by rate × frame time; true on the frame it arrives.
    bool Advance(float rate, const AnimationCurve* curve);
};

class Arrow : public TimedFlight {
public:
    CharacterE* m_Owner = nullptr;
    AnimationCurve m_Curve;
    Pawn* m_Target = nullptr;
    TemplateRef m_HitParticle;
    void Reflect(FieldVisitor& v) override;
    void Launch(CharacterE* owner, Pawn* target);
    void Update() override;
};

class Carrot : public TimedFlight {
public:
    CharacterC* m_Owner = nullptr;
    Pawn* m_Target = nullptr;
    TemplateRef m_HitParticle;
    void Reflect(FieldVisitor& v) override;
    void Launch(CharacterC* owner, Pawn* target);
    void Update() override;
};

class Dagger : public TimedFlight {
public:
    CharacterI* m_Owner = nullptr;
    Pawn* m_Target = nullptr;
    TemplateRef m_HitParticle;
    void Reflect(FieldVisitor& v) override;
    void Launch(CharacterI* owner, Pawn* target);
    void Update() override;
};

class Dynamite : public TimedFlight {
public:
    CharacterB* m_Owner = nullptr;
    AnimationCurve m_Curve;
    Team* m_TargetTeam = nullptr;
    std::string m_Explosion;
    GameObject* m_Sprite = nullptr;  // the spinning picture
    bool m_Exploded = false;
    void Reflect(FieldVisitor& v) override;
    void Launch(CharacterB* owner, Pawn* target, Team* targetTeam);

private:
    Sequence Co_Fly();
    Pawn* m_Chosen = nullptr;
};

class Shield : public Component {
public:
    CharacterG* m_Owner = nullptr;
    Team* m_TargetTeam = nullptr;
    TemplateRef m_HitParticle;
    GameObject* m_Sprite = nullptr;
    void Reflect(FieldVisitor& v) override;
    void Launch(CharacterG* owner, Team* targetTeam);
    void Update() override;

private:
    Sequence Co_Fly();
    Sequence Co_FlyTo(Vec3 end);
};

// Straight flights at Speed until within 5 units of the aim point.
class StraightFlight : public Component {
public:
    float Speed = 800;
    Vec3 m_TargetPos;
    void Update() override;

protected:
    virtual void Arrive() = 0;
    bool m_Arrived = false;
};

class Axe : public StraightFlight {
public:
    CharacterD* m_Owner = nullptr;
    SpriteRenderer* m_Axe = nullptr;
    std::vector<SpriteRef> m_Axes;
    void Reflect(FieldVisitor& v) override;
    void Launch(CharacterD* owner, Pawn* target);

protected:
    void Arrive() override;
    Pawn* m_Target = nullptr;
};

class Cannon : public StraightFlight {
public:
    CharacterF* m_Owner = nullptr;
    void Reflect(FieldVisitor& v) override;
    void Launch(CharacterF* owner, Pawn* target);

protected:
    void Arrive() override;
    Pawn* m_Target = nullptr;
};

class Projectile : public StraightFlight {
public:
    CharacterH* m_Owner = nullptr;
    void Reflect(FieldVisitor& v) override;
    void Launch(CharacterH* owner, Pawn* target);

protected:
    void Arrive() override;
    Pawn* m_Target = nullptr;
};

class EnemyProjectile : public StraightFlight {
public:
    EnemyPawn_A* m_Owner = nullptr;
    void Reflect(FieldVisitor& v) override;
    void Launch(EnemyPawn_A* owner, Pawn* target);

protected:
    void Arrive() override;
    Pawn* m_Target = nullptr;
};

}  // namespace tv
