#pragma once
// The one ball of the match. Owned, it sits at its owner's feet; loose, it slides as a 2D
// rigid body and flies and bounces in height with its own vertical physics, stays inside the
// field, spins as it rolls and is taken by the first eligible player close enough.
#include <string>
#include <vector>

#include "platform/GameObject.h"

namespace tv {

class LineRenderer;
class Rigidbody2D;
class SoccerPlayer;

class Ball : public Component {
public:
    static inline Ball* m_Main = nullptr;

    GameObject* m_BaseTransform = nullptr;   // the picture, turned to show spin
    GameObject* m_YBaseTransform = nullptr;  // its local y is the height
    std::vector<TemplateRef> m_Particle_Hit_1;  // 0 pass, 1 shot
    TemplateRef m_Particle_Catch_1, m_Particle_Goal_1;
    GameObject* m_TrailParticle = nullptr;
    float m_Bounce = 0.6f;
    float m_Gravity = 0.5f;
    bool m_CanGetByGoalKeeper = true;
    int m_LastTeamNum = 0;
    SoccerPlayer* m_Player = nullptr;
    Vec3 m_ClientTargetPosition;
    GameObject* m_Shadow = nullptr;
    float m_VerticalSpeed = 0;
    SoccerPlayer* m_LastBallOwner = nullptr;
    float m_ShotPowerFactor = 0;
    float m_Height = 0;

    // Pick-up reach and limits (content).
    float m_ReachX = 50, m_ReachY = 30, m_MaxPickUpHeight = 80;
    float m_GoalKeeperMaxCatchSpeed = 500;
    float m_KickLift = 200;
    float m_BorderGap = 20;

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void LockToPlayer(SoccerPlayer* player);
    void Release();
    void GiveToPlayer(int team, int player);
    void Shoot(Vec3 dir, int shotType = 0);
    void CreateHitParticle(int num);
    void CreateGoalParticle();
    void CreateCatchParticle();
    void StopTrail();

    void SetHeight(float h);
    float Height() const { return m_Height; }
    Rigidbody2D* Body() const { return m_Body; }
    Vec2 Velocity() const;
    void SetVelocity(Vec2 v);
    void SetPhysics(bool on);
    // The pick-up check, as run every frame on a loose ball in match play.
    void PickUpCheck();
    // The player (in the match's order) that may take the ball now, or nullptr.
    SoccerPlayer* FindPickUp() const;
    bool InReach(const SoccerPlayer& p) const;

private:
    void HeightPhysics();
    void BorderReturn();
    void UpdateTrail();
    bool IsDrivingDevice() const;
    Rigidbody2D* m_Body = nullptr;
    std::vector<Vec2> m_TrailPoints;
};

}  // namespace tv
