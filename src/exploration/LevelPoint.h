#pragma once
// A level marker on the map: its level record, three pictures (0 the newest open level,
// 1 a passed level, 2 a locked one), a number label, a close mark shown while the leader
// stands in reach, and a pass flag on passed levels.
#include <vector>

#include "platform/GameObject.h"

namespace tv {

struct Level;
class SpriteRenderer;
class MapLabel;

// A part named in a template that must be this object's own: a scene holding many copies
// of the template may have resolved the name to another copy's part.
GameObject* OwnPart(const GameObject& owner, GameObject* part);

class LevelPoint : public Component {
public:
    enum Picture { kNewest = 0, kPassed = 1, kLocked = 2 };

    const Level* m_Level = nullptr;
    std::vector<SpriteRef> m_Sprites;
    SpriteRenderer* m_SpriteR = nullptr;
    MapLabel* m_Label = nullptr;
    GameObject* m_CloseMark = nullptr;
    GameObject* m_PassFlag = nullptr;
    float m_MarkBob = 8;  // how far the close mark bobs, units

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Update() override;
    void OnLanguageChanged() override { WriteNumber(); }

    // Takes the level record and shows the picture for the newest open level number.
    void Setup(const Level& level, int lastLevelNum);
    void SetClose(bool close);
    // The level's number on the marker, in the digits of the language shown.
    void WriteNumber();

    int LevelNum() const;
    // Open levels can be played: the newest one and every one before it.
    bool IsOpen(int lastLevelNum) const { return LevelNum() <= lastLevelNum; }
    static Picture PictureFor(int levelNum, int lastLevelNum);

private:
    Vec3 m_MarkRest;
    bool m_MarkRestKnown = false;
};

}  // namespace tv
