#pragma once
// The one match controller of a soccer scene: builds the two teams, runs the kick-off, the
// match clock, the score and end sequences, and pause and restart. Everything else in the
// match reads its state through m_Main.
//
// Field coordinates: x left to right, y bottom to top, centre spot (0, 0); team 0 attacks
// towards +x, team 1 towards -x. Goal 0 (left) is team 0's, goal 1 (right) team 1's.
#include <string>
#include <vector>

#include "data/SetupRecords.h"
#include "platform/GameObject.h"

namespace tv {

class Goal;
class TeamControl;
class SoccerPlayer;

enum class GameStates { None = 0, MatchStart = 1, MatchEnd = 2, Match = 3, Goal = 4 };

class SoccerGameControl : public Component {
public:
    static inline SoccerGameControl* m_Main = nullptr;

    std::vector<TeamControl*> m_Teams;    // by team number
    std::vector<SoccerPlayer*> m_Players; // team 0's three, then team 1's, goalkeeper first
    bool Pause = false;
    GameStates m_GameState = GameStates::None;
    std::string m_GoalSound = "goal_horn";
    std::string m_WhistleSound = "whistle";
    float m_MatchTime = 0;
    float m_MatchMaxTime = 60;
    std::vector<Goal*> m_Goals;
    GameplayData* m_GameplayData = nullptr;  // the run's set-up record, or a private one

    // Timings of the kick-off and score sequences (content).
    float m_MatchStartScreenSeconds = 2;
    float m_KickOffDelay = 0.5f;
    float m_GoalScreenDelay = 0.6f;
    float m_GoalScreenSeconds = 2;
    float m_ResumeDelay = 1;
    float m_EndScreenDelay = 1;
    float m_GoalBallSlowdown = 0.2f;

    // Both teams played by the computer (headless matches, demos); set before Start.
    bool m_ComputerOnly = false;

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void PauseGame();
    void ResumeGame();
    void RestartLevel();
    void HandleGoalTrigger(int goalNum);
    void HandleScore(int team);
    void HandleGameEnd();

    // 10-unit cells, 120 columns by 60 rows from the bottom-left corner (-600, -300).
    static int PosToGrid(Vec3 position);
    static Vec3 GridToPos(int grid);

    // The extra-time power: the clock shows `seconds` more (m_MatchTime may go below 0).
    void AddExtraTime(float seconds) { m_MatchTime -= seconds; }
    // Seconds left as the clock shows them (truncated towards zero).
    int RemainingTimeShown() const;
    GameplayData& Setup() { return *m_GameplayData; }
    TeamControl* Team(int num) const { return num >= 0 && num < int(m_Teams.size()) ? m_Teams[num] : nullptr; }
    // Index of `player` in m_Players, -1 if not there.
    int PlayerIndex(const SoccerPlayer* player) const;
    bool IsMultiplayer() const { return m_GameplayData->m_GameMode == GameModes::Multiplayer; }

    Sequence Co_KickOff();
    Sequence Co_HandleScore(int team);
    Sequence Co_HandleGameEnd();
    Sequence Co_Restart();

private:
    void SetUpTeams();
    void EndCheck();
    GameplayData m_LocalSetup;
};

}  // namespace tv
