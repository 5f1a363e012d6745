/*
 * Describes the catalogue records field by field to a FieldVisitor and holds the small rules the
 * records carry themselves. Contents::Reflect is the root: it walks the lists, and the records in
 * them pass on their shared item fields and then their own, nesting rewards and abilities as they
 * go. References between records travel as id strings, so the pointer lists are not visited here.
 * Clear puts the whole catalogue back to its empty state.
 */
#include "data/Catalogue.h"

#include <algorithm>

#include "data/Counters.h"

namespace tv {

// Not virtual, so a derived record must call this itself for the shared fields to be visited; a
// call through a base reference would visit these alone.
void ScriptableObjBase::Reflect(FieldVisitor& v) {
    v.Field("m_TitleFarsi", m_TitleFarsi);
    v.Field("m_TitleEnglish", m_TitleEnglish);
    v.Field("m_PriceInCoin", m_PriceInCoin);
    v.Field("m_PriceInGem", m_PriceInGem);
    v.Field("m_Icon", m_Icon);
    v.Field("m_Unlocked", m_Unlocked);
    v.Field("m_UnlockedAtStart", m_UnlockedAtStart);
    v.Field("m_ItemLevel", m_ItemLevel);
}

void CharAbility::Reflect(FieldVisitor& v) {
    ScriptableObjBase::Reflect(v);
    v.Field("m_BaseDamageRangeMin", m_BaseDamageRangeMin);
    v.Field("m_BaseDamageRangeMax", m_BaseDamageRangeMax);
    v.Field("m_Stun", m_Stun);
    v.Field("m_Bleed", m_Bleed);
    v.Field("m_Blade", m_Blade);
    v.Field("m_CoolDown", m_CoolDown);
    v.Field("m_AttackDistance", m_AttackDistance);
}

void CharacterSkins::Reflect(FieldVisitor& v) {
    v.Field("id", id);
    ScriptableObjBase::Reflect(v);
    v.Field("m_Prefab", m_Prefab);
    v.Field("m_BaseBodyPrefab", m_BaseBodyPrefab);
    v.Field("m_AddedHealth", m_AddedHealth);
}

void CharacterEquipment::Reflect(FieldVisitor& v) {
    v.Field("id", id);
    ScriptableObjBase::Reflect(v);
    v.Field("m_BodySprite", m_BodySprite);
    v.Field("m_AddedDamage", m_AddedDamage);
}

// The number is persisted apart from the list, so it is checked on each call. With two skins, 1
// gives the second, while 2 or -1 gives nullptr, and callers must expect that.
CharacterSkins* Character::CurrentSkin() const {
    return m_SkinNum >= 0 && size_t(m_SkinNum) < m_Skins.size() ? m_Skins[size_t(m_SkinNum)] : nullptr;
}

CharacterEquipment* Character::CurrentWeapon() const {
    return m_WeaponNum >= 0 && size_t(m_WeaponNum) < m_Weapons.size() ? m_Weapons[size_t(m_WeaponNum)] : nullptr;
}

void Character::Reflect(FieldVisitor& v) {
    v.Field("id", id);
    ScriptableObjBase::Reflect(v);
    v.Field("m_EmptyCharacter", m_EmptyCharacter);
    v.Field("m_Abilities", m_Abilities);
    v.Field("m_Health", m_Health);
    v.Field("m_Damage", m_Damage);
    v.Field("m_Defence", m_Defence);
    // The authored name "m_Skins" is bound to the id list, not to the pointer list of the same
    // name. Visiting a character therefore leaves its pointers untouched until the loader resolves
    // the ids; weapons work the same way.
    v.Field("m_Skins", m_SkinIds);
    v.Field("m_Weapons", m_WeaponIds);
    v.Field("m_SkinNum", m_SkinNum);
    v.Field("m_WeaponNum", m_WeaponNum);
}

void Level::Reflect(FieldVisitor& v) {
    ScriptableObjBase::Reflect(v);
    v.Field("m_LevelNum", m_LevelNum);
    // The line-up is visited as ids too; m_EnemyCharacters has to be resolved from them before a
    // battle can use it.
    v.Field("m_EnemyCharacters", m_EnemyIds);
    v.Field("m_LevelTheme", m_LevelTheme);
}

void Power::Reflect(FieldVisitor& v) {
    ScriptableObjBase::Reflect(v);
    v.Field("m_PowerNum", m_PowerNum);
}

void Player::Reflect(FieldVisitor& v) {
    ScriptableObjBase::Reflect(v);
    v.Field("m_PowerBase", m_PowerBase);
    v.Field("m_TechniqueNum", m_TechniqueNum);
}

void AvatarPart::Reflect(FieldVisitor& v) {
    ScriptableObjBase::Reflect(v);
    v.Field("m_PartSprite", m_PartSprite);
}

void RewardData::Reflect(FieldVisitor& v) {
    v.Field("m_TitleFarsi", m_TitleFarsi);
    v.Field("m_Type", m_Type);
    v.Field("m_Count", m_Count);
    v.Field("m_Icon", m_Icon);
    v.Field("m_Aquired", m_Aquired);
}

// Once achieved, further calls return at once, so a reward already collected can't be made
// available again by more steps.
void AchievementData::AddCount() {
    if (m_Achieved) return;
    Grant(Counter, 1);
    if (Counter >= CounterMax) {
        // Holds the counter at the maximum, so progress never reads beyond it. With CounterMax 10,
        // the step that brings Counter to 10 sets m_Achieved and leaves m_GotReward false, which
        // marks the reward as waiting.
        Counter = CounterMax;
        m_Achieved = true;
        m_GotReward = false;
    }
}

void AchievementData::Reflect(FieldVisitor& v) {
    v.Field("m_TitleFarsi", m_TitleFarsi);
    v.Field("m_Description", m_Description);
    v.Field("m_Icon", m_Icon);
    v.Field("CounterMax", CounterMax);
    v.Field("Counter", Counter);
    v.Field("m_Reward", m_Reward);
    v.Field("m_Achieved", m_Achieved);
    v.Field("m_GotReward", m_GotReward);
}

void DailyRewardsData::Reflect(FieldVisitor& v) {
    v.Field("m_TitleFarsi", m_TitleFarsi);
    v.Field("m_DayNum", m_DayNum);
    v.Field("m_Reward", m_Reward);
    v.Field("m_ReachedDay", m_ReachedDay);
    v.Field("m_GotReward", m_GotReward);
}

// Ends the life of every record, so a pointer to a character, skin or weapon kept elsewhere
// dangles afterwards. A new list member of Contents needs a line here, or a reload would start
// with its old entries.
void Contents::Clear() {
    m_Characters.clear();
    m_Enemies.clear();
    m_CharacterSkins.clear();
    m_CharacterWeapons.clear();
    m_SpecialPower.clear();
    m_AvatarPartList.clear();
    m_Powers.clear();
    m_DailyRewards.clear();
    m_Levels.clear();
    // A single record, not a list, so a default one takes its place; this also drops its enemy
    // pointers into the cleared deques.
    m_Tutorial = Level{};
    m_PlayerAvatars.clear();
    m_Achievements.clear();
    m_ChatMessages.clear();
    m_ChatEmojis.clear();
    m_WheelRewards.clear();
    m_RandomPlayerNames.clear();
    m_CamLerp = AnimationCurve{};
    m_Stadiums.clear();
    m_Weathers.clear();
}

void Contents::Reflect(FieldVisitor& v) {
    // These four lists are deques and go through ReflectList, which resizes by index and reflects
    // each element; the vectors below use Field directly.
    ReflectList(v, "m_Characters", m_Characters);
    ReflectList(v, "m_Enemies", m_Enemies);
    ReflectList(v, "m_CharacterSkins", m_CharacterSkins);
    ReflectList(v, "m_CharacterWeapons", m_CharacterWeapons);
    v.Field("m_SpecialPower", m_SpecialPower);
    v.Field("m_AvatarPartList", m_AvatarPartList);
    v.Field("m_Powers", m_Powers);
    v.Field("m_DailyRewards", m_DailyRewards);
    v.Field("m_Levels", m_Levels);
    v.Field("m_Tutorial", m_Tutorial);
    v.Field("m_PlayerAvatars", m_PlayerAvatars);
    v.Field("m_Achievements", m_Achievements);
    v.Field("m_ChatMessages", m_ChatMessages);
    v.Field("m_ChatEmojis", m_ChatEmojis);
    v.Field("m_WheelRewards", m_WheelRewards);
    v.Field("m_RandomPlayerNames", m_RandomPlayerNames);
    v.Field("m_CamLerp", m_CamLerp);
    v.Field("m_Stadiums", m_Stadiums);
    v.Field("m_Weathers", m_Weathers);
}

void Stadium::Reflect(FieldVisitor& v) {
    ScriptableObjBase::Reflect(v);
    v.Field("m_FieldPrefab", m_FieldPrefab);
    v.Field("m_MenuPrefab", m_MenuPrefab);
}

void Weather::Reflect(FieldVisitor& v) {
    ScriptableObjBase::Reflect(v);
    v.Field("m_FieldPrefab", m_FieldPrefab);
    v.Field("m_MenuPrefab", m_MenuPrefab);
}

void GameplayContents::Reflect(FieldVisitor& v) {
    v.Field("m_StatParticles", m_StatParticles);
    v.Field("m_HitParticles", m_HitParticles);
    v.Field("m_SelectPawnParticle", m_SelectPawnParticle);
    v.Field("m_HealParticle", m_HealParticle);
}

}  // namespace tv
