#pragma once
// A fighter on the battle stage and its parts: the animated body (CharacterBody), the health
// (CharacterHealth) and the shared fighter behaviour (Pawn): walking, facing, animation
// states, hit effects, the damage formula, statuses, cool-downs and death. The ten
// characters (Characters.h) and the scripted enemies (EnemyPawn.h) derive from Pawn.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/GameObject.h"

namespace tv {

class Animator;
class SpriteRenderer;
class Team;
class Pawn;
struct Character;
struct CharAbility;

// The animated body. The animator on the same object delivers its key-frame events here;
// they are passed on to the fighter through OnAnimEvent.
class CharacterBody : public Component {
public:
    std::vector<SpriteRenderer*> m_MainWeaponSprites;
    std::function<void(const std::string&)> OnAnimEvent;

    void Reflect(FieldVisitor& v) override;
    void OnAnimationEvent(std::string_view event) override { AnimEvent(std::string(event)); }
    void AnimEvent(const std::string& eventName);
    void SetMainWeapon(const SpriteRef& sprite);
};

class CharacterHealth : public Component {
public:
    float m_Health = 100;
    float m_TempHealth = 100;  // displayed, eased towards m_Health
    float m_MaxHealth = 100;
    bool m_UseCharacterData = true;
    bool m_IsDead = false;
    bool m_DoneDamaging = true;
    GameObject* m_HealthBar = nullptr;   // x-scale shows the fill
    GameObject* m_HealthText = nullptr;  // a Text shows the number, if present
    Pawn* m_OwnerPawn = nullptr;

    void Reflect(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    void TakeDamage(float damage);
    void AddHealth(float count);
    // Marks an empty slot: dead from the start, health 0.
    void MarkDeadAtOnce();

private:
    void RestartDisplay();
    Sequence Co_Display(float from, float to);
    SequenceId m_DisplaySequence = 0;
};

// A key-frame event a fighter's own schedule fires when its body has no animator clip for
// a state (stand-in rigs): `event` at `time` seconds after the state starts.
struct StandInEvent {
    float time;
    const char* event;
};

class Pawn : public Component {
public:
    static constexpr float kWalkSpeed = 300;

    Team* m_MyTeam = nullptr;
    int m_ID = 0;
    CharacterHealth* m_HealthControl = nullptr;
    std::vector<int> m_CoolDown{0, 0, 0};
    std::vector<int> m_CoolDownDecrease{0, 0, 0};
    int m_StunCount = 0, m_BuffCount = 0, m_BleedCount = 0;
    Pawn* m_TargetEnemy = nullptr;
    Character* m_CharacterData = nullptr;  // nullptr for enemy fighters
    int m_CharacterNum = -1;               // roster number (-1 for enemy fighters)
    std::string m_CharacterName;           // English title or enemy id, for logs
    int m_SkinNum = 0;                     // the skin it was built from (its health bonus)
    int m_WeaponNum = 0;
    int m_CharacterLevel = 0;
    int m_AttackNum = 0;
    int CurrentAttackDamage = 0;
    bool m_AttackEnded = true;
    bool m_ReachedTargetPos = false;
    Vec3 m_InitPosition;
    Animator* m_Animator = nullptr;
    GameObject* m_BodyBase = nullptr;
    std::vector<SpriteRenderer*> m_WeaponSprites;
    GameObject* m_Head = nullptr;
    GameObject* m_HitPoint = nullptr;
    GameObject* m_ProjectileHitPoint = nullptr;
    TemplateRef m_MarkPrefab;
    GameObject* m_HighlightMark = nullptr;
    TemplateRef m_HitParticle, m_GunParticle, m_DeathParticle;
    GameObject* m_StunPartcile = nullptr;
    GameObject* m_BuffPartcile = nullptr;
    GameObject* m_BleedPartcile = nullptr;

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;

    // ---- the fighter's own behaviour (overridden per character) ----
    virtual void Move(Vec3 start, Vec3 end);
    virtual void Attack(int attackType) {}
    virtual void HandleAnimEvent(const std::string& eventName) {}
    virtual Sequence Co_CloseAttack_1();
    // The events a state fires on a body without an animator clip for it.
    virtual std::vector<StandInEvent> StandInEvents(std::string_view state) const { return {}; }

    float CalculateDamage();
    void ApplyAbilityCooldown();
    void CheckStats();
    void HitEvent_1();
    void ApplyAttackEffect();
    void ApplyStatToEnemy();
    void AddStat(int num, int count);
    void ShowStatParticle(int num);
    void HideStatParticle(int num);
    void ShowHighlight();
    void HideHighlight();
    void SetDirection(float dir);
    void SetAnimStand() { PlayState("stand-1"); }
    void SetAnimRun() { PlayState("run-1"); }
    void SetAnimReady() { PlayState("ready-1"); }
    void SetAnimHit() { PlayState("hit-1"); }
    void SetAnimDeath() { PlayState("death-1"); }
    void SetAnimAttack(int n) { PlayState("attack-" + std::to_string(n + 1)); }
    void CreateHitParticle();
    void CreateHitParticleBlade();
    void CreateShootParticle();
    void CreateProjectileHitParticle();
    void Dead();

    // Places the fighter on its tile; that place is m_InitPosition.
    void Place(Vec3 position);
    void PlayState(const std::string& state);
    // Shown on the stage (dead fighters are hidden one second after they die).
    bool IsShown() const;
    // Shown and alive: can act, be picked and be hit.
    bool IsAvailable() const;
    bool IsDead() const;
    // The ability in use, nullptr for fighters without character data.
    const CharAbility* CurrentAbility() const;
    float FaceDirection() const;
    // Launch and landing points (the fighter's own position, raised, when the template has none).
    Vec3 HeadPoint() const;
    Vec3 HitPointPos() const;
    Vec3 ProjectileHitPointPos() const;
    // Ends an attack after `seconds` of play of attack state n + 1; with `statuses` the
    // ability's statuses go to the target just before the end.
    Sequence Co_Timed(int n, float seconds, bool statuses);
    // The close attack of ability `ability` played with attack state n + 1 at `distance`.
    Sequence Co_CloseAttack(float distance, int stateNum);
    Sequence Co_Move(Vec3 start, Vec3 end);
    // On the stage and started (its health is set up).
    bool Entered() const { return m_Entered; }

protected:
    Sequence Co_Death();
    Sequence Co_StandInEvent(float delay, std::string event, unsigned serial);
    GameObject* SpawnAt(const std::string& templ, Vec3 position, float life) const;
    unsigned m_StateSerial = 0;
    bool m_Entered = false;
    bool m_Dying = false;
};

}  // namespace tv
