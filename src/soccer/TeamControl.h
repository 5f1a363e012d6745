#pragma once
// One side of the match: its three players (goalkeeper first), who the person controls,
// the goal it defends, its score, whether it holds the ball, and its formations.
#include <string>
#include <vector>

#include "platform/GameObject.h"

namespace tv {

class Goal;
class SoccerPlayer;

class TeamControl : public Component {
public:
    std::vector<SoccerPlayer*> m_Players;  // index = m_PlayerNumber: 0 goalkeeper, 1 and 2 field players
    int m_ControlType = 1;                 // 0 person, 1 computer, 2 other device
    int m_ControlPlayerNum = 0;
    TeamControl* m_OtherTeam = nullptr;
    Goal* m_TeamGoal = nullptr;
    int m_TeamNum = 0;
    int m_Score = 0;
    bool m_Attack = false;
    int m_AttackDirection = 1;
    Color m_TeamColor = Color::White();
    int m_DataSendCounter = 0;

    // Formations (content). Set-up places the players relative to the own goal and the attack
    // direction: (g.x + x·d, g.y + y). At kick-off the goalkeeper stands at (g.x + x·d, g.y)
    // and the field players at field points (x·d, ±y), their sides swapped at random.
    std::vector<float> m_InitOffsets{50, 0, 400, 150, 400, -150};
    std::vector<float> m_KickOffPoints{80, 0, -180, 150, -200, -200};
    float m_FreezeSeconds = 4;
    std::string m_AIControlType;     // computer controller for field players, "" = AIControl
    std::string m_PlayerControlType = "PlayerControl";

    void Reflect(FieldVisitor& v) override;
    void Update() override;

    void SetPlayersInitData();
    void SetControlForPlayer(int num);
    void SetAIControl();
    void SetClientControl();
    void SetControlForOwner();
    void ResetPlayers();
    void ResetPlayersJobs();
    void DisableControls();
    void EnableControls();
    void SetPlayersSad();
    void SetPlayersCelebrate();
    void SetPlayersFreeze();
    std::string SendPositions();
    void UpdatePlayersPos(const std::vector<Vec3>& positions);

    // Only the freeze sequence of this team (another sequence of the team is not touched).
    Sequence Co_Freeze();

    SoccerPlayer* ControlledPlayer() const;
    // The position text built on the last sending frame (two-device mode).
    const std::string& LastPositionText() const { return m_LastPositionText; }

private:
    std::string m_LastPositionText;
    SequenceId m_FreezeSequence = 0;
};

}  // namespace tv
