#pragma once
// The content catalogue: every purchasable, unlockable or authored item of the game, loaded
// once per run from assets/catalogue (CatalogueLoader.h) and shared by reference. List
// indexes are identities (save keys, the database and network messages use them), so the
// lists never reorder. Records that other records point at (characters, skins, weapons)
// live in deques, whose elements never move once loaded.
//
// Reflect() lists the authored fields by their names in code, so the catalogue files read as
// these records. Fields that hold references by id are authored as the ids ("m_Skins":
// ["goat-default"]) and resolved into pointers by the loader.
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "data/AnimationCurve.h"
#include "platform/Fields.h"

namespace tv {

// A list of records in any indexable container (vector, deque) as a reflected field.
template <class List>
void ReflectList(FieldVisitor& v, std::string_view name, List& list) {
    v.RecordList(
        name, list.size(), [&list](size_t n) { list.resize(n); },
        [&list](size_t i, FieldVisitor& f) { list[i].Reflect(f); });
}

// The fields every purchasable or unlockable item has.
struct ScriptableObjBase {
    std::string m_TitleFarsi = "none";    // shaped for display when loaded
    std::string m_TitleEnglish = "none";  // "empty" marks an empty battle slot
    int m_PriceInCoin = 1000;
    int m_PriceInGem = 1000;
    SpriteRef m_Icon;
    bool m_Unlocked = false;         // owned; persisted for characters, skins, weapons, third abilities
    bool m_UnlockedAtStart = false;  // always owned
    int m_ItemLevel = 0;             // upgrade level; persisted for characters

    bool IsOwned() const { return m_Unlocked || m_UnlockedAtStart; }
    bool IsEmptySlot() const { return m_TitleEnglish == "empty"; }
    void Reflect(FieldVisitor& v);
};

struct CharAbility : ScriptableObjBase {
    float m_BaseDamageRangeMin = 5;
    float m_BaseDamageRangeMax = 5;
    bool m_Stun = false;
    bool m_Bleed = false;
    bool m_Blade = false;   // blade hit effect instead of the plain one
    int m_CoolDown = 0;
    float m_AttackDistance = 50;
    void Reflect(FieldVisitor& v);
};

struct CharacterSkins : ScriptableObjBase {
    std::string id;                // key for references from characters.json
    TemplateRef m_Prefab;          // battle fighter template
    TemplateRef m_BaseBodyPrefab;  // body template of the squad screen and the map
    float m_AddedHealth = 0;
    void Reflect(FieldVisitor& v);
};

// A weapon.
struct CharacterEquipment : ScriptableObjBase {
    std::string id;
    SpriteRef m_BodySprite;  // put on the fighter's weapon sprites
    float m_AddedDamage = 0;
    void Reflect(FieldVisitor& v);
};

struct Character : ScriptableObjBase {
    static constexpr size_t kAbilities = 3;
    static constexpr size_t kThirdAbility = 2;  // bought separately; its unlock flag is persisted

    std::string id;
    TemplateRef m_EmptyCharacter;  // fighter template used when it fights as a scripted enemy
    std::vector<CharAbility> m_Abilities;
    float m_Health = 0;
    float m_Damage = 0;   // added to every ability hit
    float m_Defence = 0;  // shown only
    // The shared records of Contents.m_CharacterSkins / m_CharacterWeapons.
    std::vector<CharacterSkins*> m_Skins;
    std::vector<CharacterEquipment*> m_Weapons;
    int m_SkinNum = 0;    // persisted
    int m_WeaponNum = 0;  // persisted

    // As authored: ids of skins.json and weapons.json entries.
    std::vector<std::string> m_SkinIds;
    std::vector<std::string> m_WeaponIds;

    // The skin and weapon in use; nullptr when the number is out of range.
    CharacterSkins* CurrentSkin() const;
    CharacterEquipment* CurrentWeapon() const;
    void Reflect(FieldVisitor& v);
};

struct Level : ScriptableObjBase {
    static constexpr size_t kEnemies = 3;
    int m_LevelNum = 0;
    // Enemy line-up in slot order; an entry whose m_TitleEnglish is "empty" leaves its slot empty.
    std::vector<Character*> m_EnemyCharacters;
    int m_LevelTheme = 0;  // battle stage backdrop

    std::vector<std::string> m_EnemyIds;  // as authored: ids in enemies.json, then characters.json
    void Reflect(FieldVisitor& v);
};

// A soccer power; m_PowerNum is also its index in DataStorage.PowerCounts.
struct Power : ScriptableObjBase {
    int m_PowerNum = 0;
    void Reflect(FieldVisitor& v);
};

struct SpecialPower : ScriptableObjBase {
    void Reflect(FieldVisitor& v) { ScriptableObjBase::Reflect(v); }
};

// A soccer player's ratings.
struct Player : ScriptableObjBase {
    std::vector<float> m_PowerBase = std::vector<float>(3, 0.0f);  // [1] drives running speed
    int m_TechniqueNum = -1;                                        // -1: no special technique
    void Reflect(FieldVisitor& v);
};

struct AvatarPart : ScriptableObjBase {
    SpriteRef m_PartSprite;
    void Reflect(FieldVisitor& v);
};

// The parts of one avatar slot; part number n is m_Parts[n].
struct AvatarPartList {
    std::vector<AvatarPart> m_Parts;
    void Reflect(FieldVisitor& v) { v.Field("m_Parts", m_Parts); }
};

// A stadium of the soccer match and the menu backdrop; its number is its index in
// Contents.m_Stadiums. The templates dress the match field and the backdrop.
struct Stadium : ScriptableObjBase {
    TemplateRef m_FieldPrefab;  // stands and pitch of the match (replaces "SoccerField")
    TemplateRef m_MenuPrefab;   // the backdrop behind the main menu
    void Reflect(FieldVisitor& v);
};

// A weather of the soccer match and the menu backdrop (light and particles).
struct Weather : ScriptableObjBase {
    TemplateRef m_FieldPrefab;  // laid over the match field
    TemplateRef m_MenuPrefab;   // laid over the menu backdrop
    void Reflect(FieldVisitor& v);
};

class DataStorage;

struct RewardData {
    std::string m_TitleFarsi = "coin";
    std::string m_Type = "coin";  // "coin" or "gem"; anything else grants nothing
    int m_Count = 10;
    SpriteRef m_Icon;
    bool m_Aquired = false;

    // Adds the amount to the matching balance (no save); false for a type that grants nothing.
    bool GrantTo(DataStorage& storage) const;
    void Reflect(FieldVisitor& v);
};

struct AchievementData {
    std::string m_TitleFarsi = "none";
    std::string m_Description = "none";
    SpriteRef m_Icon;
    int CounterMax = 10;
    int Counter = 0;  // persisted
    RewardData m_Reward;
    bool m_Achieved = false;   // persisted
    bool m_GotReward = false;  // persisted

    // One more step; on reaching CounterMax the achievement is achieved with its reward
    // waiting. Nothing happens once achieved. Does not save.
    void AddCount();
    void Reflect(FieldVisitor& v);
};

struct DailyRewardsData {
    std::string m_TitleFarsi = "none";
    int m_DayNum = 0;
    RewardData m_Reward;
    bool m_ReachedDay = false;
    bool m_GotReward = false;
    void Reflect(FieldVisitor& v);
};

// The whole catalogue.
struct Contents {
    static constexpr size_t kMinCharacters = 10;
    static constexpr size_t kMinLevels = 30;
    static constexpr size_t kMinAchievements = 10;
    static constexpr size_t kPowers = 5;
    static constexpr size_t kAvatarSlots = 10;

    std::deque<Character> m_Characters;  // by character number
    std::deque<Character> m_Enemies;     // characters only used in level line-ups
    std::deque<CharacterSkins> m_CharacterSkins;
    std::deque<CharacterEquipment> m_CharacterWeapons;
    std::vector<SpecialPower> m_SpecialPower;
    std::vector<AvatarPartList> m_AvatarPartList;  // one per avatar slot
    std::vector<Power> m_Powers;                   // by power number
    std::vector<DailyRewardsData> m_DailyRewards;
    std::vector<Level> m_Levels;  // by level number
    Level m_Tutorial;
    std::vector<SpriteRef> m_PlayerAvatars;  // stock profile pictures; [0] is the default
    std::vector<AchievementData> m_Achievements;
    std::vector<std::string> m_ChatMessages;  // shaped
    std::vector<SpriteRef> m_ChatEmojis;
    std::vector<RewardData> m_WheelRewards;
    std::vector<std::string> m_RandomPlayerNames;  // shaped
    AnimationCurve m_CamLerp;
    std::vector<Stadium> m_Stadiums;  // by stadium number; unlocks saved as "Stadium_Unlock_" + i
    std::vector<Weather> m_Weathers;  // by weather number; unlocks saved as "Weather_Unlock_" + i

    Contents() = default;
    Contents(const Contents&) = delete;  // records point into each other
    Contents& operator=(const Contents&) = delete;

    // Empties every list (a reload starts from the authored values again).
    void Clear();
    void Reflect(FieldVisitor& v);
};

// The battle's shared effect templates.
struct GameplayContents {
    std::vector<TemplateRef> m_StatParticles;  // by status: 0 stun, 1 buff, 2 bleed
    std::vector<TemplateRef> m_HitParticles;   // 0 plain hit, 1 blade hit
    TemplateRef m_SelectPawnParticle;
    TemplateRef m_HealParticle;
    void Reflect(FieldVisitor& v);
};

}  // namespace tv
