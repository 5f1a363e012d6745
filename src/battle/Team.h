#pragma once
// One side's squad of three fighters, by slot, with the squad-wide operations.
#include <vector>

#include "platform/GameObject.h"

namespace tv {

class Pawn;

class Team : public Component {
public:
    std::vector<Pawn*> m_Pawns{nullptr, nullptr, nullptr};
    std::vector<GameObject*> m_Tiles;  // placement points, slot 0 to 2 (from the scene)
    int m_TeamNum = 0;
    float m_FaceDirection = 1;
    Team* m_OtherTeam = nullptr;
    int m_ControlType = 0;  // 0 local player, 1 remote player, 2 computer
    int m_ActionType = 0;   // ability number of the side's current move

    void Reflect(FieldVisitor& v) override;

    Pawn* PawnAt(int slot) const;
    bool AllDead() const;
    void CheckStats();
    void CheckDeath();
    void HealTeam();
    void AddStats(int num, int count);
    void ApplyDamageToPawn(int num, int damage);
    // Tile position of a slot ((0, 0, 0) when the scene has none).
    Vec3 TilePosition(int slot) const;
};

}  // namespace tv
