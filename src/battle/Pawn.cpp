#include "battle/Pawn.h"

#include <cmath>

#include "battle/BattleFx.h"
#include "battle/BattleHooks.h"
#include "battle/FightCamera.h"
#include "battle/Team.h"
#include "core/Log.h"
#include "core/rules/BattleRules.h"
#include "data/Catalogue.h"
#include "data/GameRecords.h"
#include "data/NumberText.h"
#include "platform/ComponentRegistry.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/anim/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Graphics.h"

namespace tv {

TV_COMPONENT(CharacterBody);
TV_COMPONENT(CharacterHealth);
TV_COMPONENT(Pawn);

namespace {
const GameplayContents* Effects() {
    auto* records = GameRecords::Current();
    return records ? &records->m_GameplayContents : nullptr;
}
// Returns a reference, so the fallback for a short list is a static empty string that outlives the
// call.
const std::string& EffectAt(const std::vector<TemplateRef>& list, size_t i) {
    static const std::string none;
    return i < list.size() ? list[i].name : none;
}
}  // namespace

// ---------------------------------------------------------------- CharacterBody

void CharacterBody::Reflect(FieldVisitor& v) { v.Field("m_MainWeaponSprites", m_MainWeaponSprites); }

// Pawn::Start installs the handler; an event that arrives before then is dropped.
void CharacterBody::AnimEvent(const std::string& eventName) {
    if (OnAnimEvent) OnAnimEvent(eventName);
}

void CharacterBody::SetMainWeapon(const SpriteRef& sprite) {
    for (auto* r : m_MainWeaponSprites)
        if (r) r->m_Sprite = sprite;
}

// ---------------------------------------------------------------- CharacterHealth

void CharacterHealth::Reflect(FieldVisitor& v) {
    v.Field("m_Health", m_Health);
    v.Field("m_TempHealth", m_TempHealth);
    v.Field("m_MaxHealth", m_MaxHealth);
    v.Field("m_UseCharacterData", m_UseCharacterData);
    v.Field("m_HealthBar", m_HealthBar);
    v.Field("m_HealthText", m_HealthText);
}

void CharacterHealth::Start() {
    if (!m_OwnerPawn) m_OwnerPawn = GetComponent<Pawn>();
    // A fighter already marked dead keeps its zero health; without this check the refill below
    // would give it full health while m_IsDead stayed true.
    if (m_IsDead) return;
    Pawn* p = m_OwnerPawn;
    if (m_UseCharacterData && p && p->m_CharacterData) {
        const Character& c = *p->m_CharacterData;
        float skin = 0;
        // A skin number outside the list, or an empty slot, adds no health instead of failing.
        if (p->m_SkinNum >= 0 && p->m_SkinNum < int(c.m_Skins.size()) && c.m_Skins[p->m_SkinNum])
            skin = c.m_Skins[p->m_SkinNum]->m_AddedHealth;
        m_MaxHealth = rules::MaxHealth(c.m_Health, skin, p->m_CharacterLevel);
    }
    m_Health = m_TempHealth = m_MaxHealth;
}

// Sets the dead state without telling the observer or starting the display slide. Both health
// values go to zero together, so the bar has nothing to catch up on.
void CharacterHealth::MarkDeadAtOnce() {
    m_Health = m_TempHealth = 0;
    m_IsDead = true;
}

// Death is decided here, the moment health reaches zero, while the fall itself is played by
// Pawn::Dead. m_DoneDamaging stays false until the displayed value has caught up.
void CharacterHealth::TakeDamage(float damage) {
    if (m_IsDead) return;
    m_DoneDamaging = false;
    float before = m_Health;
    m_Health -= damage;
    if (m_Health <= 0) {
        m_Health = 0;
        m_IsDead = true;
    }
    // Reports the change after clamping: 50 damage on 30 health is sent as -30, not -50.
    if (m_OwnerPawn && m_OwnerPawn->m_MyTeam)
        BattleHooks::Observer().OnHealth(m_OwnerPawn->m_MyTeam->m_TeamNum, m_OwnerPawn->m_ID, m_Health - before,
                                         m_Health, m_MaxHealth);
    RestartDisplay();
}

// The result stays between 0 and m_MaxHealth, and the observer hears of it when the value really
// changed: healing 20 at 90 of 100 reports +10, and at full health reports nothing.
void CharacterHealth::AddHealth(float count) {
    float before = m_Health;
    m_Health = std::clamp(m_Health + count, 0.0f, m_MaxHealth);
    if (m_OwnerPawn && m_OwnerPawn->m_MyTeam && m_Health != before)
        BattleHooks::Observer().OnHealth(m_OwnerPawn->m_MyTeam->m_TeamNum, m_OwnerPawn->m_ID, m_Health - before,
                                         m_Health, m_MaxHealth);
    RestartDisplay();
}

// Keeps one slide running at a time. The new one starts from m_TempHealth, the value now on
// screen, so a second hit during a slide carries on from there without a jump.
void CharacterHealth::RestartDisplay() {
    if (m_DisplaySequence) StopSequence(m_DisplaySequence);
    m_DisplaySequence = 0;
    // With the component inactive no slide is started, so the final value and m_DoneDamaging are
    // set here; otherwise a wait on that flag could hang.
    if (!isActiveAndEnabled()) {
        m_TempHealth = m_Health;
        m_DoneDamaging = true;
        return;
    }
    m_DisplaySequence = StartSequence(Co_Display(m_TempHealth, m_Health));
}

// Slides the shown health in half a second, since t grows by two per second. From 100 to 60, a
// quarter second gives t = 0.5 and shows 80.
Sequence CharacterHealth::Co_Display(float from, float to) {
    float t = 0;
    while (true) {
        co_await NextFrame();
        t += 2 * Time::deltaTime;
        m_TempHealth = from + std::min(1.0f, t) * (to - from);
        if (t >= 1) break;
    }
    m_TempHealth = to;
    m_DoneDamaging = true;
    // Clears the handle so that RestartDisplay does not try to stop a sequence that has already
    // finished.
    m_DisplaySequence = 0;
}

void CharacterHealth::Update() {
    if (!m_HealthBar && !m_HealthText) return;
    // A maximum of zero gives an empty bar instead of a division by zero. With 45.7 of 100 the bar
    // scales to 0.457 and the text, rounded down, reads 45.
    float fill = m_MaxHealth > 0 ? std::clamp(m_TempHealth / m_MaxHealth, 0.0f, 1.0f) : 0;
    if (m_HealthBar) m_HealthBar->localScale.x = fill;
    if (m_HealthText)
        if (auto* text = m_HealthText->GetComponent<UIText>()) text->SetText(NumberText::Number(int(std::floor(m_TempHealth))));
}

// ---------------------------------------------------------------- Pawn

void Pawn::Reflect(FieldVisitor& v) {
    v.Field("m_BodyBase", m_BodyBase);
    v.Field("m_Animator", m_Animator);
    v.Field("m_WeaponSprites", m_WeaponSprites);
    v.Field("m_Head", m_Head);
    v.Field("m_HitPoint", m_HitPoint);
    v.Field("m_ProjectileHitPoint", m_ProjectileHitPoint);
    v.Field("m_MarkPrefab", m_MarkPrefab);
    v.Field("m_HitParticle", m_HitParticle);
    v.Field("m_GunParticle", m_GunParticle);
    v.Field("m_DeathParticle", m_DeathParticle);
}

void Pawn::Awake() {
    if (!m_BodyBase) m_BodyBase = gameObject().Find("body");
    // The body is hidden by some abilities; it must never be the fighter's own object,
    // whose sequences would end with it.
    if (!m_BodyBase || m_BodyBase == &gameObject()) m_BodyBase = scene().CreateObject("body", &gameObject());
    // Must follow the body set-up above, because the animator is looked up on whichever object
    // became the body.
    if (!m_Animator) m_Animator = m_BodyBase->GetComponent<Animator>();
    if (!m_BodyBase->GetComponent<CharacterBody>()) m_BodyBase->AddComponent<CharacterBody>();
    if (!m_HealthControl) m_HealthControl = GetComponent<CharacterHealth>();
    // Links the health back to its fighter already in Awake, so damage can be reported by team and
    // ID before CharacterHealth::Start has run.
    if (m_HealthControl) m_HealthControl->m_OwnerPawn = this;
}

void Pawn::Start() {
    // Makes a repeated call harmless: a second pass would create another highlight mark.
    if (m_Entered) return;
    m_Entered = true;
    if (auto* body = m_BodyBase->GetComponent<CharacterBody>())
        body->OnAnimEvent = [this](const std::string& e) { HandleAnimEvent(e); };
    if (!m_Animator)
        Log::Infof("Fighter {} has no animator; its stand-in schedule fires its events", gameObject().name);
    if (!m_MarkPrefab.empty() && Templates::Has(m_MarkPrefab)) {
        m_HighlightMark = scene().Instantiate(m_MarkPrefab, &gameObject());
        if (m_HighlightMark) {
            m_HighlightMark->localPosition = Vec3(0, 0, 1);
            Color tint = m_MyTeam && m_MyTeam->m_TeamNum == 1 ? Color::FromHex("#4A7BD0") : Color::FromHex("#F5A623");
            for (auto* r : m_HighlightMark->GetComponentsInChildren<SpriteRenderer>(true)) r->m_Color = tint;
            m_HighlightMark->SetActive(false);
        }
    }
    // Keeps a home position already set by Place; a zero vector counts as unset and takes the
    // current position.
    if (m_InitPosition == Vec3()) m_InitPosition = position();
    if (m_CharacterData && m_WeaponNum >= 0 && m_WeaponNum < int(m_CharacterData->m_Weapons.size()) &&
        m_CharacterData->m_Weapons[m_WeaponNum]) {
        const SpriteRef& sprite = m_CharacterData->m_Weapons[m_WeaponNum]->m_BodySprite;
        if (!sprite.empty()) {
            for (auto* r : m_WeaponSprites)
                if (r) r->m_Sprite = sprite;
            if (auto* body = m_BodyBase->GetComponent<CharacterBody>()) body->SetMainWeapon(sprite);
        }
    }
}

// Moves the fighter and its home together. Co_CloseAttack walks back to m_InitPosition, so a bare
// SetPosition would send the fighter back to its old spot after an attack.
void Pawn::Place(Vec3 p) {
    SetPosition(p);
    m_InitPosition = p;
}

bool Pawn::IsShown() const { return gameObject().activeSelf() && !gameObject().IsDestroyed(); }
// A fighter without a health component counts as dead, so IsAvailable rejects it too.
bool Pawn::IsDead() const { return !m_HealthControl || m_HealthControl->m_IsDead; }
bool Pawn::IsAvailable() const { return IsShown() && !IsDead(); }
float Pawn::FaceDirection() const { return m_MyTeam ? m_MyTeam->m_FaceDirection : 1.0f; }

// Returns null for missing character data or an m_AttackNum out of range; callers in this file
// check for that and use a default or do nothing.
const CharAbility* Pawn::CurrentAbility() const {
    if (!m_CharacterData || m_AttackNum < 0 || m_AttackNum >= int(m_CharacterData->m_Abilities.size())) return nullptr;
    return &m_CharacterData->m_Abilities[m_AttackNum];
}

Vec3 Pawn::HeadPoint() const { return m_Head ? m_Head->Position() : position() + Vec3(0, 150, 0); }
Vec3 Pawn::HitPointPos() const {
    return m_HitPoint ? m_HitPoint->Position() : position() + Vec3(40 * FaceDirection(), 70, 0);
}
Vec3 Pawn::ProjectileHitPointPos() const {
    return m_ProjectileHitPoint ? m_ProjectileHitPoint->Position() : position() + Vec3(0, 70, 0);
}

GameObject* Pawn::SpawnAt(const std::string& templ, Vec3 p, float life) const {
    return BattleFx::Spawn(scene(), templ, p, life);
}

void Pawn::PlayState(const std::string& state) {
    unsigned serial = ++m_StateSerial;
    if (m_Animator && m_Animator->Controller() && m_Animator->Controller()->FindState(state) >= 0) {
        m_Animator->Play(state);
        return;
    }
    // Each event gets its own sequence, and its delay counts from the start of the state, not from
    // the event before it.
    for (const StandInEvent& e : StandInEvents(state)) StartSequence(Co_StandInEvent(e.time, e.event, serial));
}

Sequence Pawn::Co_StandInEvent(float delay, std::string event, unsigned serial) {
    co_await WaitSeconds(delay);
    // A state played since drops the rest of the old state's events, as the animator does.
    if (serial == m_StateSerial) HandleAnimEvent(event);
}

void Pawn::SetDirection(float dir) {
    if (!m_BodyBase) return;
    // Changes the sign and keeps the size: a scale of -1.2 turned to the right becomes 1.2. A zero
    // scale becomes 1, so the body does not stay invisible.
    float s = std::fabs(m_BodyBase->localScale.x);
    m_BodyBase->localScale.x = (dir < 0 ? -1.0f : 1.0f) * (s > 0 ? s : 1.0f);
}

void Pawn::Move(Vec3 start, Vec3 end) { StartSequence(Co_Move(start, end)); }

// Walks in a straight line at constant speed, taking distance / kWalkSpeed seconds, and raises
// m_ReachedTargetPos on arrival.
Sequence Pawn::Co_Move(Vec3 start, Vec3 end) {
    SetAnimRun();
    // The flag may still be true from the previous walk, and Co_CloseAttack waits on it right
    // after calling Move.
    m_ReachedTargetPos = false;
    start.z = 0;
    end.z = 0;
    float distance = Vec2::Distance(start.xy(), end.xy());
    float t = 0;
    while (true) {
        co_await NextFrame();
        // For a walk of almost no length, adding 2 ends the loop on the first frame and avoids
        // dividing by zero.
        t += distance > 1e-4f ? kWalkSpeed * Time::deltaTime / distance : 2.0f;
        if (t >= 1) break;
        Vec3 p = Vec3::Lerp(start, end, t);
        // Depth follows height on the stage: y = 100 gives z = 20.
        p.z = 0.2f * p.y;
        SetPosition(p);
    }
    // The same depth rule as on the way, so a fighter back home sorts like one walking.
    end.z = 0.2f * end.y;
    SetPosition(end);
    m_ReachedTargetPos = true;
    SetAnimStand();
}

// Walks up to the target, attacks, walks home and turns to face the enemy again. Without a target
// the destination is the current position, so the attack plays on the spot.
Sequence Pawn::Co_CloseAttack(float distance, int stateNum) {
    m_AttackEnded = false;
    Vec3 here = position();
    Vec3 dest = here;
    if (m_TargetEnemy) {
        dest = m_TargetEnemy->position();
        // Stops short on the attacker's own side: with the target at x = 300 and a distance of 50,
        // a fighter facing right stops at 250 and one facing left at 350.
        dest.x -= FaceDirection() * distance;
    }
    Move(here, dest);
    co_await WaitUntil([this] { return m_ReachedTargetPos; });
    SetAnimAttack(stateNum);
    // A fixed wait, not tied to the animation: an attack state's events have to fire within these
    // two seconds, before the walk home plays another state.
    co_await WaitSeconds(2.0f);
    SetDirection(-FaceDirection());
    Move(position(), m_InitPosition);
    co_await WaitUntil([this] { return m_ReachedTargetPos; });
    SetDirection(FaceDirection());
    m_AttackEnded = true;
}

Sequence Pawn::Co_CloseAttack_1() {
    const CharAbility* a = CurrentAbility();
    return Co_CloseAttack(a ? a->m_AttackDistance : 50.0f, m_AttackNum);
}

// An attack made without walking. With statuses set, the ability's stun or bleed is applied after
// the wait, and this sequence itself deals no damage.
Sequence Pawn::Co_Timed(int n, float seconds, bool statuses) {
    m_AttackEnded = false;
    SetAnimAttack(n);
    co_await WaitSeconds(seconds);
    if (statuses) ApplyStatToEnemy();
    m_AttackEnded = true;
}

// Rolls afresh on each call and stores nothing; hits use CurrentAttackDamage instead. Without
// character data the damage is a flat 5, and a missing ability or weapon contributes zero.
float Pawn::CalculateDamage() {
    if (!m_CharacterData) return 5;
    const CharAbility* a = CurrentAbility();
    float rolled = a ? Random::Range(a->m_BaseDamageRangeMin, a->m_BaseDamageRangeMax) : 0.0f;
    float weapon = 0;
    if (m_WeaponNum >= 0 && m_WeaponNum < int(m_CharacterData->m_Weapons.size()) && m_CharacterData->m_Weapons[m_WeaponNum])
        weapon = m_CharacterData->m_Weapons[m_WeaponNum]->m_AddedDamage;
    return rules::AttackDamage(rolled, m_CharacterData->m_Damage, m_CharacterLevel, weapon, m_StunCount > 0,
                               m_BuffCount > 0);
}

void Pawn::ApplyAbilityCooldown() {
    if (m_AttackNum < 0 || m_AttackNum > 2) return;
    const CharAbility* a = CurrentAbility();
    m_CoolDown[m_AttackNum] = a ? a->m_CoolDown : 0;
    // The counter makes each cool-down point last three CheckStats calls: two bring it from 2 to
    // 0, the third takes the point off. A cool-down of 2 thus ends on the sixth call.
    m_CoolDownDecrease[m_AttackNum] = 2;
}

// Advances statuses and cool-downs by one step. A status particle is removed on the step that
// brings its count to zero, and the observer gets the counts after all changes.
void Pawn::CheckStats() {
    if (m_StunCount > 0 && --m_StunCount == 0) HideStatParticle(0);
    if (m_BuffCount > 0 && --m_BuffCount == 0) HideStatParticle(1);
    if (m_BleedCount > 0) {
        // Damage comes before the count drops, so a bleed count of 2 hurts exactly twice, the last
        // time on the step that ends it.
        if (m_HealthControl) m_HealthControl->TakeDamage(rules::kBleedTickDamage);
        if (--m_BleedCount == 0) HideStatParticle(2);
    }
    for (int i = 0; i < 3; ++i) {
        if (m_CoolDown[i] <= 0) continue;
        if (m_CoolDownDecrease[i] > 0) {
            --m_CoolDownDecrease[i];
        } else {
            --m_CoolDown[i];
            m_CoolDownDecrease[i] = 2;
        }
    }
    if (m_MyTeam) BattleHooks::Observer().OnStatus(m_MyTeam->m_TeamNum, m_ID, m_StunCount, m_BuffCount, m_BleedCount);
}

void Pawn::HitEvent_1() {
    if (!m_TargetEnemy) return;
    FightCamera::Shake();
    const CharAbility* a = CurrentAbility();
    if (a && a->m_Blade) CreateHitParticleBlade();
    else CreateHitParticle();
    ApplyAttackEffect();
    m_TargetEnemy->SetAnimHit();
}

void Pawn::ApplyAttackEffect() {
    if (!m_TargetEnemy) return;
    // Statuses land before the damage, so they are counted even when this hit kills the target.
    ApplyStatToEnemy();
    if (m_TargetEnemy->m_HealthControl) m_TargetEnemy->m_HealthControl->TakeDamage(float(CurrentAttackDamage));
}

void Pawn::ApplyStatToEnemy() {
    const CharAbility* a = CurrentAbility();
    if (!a || !m_TargetEnemy) return;
    if (a->m_Stun) {
        // Counts add up over repeated hits. A stun also wipes the target's buff, while bleed below
        // leaves both alone.
        m_TargetEnemy->m_StunCount += rules::kStunPerHit;
        m_TargetEnemy->ShowStatParticle(0);
        m_TargetEnemy->m_BuffCount = 0;
        m_TargetEnemy->HideStatParticle(1);
    }
    if (a->m_Bleed) {
        m_TargetEnemy->m_BleedCount += rules::kBleedPerHit;
        m_TargetEnemy->ShowStatParticle(2);
    }
}

// 0 is stun, 1 is buff, 2 is bleed; other numbers do nothing. Stun and buff exclude each other, so
// adding one clears the other's count and particle.
void Pawn::AddStat(int num, int count) {
    if (num == 0) {
        m_StunCount += count;
        ShowStatParticle(0);
        m_BuffCount = 0;
        HideStatParticle(1);
    } else if (num == 1) {
        m_BuffCount += count;
        ShowStatParticle(1);
        m_StunCount = 0;
        HideStatParticle(0);
    } else if (num == 2) {
        m_BleedCount += count;
        ShowStatParticle(2);
    }
}

void Pawn::ShowStatParticle(int num) {
    GameObject** slot = num == 0 ? &m_StunPartcile : num == 1 ? &m_BuffPartcile : num == 2 ? &m_BleedPartcile : nullptr;
    // A status already showing keeps its particle, so stacking does not spawn a second one that
    // HideStatParticle could not reach.
    if (!slot || *slot) return;
    const GameplayContents* fx = Effects();
    if (!fx) return;
    *slot = BattleFx::Spawn(scene(), EffectAt(fx->m_StatParticles, size_t(num)), HeadPoint() + Vec3(0, 5, -3), 0,
                            &gameObject());
}

void Pawn::HideStatParticle(int num) {
    GameObject** slot = num == 0 ? &m_StunPartcile : num == 1 ? &m_BuffPartcile : num == 2 ? &m_BleedPartcile : nullptr;
    if (!slot || !*slot) return;
    // The slot is emptied along with the destroy, or ShowStatParticle would take the old pointer
    // for a particle still showing.
    scene().Destroy(*slot);
    *slot = nullptr;
}

void Pawn::ShowHighlight() {
    if (m_HighlightMark) m_HighlightMark->SetActive(true);
}
void Pawn::HideHighlight() {
    if (m_HighlightMark) m_HighlightMark->SetActive(false);
}

void Pawn::CreateHitParticle() {
    const GameplayContents* fx = Effects();
    if (fx && m_TargetEnemy) SpawnAt(EffectAt(fx->m_HitParticles, 0), m_TargetEnemy->position() + Vec3(0, 50, -5), 2);
}
void Pawn::CreateHitParticleBlade() {
    const GameplayContents* fx = Effects();
    if (fx && m_TargetEnemy) SpawnAt(EffectAt(fx->m_HitParticles, 1), m_TargetEnemy->position() + Vec3(0, 50, -5), 2);
}
void Pawn::CreateShootParticle() { SpawnAt(m_GunParticle, HitPointPos(), 2); }
void Pawn::CreateProjectileHitParticle() {
    if (m_TargetEnemy) SpawnAt(m_HitParticle, m_TargetEnemy->ProjectileHitPointPos(), 2);
}

// May be called repeatedly: m_Dying lets the death be reported and played once, and a fighter
// already hidden is ignored.
void Pawn::Dead() {
    if (!IsShown() || m_Dying) return;
    m_Dying = true;
    if (m_MyTeam) BattleHooks::Observer().OnDeath(m_MyTeam->m_TeamNum, m_ID);
    StartSequence(Co_Death());
}

Sequence Pawn::Co_Death() {
    SetAnimDeath();
    co_await WaitSeconds(1.0f);
    SpawnAt(m_DeathParticle, position() + Vec3(0, 20, -5), 3);
    HideHighlight();
    // Comes last because hiding the fighter's own object ends its sequences, this one included.
    // From here on IsShown is false.
    gameObject().SetActive(false);
}

}  // namespace tv
