/*
 * Turns an ability number from 0 to 2 into a timed sequence, and the named animation events fired
 * during it into hits, projectiles or a heal. Attack runs the base Pawn step and starts the
 * sequence; the animation's events then arrive in HandleAnimEvent, which strikes m_TargetEnemy
 * directly or launches a projectile at it. StandInEvents lists event names and times per animation
 * state, using the same names HandleAnimEvent compares, so the two must be changed together.
 * Abilities that reach several enemies walk ShownFighters, and some of them move m_TargetEnemy
 * from one enemy to the next. The battle control waits for m_AttackEnded, so a sequence that
 * manages this flag itself has to set it again at its end.
 */
#include "battle/Characters.h"

#include <initializer_list>
#include <utility>

#include "battle/BattleFx.h"
#include "battle/FightCamera.h"
#include "battle/Projectiles.h"
#include "battle/Team.h"
#include "core/rules/BattleRules.h"
#include "platform/ComponentRegistry.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Time.h"

namespace tv {

// ClassFor in GameControl.cpp names these ten classes as strings and passes them to
// AddComponentByName, so renaming a class here needs the same change in that table.
TV_COMPONENT(CharacterA);
TV_COMPONENT(CharacterB);
TV_COMPONENT(CharacterC);
TV_COMPONENT(CharacterD);
TV_COMPONENT(CharacterE);
TV_COMPONENT(CharacterF);
TV_COMPONENT(CharacterG);
TV_COMPONENT(CharacterH);
TV_COMPONENT(CharacterI);
TV_COMPONENT(CharacterJ);

namespace {
using Schedule = std::initializer_list<std::pair<std::string_view, std::initializer_list<StandInEvent>>>;

// The nested lists in the table are only views of temporaries that end with the caller's full
// expression. The matching events are therefore copied into a vector before returning. A state
// without an entry gives an empty vector, not an error.
std::vector<StandInEvent> Lookup(std::string_view state, Schedule table) {
    for (auto& [name, events] : table)
        if (name == state) return std::vector<StandInEvent>(events);
    return {};
}

// A template may leave its launch point unset; the projectile then starts from the fighter's own
// hit point.
Vec3 PointOr(const GameObject* point, const Pawn& pawn) { return point ? point->Position() : pawn.HitPointPos(); }

// Gives null for a fighter without a team. ShownFighters accepts that and returns an empty list,
// so the loops over enemies simply do nothing.
Team* Enemies(const Pawn& p) { return p.m_MyTeam ? p.m_MyTeam->m_OtherTeam : nullptr; }
}  // namespace

// Returns a snapshot. The sequences below walk it across several waits, so a fighter that stops
// being available in the meantime stays in the list and still gets its turn.
std::vector<Pawn*> ShownFighters(const Team* team) {
    std::vector<Pawn*> out;
    if (!team) return out;
    for (Pawn* p : team->m_Pawns)
        if (p && p->IsAvailable()) out.push_back(p);
    return out;
}

// ---------------------------------------------------------------- A, bull

void CharacterA::Attack(int attackType) {
    // The ability number goes no further than this base call: the three abilities share one close
    // sequence and differ in the animation event that lands the hit.
    Pawn::Attack(attackType);
    StartSequence(Co_CloseAttack_1());
}

void CharacterA::HandleAnimEvent(const std::string& e) {
    Pawn::HandleAnimEvent(e);
    if (e == "hit1" || e == "hit2" || e == "hit3") HitEvent_1();
}

std::vector<StandInEvent> CharacterA::StandInEvents(std::string_view s) const {
    return Lookup(s, {{"attack-1", {{0.5f, "hit1"}}}, {"attack-2", {{0.5f, "hit2"}}}, {"attack-3", {{0.5f, "hit3"}}}});
}

// ---------------------------------------------------------------- B, goat

void CharacterB::Reflect(FieldVisitor& v) {
    Pawn::Reflect(v);
    v.Field("m_DynamitePrefab", m_DynamitePrefab);
    v.Field("m_ThrowPoint", m_ThrowPoint);
}

void CharacterB::Attack(int attackType) {
    Pawn::Attack(attackType);
    // Any number other than 0 or 1 ends in the last branch, so the throw also serves as the
    // default.
    if (attackType == 0) StartSequence(Co_Timed(0, 1.0f, true));
    else if (attackType == 1) StartSequence(Co_CloseAttack_1());
    else StartSequence(Co_Timed(2, 3.0f, false));
}

void CharacterB::HandleAnimEvent(const std::string& e) {
    Pawn::HandleAnimEvent(e);
    // Each shot deals kShotFraction of the attack damage. The animation is expected to fire both
    // events, shoot1 and shoot2; dropping one from it or from StandInEvents halves the damage of
    // the ability.
    if (e == "shoot1" || e == "shoot2") {
        if (!m_TargetEnemy) return;
        FightCamera::Shake();
        CreateProjectileHitParticle();
        CreateShootParticle();
        if (m_TargetEnemy->m_HealthControl) m_TargetEnemy->m_HealthControl->TakeDamage(rules::kShotFraction * float(CurrentAttackDamage));
        m_TargetEnemy->SetAnimHit();
    } else if (e == "kick") {
        HitEvent_1();
    } else if (e == "throw") {
        if (!m_TargetEnemy) return;
        auto* d = BattleFx::SpawnProjectile<Dynamite>(scene(), m_DynamitePrefab, PointOr(m_ThrowPoint, *this), "Dynamite");
        // The dynamite gets the chosen target and the whole enemy squad, since its blast is not
        // limited to one fighter. No damage is dealt here; that is left to the projectile.
        d->Launch(this, m_TargetEnemy, Enemies(*this));
    }
}

std::vector<StandInEvent> CharacterB::StandInEvents(std::string_view s) const {
    return Lookup(s, {{"attack-1", {{0.3f, "shoot1"}, {0.6f, "shoot2"}}},
                      {"attack-2", {{0.5f, "kick"}}},
                      {"attack-3", {{0.6f, "throw"}}}});
}

// ---------------------------------------------------------------- C, rabbit

void CharacterC::Reflect(FieldVisitor& v) {
    Pawn::Reflect(v);
    v.Field("m_CarrotPrefab", m_CarrotPrefab);
    v.Field("m_LoosePoint", m_LoosePoint);
}

void CharacterC::Attack(int attackType) {
    Pawn::Attack(attackType);
    if (attackType == 2) StartSequence(Co_Timed(2, 1.0f, false));
    else StartSequence(Co_CloseAttack_1());
}

void CharacterC::HandleAnimEvent(const std::string& e) {
    Pawn::HandleAnimEvent(e);
    if (e == "hit1" || e == "belly") {
        HitEvent_1();
    } else if (e == "throwcarrot") {
        // One carrot for each shown enemy, each with its own target. m_TargetEnemy is neither read
        // nor changed, so the enemy the player touched makes no difference to who is hit.
        for (Pawn* enemy : ShownFighters(Enemies(*this))) {
            auto* c = BattleFx::SpawnProjectile<Carrot>(scene(), m_CarrotPrefab, PointOr(m_LoosePoint, *this), "Carrot");
            c->Launch(this, enemy);
        }
    }
}

std::vector<StandInEvent> CharacterC::StandInEvents(std::string_view s) const {
    return Lookup(s, {{"attack-1", {{0.5f, "hit1"}}}, {"attack-2", {{0.5f, "belly"}}}, {"attack-3", {{0.3f, "throwcarrot"}}}});
}

// ---------------------------------------------------------------- D, cat

void CharacterD::Reflect(FieldVisitor& v) {
    Pawn::Reflect(v);
    // The launch points are a list here, unlike the single point of the other throwers;
    // HandleAnimEvent draws one of them for each axe.
    v.Field("m_AxePrefab", m_AxePrefab);
    v.Field("m_LoosePoint", m_LoosePoint);
    v.Field("m_TeleportParticle", m_TeleportParticle);
}

void CharacterD::Attack(int attackType) {
    Pawn::Attack(attackType);
    if (attackType == 0) StartSequence(Co_CloseAttack_1());
    else if (attackType == 1) StartSequence(Co_Timed(1, 2.0f, true));
    else StartSequence(Co_Teleport());
}

void CharacterD::AxeImpact(Pawn* target) {
    if (!target) return;
    // CreateProjectileHitParticle takes no argument and works from the fighter's own state, so the
    // target is swapped in for that call and put back afterwards. Without the restore, an axe
    // landing on another fighter would redirect the events still to come in this attack.
    Pawn* keep = m_TargetEnemy;
    m_TargetEnemy = target;
    FightCamera::Shake();
    CreateProjectileHitParticle();
    m_TargetEnemy = keep;
    if (target->m_HealthControl) target->m_HealthControl->TakeDamage(rules::kAxeFraction * float(CurrentAttackDamage));
    target->SetAnimHit();
}

void CharacterD::HandleAnimEvent(const std::string& e) {
    Pawn::HandleAnimEvent(e);
    if (e == "hit1" || e == "hit3") {
        HitEvent_1();
    } else if (e == "hit2") {
        AxeImpact(m_TargetEnemy);
    } else if (e == "LetLoose") {
        if (!m_TargetEnemy) return;
        Vec3 from = HitPointPos();
        if (!m_LoosePoint.empty()) {
            // Indexing with the drawn number relies on the upper bound being excluded: two launch
            // points give 0 or 1. An empty list or an unset entry leaves the hit point as the
            // start.
            GameObject* point = m_LoosePoint[size_t(Random::Range(0, int(m_LoosePoint.size())))];
            if (point) from = point->Position();
        }
        auto* axe = BattleFx::SpawnProjectile<Axe>(scene(), m_AxePrefab, from, "Axe");
        axe->Launch(this, m_TargetEnemy);
    }
}

Sequence CharacterD::Co_Teleport() {
    // GameControl::Co_Attack polls this flag, so it is cleared before the first wait and set only
    // when the fighter is back in its place. The waits add up to 0.7 seconds plus 1.3 per enemy:
    // 4.6 seconds for three, well under the 20 second limit there.
    m_AttackEnded = false;
    // Puts the fighter 60 units short of the enemy on its own side: facing 1 gives an x offset of
    // -60, facing -1 gives +60.
    Vec3 offset(-60.0f * FaceDirection(), 0, 0);
    co_await WaitSeconds(0.2f);
    m_BodyBase->SetActive(false);
    BattleFx::Spawn(scene(), m_TeleportParticle, position() + Vec3(0, 30, -4), 2);
    co_await WaitSeconds(0.5f);
    for (Pawn* enemy : ShownFighters(Enemies(*this))) {
        // The target has to be set before the animation starts. The blow itself comes from the
        // animation's hit event, which HandleAnimEvent passes to HitEvent_1 during the 0.8 seconds
        // the body is shown.
        m_TargetEnemy = enemy;
        SetPosition(enemy->position() + offset);
        m_BodyBase->SetActive(true);
        BattleFx::Spawn(scene(), m_TeleportParticle, position() + Vec3(0, 30, -4), 2);
        SetAnimAttack(2);
        co_await WaitSeconds(0.8f);
        m_BodyBase->SetActive(false);
        BattleFx::Spawn(scene(), m_TeleportParticle, position() + Vec3(0, 30, -4), 2);
        co_await WaitSeconds(0.5f);
    }
    // Done while the body is still hidden, so the jump home is not seen. With no enemies shown,
    // the loop is skipped and the fighter only vanishes and returns.
    SetPosition(m_InitPosition);
    m_BodyBase->SetActive(true);
    SetAnimStand();
    m_AttackEnded = true;
}

std::vector<StandInEvent> CharacterD::StandInEvents(std::string_view s) const {
    return Lookup(s, {{"attack-1", {{0.5f, "hit1"}}},
                      {"attack-2", {{0.4f, "LetLoose"}, {0.8f, "LetLoose"}, {1.2f, "LetLoose"}}},
                      {"attack-3", {{0.35f, "hit1"}}}});
}

// ---------------------------------------------------------------- E, duck

void CharacterE::Reflect(FieldVisitor& v) {
    Pawn::Reflect(v);
    v.Field("m_ArrowPrefab", m_ArrowPrefab);
    v.Field("m_LoosePoint", m_LoosePoint);
}

void CharacterE::Attack(int attackType) {
    Pawn::Attack(attackType);
    if (attackType == 0) StartSequence(Co_Timed(0, 2.5f, false));
    else if (attackType == 1) StartSequence(Co_CloseAttack_1());
    else StartSequence(Co_Timed(2, 4.0f, false));
}

void CharacterE::HandleAnimEvent(const std::string& e) {
    Pawn::HandleAnimEvent(e);
    if (e == "hit2") {
        HitEvent_1();
    } else if (e == "LetLoose") {
        // The single arrow needs the chosen target; the volley below takes its targets from the
        // enemy squad and works without one.
        if (!m_TargetEnemy) return;
        BattleFx::SpawnProjectile<Arrow>(scene(), m_ArrowPrefab, PointOr(m_LoosePoint, *this), "Arrow")->Launch(this, m_TargetEnemy);
    } else if (e == "LetLoose_2") {
        for (Pawn* enemy : ShownFighters(Enemies(*this)))
            BattleFx::SpawnProjectile<Arrow>(scene(), m_ArrowPrefab, PointOr(m_LoosePoint, *this), "Arrow")->Launch(this, enemy);
    }
}

std::vector<StandInEvent> CharacterE::StandInEvents(std::string_view s) const {
    return Lookup(s, {{"attack-1", {{0.6f, "LetLoose"}}}, {"attack-2", {{0.5f, "hit2"}}}, {"attack-3", {{1.0f, "LetLoose_2"}}}});
}

// ---------------------------------------------------------------- F, camel

void CharacterF::Reflect(FieldVisitor& v) {
    Pawn::Reflect(v);
    v.Field("m_CannonPrefab", m_CannonPrefab);
    v.Field("m_ShootPoint", m_ShootPoint);
}

void CharacterF::Attack(int attackType) {
    Pawn::Attack(attackType);
    if (attackType == 0) {
        StartSequence(Co_Timed(0, 1.0f, false));
    } else if (attackType == 1) {
        StartSequence(Co_CloseAttack_1());
    } else {
        // The ground strike is struck in front of the first enemy slot, fallen or not.
        if (Team* enemies = Enemies(*this)) m_TargetEnemy = enemies->PawnAt(0);
        StartSequence(Co_CloseAttack_1());
    }
}

void CharacterF::HandleAnimEvent(const std::string& e) {
    Pawn::HandleAnimEvent(e);
    if (e == "punch") {
        HitEvent_1();
    } else if (e == "firecanon") {
        if (!m_TargetEnemy) return;
        CreateShootParticle();
        BattleFx::SpawnProjectile<Cannon>(scene(), m_CannonPrefab, PointOr(m_ShootPoint, *this), "Cannon")->Launch(this, m_TargetEnemy);
    } else if (e == "earthshatter") {
        FightCamera::Shake();
        CreateHitParticle();
        // CreateHitParticle and ApplyAttackEffect take no target, so m_TargetEnemy is moved to
        // each enemy before they are called. It is left on the last enemy struck, not on the slot
        // chosen in Attack.
        Pawn* last = nullptr;
        for (Pawn* enemy : ShownFighters(Enemies(*this))) {
            m_TargetEnemy = enemy;
            CreateHitParticle();
            ApplyAttackEffect();
            last = enemy;
        }
        if (last) last->SetAnimHit();
    }
}

std::vector<StandInEvent> CharacterF::StandInEvents(std::string_view s) const {
    return Lookup(s, {{"attack-1", {{0.4f, "firecanon"}}}, {"attack-2", {{0.5f, "punch"}}}, {"attack-3", {{0.6f, "earthshatter"}}}});
}

// ---------------------------------------------------------------- G, sheep

void CharacterG::Reflect(FieldVisitor& v) {
    Pawn::Reflect(v);
    v.Field("m_ShieldPrefab", m_ShieldPrefab);
    v.Field("m_Shield", m_Shield);
    v.Field("m_ThrowPoint", m_ThrowPoint);
}

void CharacterG::Attack(int attackType) {
    Pawn::Attack(attackType);
    if (attackType == 2) StartSequence(Co_Timed(2, 2.0f, false));
    else StartSequence(Co_CloseAttack_1());
}

void CharacterG::HandleAnimEvent(const std::string& e) {
    Pawn::HandleAnimEvent(e);
    if (e == "hit1" || e == "hit2") {
        HitEvent_1();
    } else if (e == "throwshield") {
        // The held shield is hidden as the flying one appears, so that two are not seen at once.
        // The projectile gets the whole enemy squad instead of a single target.
        if (m_Shield) m_Shield->SetActive(false);
        BattleFx::SpawnProjectile<Shield>(scene(), m_ShieldPrefab, PointOr(m_ThrowPoint, *this), "Shield")->Launch(this, Enemies(*this));
    }
}

std::vector<StandInEvent> CharacterG::StandInEvents(std::string_view s) const {
    return Lookup(s, {{"attack-1", {{0.5f, "hit1"}}}, {"attack-2", {{0.5f, "hit2"}}}, {"attack-3", {{0.3f, "throwshield"}}}});
}

// ---------------------------------------------------------------- H, donkey

void CharacterH::Reflect(FieldVisitor& v) {
    Pawn::Reflect(v);
    v.Field("m_ProjectilePrefab", m_ProjectilePrefab);
    v.Field("m_ShootPoint", m_ShootPoint);
}

void CharacterH::Attack(int attackType) {
    Pawn::Attack(attackType);
    // Every number other than 0 and 1 is passed on as 2, which makes the heal the default ability.
    if (attackType == 1) StartSequence(Co_CloseAttack_1());
    else StartSequence(Co_Timed(attackType == 0 ? 0 : 2, 2.0f, false));
}

void CharacterH::HandleAnimEvent(const std::string& e) {
    Pawn::HandleAnimEvent(e);
    if (e == "hit1") {
        HitEvent_1();
    } else if (e == "projectile") {
        if (!m_TargetEnemy) return;
        BattleFx::SpawnProjectile<Projectile>(scene(), m_ProjectilePrefab, PointOr(m_ShootPoint, *this), "Projectile")
            ->Launch(this, m_TargetEnemy);
    } else if (e == "heal") {
        // Needs no target and reads no damage. GameControl::SelectAbility relies on this: it
        // starts the ability with no enemy and with a damage of 0.
        if (m_MyTeam) m_MyTeam->HealTeam();
    }
}

std::vector<StandInEvent> CharacterH::StandInEvents(std::string_view s) const {
    return Lookup(s, {{"attack-1", {{0.6f, "projectile"}}}, {"attack-2", {{0.5f, "hit1"}}}, {"attack-3", {{0.8f, "heal"}}}});
}

// ---------------------------------------------------------------- I, rooster

void CharacterI::Reflect(FieldVisitor& v) {
    Pawn::Reflect(v);
    v.Field("m_DaggerPrefab", m_DaggerPrefab);
    v.Field("m_LoosePoint", m_LoosePoint);
}

void CharacterI::Attack(int attackType) {
    Pawn::Attack(attackType);
    if (attackType == 2) StartSequence(Co_Timed(2, 2.0f, false));
    else StartSequence(Co_CloseAttack_1());
}

void CharacterI::HandleAnimEvent(const std::string& e) {
    Pawn::HandleAnimEvent(e);
    if (e == "hit1" || e == "hit2") HitEvent_1();
    else if (e == "throw") StartSequence(Co_ThrowDaggers());
}

Sequence CharacterI::Co_ThrowDaggers() {
    // Runs beside the timed sequence started in Attack and leaves m_AttackEnded alone. Three
    // enemies get their daggers at 0, 0.1 and 0.2 seconds, well inside the 2 seconds given to
    // Co_Timed. The launch point is read again for each dagger, so it follows the moving body.
    for (Pawn* enemy : ShownFighters(Enemies(*this))) {
        BattleFx::SpawnProjectile<Dagger>(scene(), m_DaggerPrefab, PointOr(m_LoosePoint, *this), "Dagger")->Launch(this, enemy);
        co_await WaitSeconds(0.1f);
    }
}

std::vector<StandInEvent> CharacterI::StandInEvents(std::string_view s) const {
    return Lookup(s, {{"attack-1", {{0.5f, "hit1"}}}, {"attack-2", {{0.5f, "hit2"}}}, {"attack-3", {{0.5f, "throw"}}}});
}

// ---------------------------------------------------------------- J, dog

void CharacterJ::Reflect(FieldVisitor& v) {
    Pawn::Reflect(v);
    v.Field("m_CrossHair", m_CrossHair);
}

void CharacterJ::Attack(int attackType) {
    Pawn::Attack(attackType);
    if (attackType == 0) StartSequence(Co_Timed(0, 2.0f, true));
    else if (attackType == 1) StartSequence(Co_CloseAttack_1());
    else StartSequence(Co_Barrage());
}

void CharacterJ::Gunshot() {
    if (!m_TargetEnemy) return;
    FightCamera::Shake();
    CreateProjectileHitParticle();
    CreateShootParticle();
    // Unlike the goat's twin shots, each shot applies the full attack effect, so the number of
    // shoot events in the animation directly decides the total damage.
    ApplyAttackEffect();
    m_TargetEnemy->SetAnimHit();
}

void CharacterJ::HandleAnimEvent(const std::string& e) {
    Pawn::HandleAnimEvent(e);
    if (e == "shoot1" || e == "shoot2") Gunshot();
    else if (e == "knife") HitEvent_1();
}

Sequence CharacterJ::Co_MoveMark(GameObject* mark, Vec3 to, float seconds) {
    Vec3 from = mark->Position();
    float t = 0;
    while (t < 1) {
        co_await NextFrame();
        // Progress is clamped to 1, so the last step lands exactly on the goal whatever the frame
        // length. A half-second move at 30 frames per second advances about 0.067 per frame and
        // takes about 15 frames.
        t = std::min(1.0f, t + Time::deltaTime / seconds);
        mark->SetPosition(Vec3::Lerp(from, to, t));
    }
}

Sequence CharacterJ::Co_Barrage() {
    m_AttackEnded = false;
    // The barrage deals its damage from this sequence and not from animation events, which is why
    // StandInEvents has no entry for it.
    SetAnimAttack(3);
    co_await WaitSeconds(1.0f);
    GameObject* mark = BattleFx::Spawn(scene(), m_CrossHair, Vec3(0, 0, -100), 0);
    for (Pawn* enemy : ShownFighters(Enemies(*this))) {
        m_TargetEnemy = enemy;
        if (mark) {
            Vec3 to = enemy->position() + Vec3(0, 30, 0);
            to.z = enemy->position().z - 100;
            // The mark moves in a sequence of its own and arrives after 0.5 seconds, 0.3 before
            // the hit. That sequence holds a plain pointer to the mark, so it must finish before
            // the Destroy below; the 1.3 seconds spent on each enemy ensure this.
            StartSequence(Co_MoveMark(mark, to, 0.5f));
        }
        co_await WaitSeconds(0.8f);
        // The mark is only a picture: when Spawn gives none, the waits and the hits go on
        // unchanged, so the timing and damage of the ability do not depend on it.
        CreateProjectileHitParticle();
        FightCamera::Shake();
        ApplyAttackEffect();
        enemy->SetAnimHit();
        co_await WaitSeconds(0.5f);
    }
    if (mark) scene().Destroy(mark);
    co_await WaitSeconds(0.5f);
    m_AttackEnded = true;
}

std::vector<StandInEvent> CharacterJ::StandInEvents(std::string_view s) const {
    return Lookup(s, {{"attack-1", {{0.6f, "shoot1"}}}, {"attack-2", {{0.5f, "knife"}}}});
}

}  // namespace tv
