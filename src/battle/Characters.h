#pragma once
// The ten playable fighter classes. Each decides which sequence an ability plays and which
// animation events deal its hits; damage is always the attacker's CurrentAttackDamage (fixed
// before the attack), whole or in a fixed fraction.
#include <string>
#include <vector>

#include "battle/Pawn.h"

namespace tv {

class Team;

// Bull: three close attacks.
class CharacterA : public Pawn {
public:
    void Attack(int attackType) override;
    void HandleAnimEvent(const std::string& eventName) override;
    std::vector<StandInEvent> StandInEvents(std::string_view state) const override;
};

// Goat: twin shots, a kick, dynamite on the whole squad.
class CharacterB : public Pawn {
public:
    TemplateRef m_DynamitePrefab;
    GameObject* m_ThrowPoint = nullptr;
    void Reflect(FieldVisitor& v) override;
    void Attack(int attackType) override;
    void HandleAnimEvent(const std::string& eventName) override;
    std::vector<StandInEvent> StandInEvents(std::string_view state) const override;
};

// Rabbit: two close attacks and carrots at every enemy.
class CharacterC : public Pawn {
public:
    TemplateRef m_CarrotPrefab;
    GameObject* m_LoosePoint = nullptr;
    void Reflect(FieldVisitor& v) override;
    void Attack(int attackType) override;
    void HandleAnimEvent(const std::string& eventName) override;
    std::vector<StandInEvent> StandInEvents(std::string_view state) const override;
};

// Cat: a close attack, thrown axes, and a teleport strike on every enemy.
class CharacterD : public Pawn {
public:
    TemplateRef m_AxePrefab;
    std::vector<GameObject*> m_LoosePoint;  // two launch points
    TemplateRef m_TeleportParticle;
    void Reflect(FieldVisitor& v) override;
    void Attack(int attackType) override;
    void HandleAnimEvent(const std::string& eventName) override;
    std::vector<StandInEvent> StandInEvents(std::string_view state) const override;
    void AxeImpact(Pawn* target);

private:
    Sequence Co_Teleport();
};

// Duck: an arrow, a close attack, arrows at every enemy.
class CharacterE : public Pawn {
public:
    TemplateRef m_ArrowPrefab;
    GameObject* m_LoosePoint = nullptr;
    void Reflect(FieldVisitor& v) override;
    void Attack(int attackType) override;
    void HandleAnimEvent(const std::string& eventName) override;
    std::vector<StandInEvent> StandInEvents(std::string_view state) const override;
};

// Camel: a cannon ball, a punch, a ground strike on every enemy.
class CharacterF : public Pawn {
public:
    TemplateRef m_CannonPrefab;
    GameObject* m_ShootPoint = nullptr;
    void Reflect(FieldVisitor& v) override;
    void Attack(int attackType) override;
    void HandleAnimEvent(const std::string& eventName) override;
    std::vector<StandInEvent> StandInEvents(std::string_view state) const override;
};

// Sheep: two close attacks and a shield thrown round the enemy squad.
class CharacterG : public Pawn {
public:
    TemplateRef m_ShieldPrefab;
    GameObject* m_Shield = nullptr;  // the shield held on the body
    GameObject* m_ThrowPoint = nullptr;
    void Reflect(FieldVisitor& v) override;
    void Attack(int attackType) override;
    void HandleAnimEvent(const std::string& eventName) override;
    std::vector<StandInEvent> StandInEvents(std::string_view state) const override;
};

// Donkey, the healer: a staff projectile, a close attack, and a heal of the own squad.
class CharacterH : public Pawn {
public:
    TemplateRef m_ProjectilePrefab;
    GameObject* m_ShootPoint = nullptr;
    void Reflect(FieldVisitor& v) override;
    void Attack(int attackType) override;
    void HandleAnimEvent(const std::string& eventName) override;
    std::vector<StandInEvent> StandInEvents(std::string_view state) const override;
};

// Rooster: two close attacks and a dagger at every enemy.
class CharacterI : public Pawn {
public:
    TemplateRef m_DaggerPrefab;
    GameObject* m_LoosePoint = nullptr;
    void Reflect(FieldVisitor& v) override;
    void Attack(int attackType) override;
    void HandleAnimEvent(const std::string& eventName) override;
    std::vector<StandInEvent> StandInEvents(std::string_view state) const override;

private:
    Sequence Co_ThrowDaggers();
};

// Dog: rifle shots, a knife, and an aimed barrage on every enemy.
class CharacterJ : public Pawn {
public:
    std::string m_CrossHair;
    void Reflect(FieldVisitor& v) override;
    void Attack(int attackType) override;
    void HandleAnimEvent(const std::string& eventName) override;
    std::vector<StandInEvent> StandInEvents(std::string_view state) const override;
    void Gunshot();

private:
    Sequence Co_Barrage();
    Sequence Co_MoveMark(GameObject* mark, Vec3 to, float seconds);
};

// The shown, living fighters of a squad in slot order (the targets of area abilities).
std::vector<Pawn*> ShownFighters(const Team* team);

}  // namespace tv
