#pragma once
// The map scene's controller. At start it gives every marker its level, builds the squad
// from the progress record next to the newest open level and points the camera at it;
// while walking it opens the panels of the marker or chest in reach; the fight button
// records the level in the match set-up and loads the battle.
#include <string>
#include <vector>

#include "platform/GameObject.h"

namespace tv {

struct Level;
class ExplorationPawn;
class LevelPoint;
class Chest;

class ExplorationControl : public Component {
public:
    static inline ExplorationControl* m_Current = nullptr;

    static constexpr const char* kBattleScene = "FightScene-1";
    static constexpr const char* kMenuScene = "MainMenu";
    static constexpr float kMapCameraSize = 200;
    static constexpr float kLevelCameraSize = 130;
    static constexpr float kLoadDelay = 1.2f;
    static constexpr Vec2 kStartOffset{-100, -60};
    static constexpr Vec2 kFirstStartOffset{-200, -100};

    std::vector<ExplorationPawn*> m_Pawns;
    TemplateRef m_ExplorationPawnPrefab = "ExplorationWalker";
    std::vector<const Level*> m_LevelData;  // by marker, from the catalogue
    std::vector<LevelPoint*> m_LevelPoints;  // by level number
    int m_LevelNum = 0;
    Chest* m_CurrentChest = nullptr;
    bool m_Loading = false;

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Where the squad starts for the newest open level.
    static Vec2 StartPoint(const std::vector<Vec2>& markers, int lastLevelNum);
    // Depth of scenery standing at this height: lower on the map is nearer.
    static float DepthAt(float y) { return y * 0.01f; }

    ExplorationPawn* Leader() const { return m_Pawns.empty() ? nullptr : m_Pawns[0]; }
    GameObject* LeaderObject() const;
    // The stage theme of the marker nearest the leader (-1 without markers).
    int StageAtLeader() const;

    // The leader came within reach of a marker / left it.
    void EnterLevelPoint(LevelPoint& point);
    void LeaveLevelPoint(LevelPoint& point);
    void EnterChest(Chest& chest);
    void LeaveChest();

    // The fight button: starts the battle of the marker in reach, then the leader stops.
    void BtnLevel();
    // Starts the battle of m_LevelNum; false (nothing happens) when no open marker is in
    // reach or a battle is already loading.
    bool LoadLevel();
    void OpenChest();

private:
    void BuildSquad(Vec2 start);
    Sequence Co_LoadLevel();
};

}  // namespace tv
