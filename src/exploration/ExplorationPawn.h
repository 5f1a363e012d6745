#pragma once
// A walker of the squad on the map. The leader (walker 0) is steered by the player with the
// stick or the keyboard axes and finds the markers and chests in reach; walkers 1 and 2
// keep their places behind it, one to each side.
#include "platform/GameObject.h"

namespace tv {

class Animator;
class Rigidbody2D;
class LevelPoint;
class Chest;

class ExplorationPawn : public Component {
public:
    static constexpr float kLevelReach = 140;   // a marker is in reach within this distance
    static constexpr float kChestFind = 70;     // a chest is found within this distance...
    static constexpr float kChestLeave = 100;   // ...and left beyond this one
    static constexpr float kFollowDistance = 70;
    static constexpr float kFollowAngle = 30;
    static constexpr float kFollowSlack = 30;
    static constexpr float kFollowerSpeed = 60;

    float m_Speed = 40;  // velocity added per physics step
    int m_PawnNum = 0;
    bool m_ControledByPlayer = false;
    ExplorationPawn* m_LeaderPawn = nullptr;
    bool m_CanMove = true;
    Vec2 m_MovementDir;
    Vec2 m_LastMovementDir{1, 0};
    LevelPoint* m_CurrentLevelPoint = nullptr;
    Chest* m_CurrentChest = nullptr;
    Animator* m_Animator = nullptr;
    GameObject* m_Figure = nullptr;  // holds the body and its shadow; turned to face the way it walks
    GameObject* m_BodyObject = nullptr;  // the skin's body inside it
    float m_BobHeight = 9;           // hop of a body without a run animation
    float m_BobRate = 2.2f;          // hops per 100 units walked

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

    // Puts a body (the skin's body template, already created) into the walker's figure.
    void SetBody(GameObject* body);
    // The follower's place behind the leader.
    Vec2 FollowPlace() const;
    float CurrentSpeed() const;

    void CheckLevelPoints();
    void CheckChests();

private:
    void Animate();
    Rigidbody2D* m_Body = nullptr;
    bool m_HasRunState = false;
    float m_WalkPhase = 0;
    Vec3 m_BodyRest;
};

}  // namespace tv
