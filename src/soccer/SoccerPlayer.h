#pragma once
// One of the six footballers. Whoever drives it (the person through its input driver, the
// computer through its AIControl, or the other device) writes a few input flags each frame;
// the player turns them into running, sprinting, carrying the ball, charged shots, passes,
// tackles and goalkeeper dives with fixed timings and animation triggers.
// SoccerPlayerPhysics on the same object turns the wished direction into body velocity.
#include <string>
#include <vector>

#include "data/Catalogue.h"
#include "platform/GameObject.h"
#include "platform/anim/ParameterSlot.h"

namespace tv {

class AIControl;
class Animator;
class LineRenderer;
class Rigidbody2D;
class SoccerInputDriver;
class SoccerPlayerPhysics;
class TeamControl;

class SoccerPlayer : public Component {
public:
    // This frame's inputs, cleared at the end of every frame.
    Vec3 m_Input_Movement;
    bool m_Input_Shoot = false;      // a one-frame shot request (the computer's shot)
    bool m_Input_HoldShoot = false;  // held to charge a shot; letting go fires it
    bool m_Input_Pass = false;
    bool m_Input_Tackle = false;
    bool m_Input_Sprint = false;
    bool m_Input_Technique = false;

    Vec3 m_ShotDirection{1, 0, 0};
    float m_GetBallTime = 0;
    bool m_CanShoot = true;
    bool m_CanMove = true;
    GameObject* m_DirectionBase = nullptr;
    GameObject* m_ColorRing = nullptr;
    int m_Direction = 1;
    bool m_ControlDirection = true;
    Vec3 m_TargetUpdatePos;
    SoccerPlayer* m_PassTarget = nullptr;
    LineRenderer* m_TargetLine = nullptr;
    TemplateRef m_TechniqueParticle;
    bool m_ControlEnabled = true;
    int m_ControlType = 1;
    int m_PlayerNumber = 1;
    int m_AttackDir = 1;
    bool m_OwnBall = false;
    float m_AnimRunSpeed = 0;
    float m_SprintCharge = 1;
    float m_PowerCharge = 0;
    float m_ShotCharge = 0;
    AIControl* m_AIControl = nullptr;
    SoccerInputDriver* m_PlayerControl = nullptr;
    TeamControl* m_Team = nullptr;
    bool m_CanGetBall = true;
    bool m_CanTackle = true;
    GameObject* m_DirectionArrowBase = nullptr;
    GameObject* m_PowerArrowBase = nullptr;
    GameObject* m_BallPoint = nullptr;
    std::vector<float> m_Powers = std::vector<float>(3, 0.0f);
    bool m_IsShooting = false;
    bool m_IsTackling = false;
    std::string m_Sound_Slide = "slide";
    std::string m_Sound_Kick = "kick";
    Player m_PlayerData;
    GameObject* m_FreezeIce = nullptr;
    bool m_Frozen = false;

    // Timings and strengths (content).
    float m_PassReleaseDelay = 0.2f, m_PassEndDelay = 0.5f;
    float m_ShotReleaseDelay = 0.5f, m_ShotEndDelay = 0.5f;
    float m_TackleDistance = 200, m_TackleBorderGap = 20;
    float m_DiveDistance = 80;
    float m_GoalkeeperRange = 100;

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

    // Called by the team at the start of the match, after its control type is known.
    void InitForMatch();

    void Shoot();
    void Pass();
    void Tackle();
    void GKSave();
    void UseTechnique();
    void HandleAction(const std::string& action);
    void SetControl(int num);
    void LimitCanGetBall(float seconds);
    void FindPassTarget();
    void HandleGetBall();
    void AnimPassMoment();
    void AnimShotMoment();
    void AnimEndMoment();
    void AnimReset();
    void StartAnimSad();
    void StartAnimCelebrate();
    void Freeze();
    void UnFreeze();
    void SetBallPosition();

    bool IsGoalkeeper() const { return m_PlayerNumber == 0; }
    int TeamNum() const;
    Vec2 Pos() const { return position().xy(); }
    SoccerPlayerPhysics* Physics() const { return m_Physics; }
    Rigidbody2D* Body() const;
    Animator* Anim() const { return m_Animator; }
    void SetTrigger(const char* name);
    // The last animation trigger fired (for tools and tests; works without an animator).
    const std::string& LastTrigger() const { return m_LastTrigger; }
    // Running speed now (normal or sprint) from the strengths.
    float RunSpeed(bool sprint) const;

    Sequence Co_Pass();
    Sequence Co_Shoot();
    Sequence Co_SpecialShoot(bool flip);
    Sequence Co_Dribble(const char* trigger);
    Sequence Co_Tackle();
    Sequence Co_GKSave();

private:
    void CarryBall();
    void UpdatePassLine();
    void TryStealWhileSliding();
    void SetPhysicsOn(bool on);
    void StartPassLike(const char* trigger);
    std::string m_LastTrigger;
    bool m_ChangedTimeScale = false;  // a special shot slowed the game down
    Animator* m_Animator = nullptr;
    AnimatorParameterSlot m_RunBlendSlot, m_HoldBallSlot;  // set every frame: found once
    SoccerPlayerPhysics* m_Physics = nullptr;
};

class SoccerPlayerPhysics : public Component {
public:
    Rigidbody2D* m_Body = nullptr;
    Collider2D* MyCircleCollider = nullptr;
    Vec3 m_MoveVector;
    float m_Speed = 10;
    float m_MaxSpeed = 50;  // not used

    void Awake() override;
    void FixedUpdate() override;
    void Move(Vec3 moveVector) { m_MoveVector = moveVector; }
};

}  // namespace tv
