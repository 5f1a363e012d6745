/*
 * Shows one level on the map as newest, passed or locked. Awake first ties the marker to its own
 * parts, Setup then stores the level record and picks the picture, flag and number, and Update
 * moves the close mark while SetClose has it switched on.
 */
#include "exploration/LevelPoint.h"

#include <cmath>
#include <string>

#include "data/Catalogue.h"
#include "data/NumberText.h"
#include "exploration/MapLabel.h"
#include "platform/ComponentRegistry.h"
#include "platform/Time.h"
#include "platform/render/SpriteRenderer.h"

namespace tv {

TV_COMPONENT(LevelPoint);

void LevelPoint::Reflect(FieldVisitor& v) {
    v.Field("m_Sprites", m_Sprites);
    v.Field("m_SpriteR", m_SpriteR);
    v.Field("m_Label", m_Label);
    v.Field("m_CloseMark", m_CloseMark);
    v.Field("m_PassFlag", m_PassFlag);
    v.Field("m_MarkBob", m_MarkBob);
}

GameObject* OwnPart(const GameObject& owner, GameObject* part) {
    if (!part) return nullptr;
    // Climbs from the part through its parents; meeting the owner proves the part is its own.
    // Otherwise the owner is searched for a part of the same name.
    for (GameObject* g = part; g; g = g->Parent())
        if (g == &owner) return part;
    return owner.Find(part->name);
}

template <class T>
static T* OwnComponent(const GameObject& owner, T* component) {
    GameObject* part = component ? OwnPart(owner, &component->gameObject()) : nullptr;
    return part ? part->GetComponent<T>() : nullptr;
}

void LevelPoint::Awake() {
    m_SpriteR = OwnComponent(gameObject(), m_SpriteR);
    m_Label = OwnComponent(gameObject(), m_Label);
    m_CloseMark = OwnPart(gameObject(), m_CloseMark);
    m_PassFlag = OwnPart(gameObject(), m_PassFlag);
}

int LevelPoint::LevelNum() const { return m_Level ? m_Level->m_LevelNum : 0; }

// With newest level 4, level 5 is locked, 4 is newest and 3 is passed.
LevelPoint::Picture LevelPoint::PictureFor(int levelNum, int lastLevelNum) {
    if (levelNum > lastLevelNum) return kLocked;
    return levelNum < lastLevelNum ? kPassed : kNewest;
}

void LevelPoint::Setup(const Level& level, int lastLevelNum) {
    m_Level = &level;
    Picture picture = PictureFor(level.m_LevelNum, lastLevelNum);
    // The enum value is the index into m_Sprites, so the order of the two must agree.
    if (m_SpriteR && size_t(picture) < m_Sprites.size()) m_SpriteR->m_Sprite = m_Sprites[picture];
    if (m_PassFlag) m_PassFlag->SetActive(picture == kPassed);
    WriteNumber();
    SetClose(false);
}

void LevelPoint::WriteNumber() {
    if (m_Label && m_Level) m_Label->m_Text = NumberText::Number(m_Level->m_LevelNum + 1);
}

void LevelPoint::SetClose(bool close) {
    if (m_CloseMark) m_CloseMark->SetActive(close);
}

void LevelPoint::Update() {
    // The close mark bobs over the marker so the player sees which level the panel is for.
    if (!m_CloseMark || !m_CloseMark->activeSelf()) return;
    if (!m_MarkRestKnown) {
        // Taken once, before the first bob; taking it again later would add the bob to the rest
        // position and make the mark drift.
        m_MarkRest = m_CloseMark->localPosition;
        m_MarkRestKnown = true;
    }
    // The absolute value keeps the mark at or above its rest place, from 0 to m_MarkBob units.
    float bob = std::fabs(std::sin(Time::time * 4.0f)) * m_MarkBob;
    m_CloseMark->localPosition = m_MarkRest + Vec3(0, bob, 0);
}

}  // namespace tv
