#pragma once
// The referee of the turn-based battle in "FightScene-1": builds both squads from the match
// set-up, runs the turn cycle (pick a fighter, an ability and a target; play the attack;
// statuses tick; the dead fall; the turn passes) until a squad is wiped out, records the
// outcome and opens the end screen. One per battle scene, reachable as m_Current.
//
// Who moves team 1 depends on the mode: the computer (Tutorial, Singleplayer,
// MultiplayerAI) or the remote player through the relay (Multiplayer, HandleOpponentTurn).
#include <string>
#include <vector>

#include "data/SetupRecords.h"
#include "platform/GameObject.h"
#include "platform/Handle.h"

namespace tv {

class DataStorage;
struct Contents;
struct GameplayContents;
struct PlayerData;
class Pawn;
class Team;

class GameControl : public Component {
public:
    enum class GameStates {
        None = 0,
        MatchStart = 1,
        MatchEnd = 2,
        ChooseHero = 3,
        ChooseAction = 4,
        ChooseEnemy = 5,
        Enganging = 6,
        WaitForOther = 7,
    };
    static constexpr float kTurnSeconds = 16;
    static constexpr float kPickRadius = 10;
    static constexpr int kLastLevel = 29;

    static inline GameControl* m_Current = nullptr;

    DataStorage* m_DataStorage = nullptr;
    GameplayData* m_GameplayData = nullptr;
    Contents* m_Contents = nullptr;
    OpponentData* m_OpponentData = nullptr;
    PlayerData* m_PlayerData = nullptr;
    GameplayContents* m_GameplayContents = nullptr;

    std::vector<Team*> m_Teams;  // 0 the local squad, 1 the opponent
    int m_Turn = 0;
    GameStates m_GameState = GameStates::MatchStart;
    Handle<Pawn> m_SelectedPawn;  // resolve with SelectedPawn()
    Pawn* SelectedPawn() const;
    Pawn* m_SelectedEnemy = nullptr;
    int m_SelectedPawnNum = 0, m_SelectedAttackNum = 0, m_SelectedEnemyNum = 0;
    float m_TurnTimer = 0;
    bool m_StartTimer = false;
    std::vector<bool> m_UsedItem;
    bool m_SpecialItemUsed = false;
    bool m_FirstTime = false;
    bool Pause = false;
    std::vector<GameObject*> m_Fields;  // stage backdrops by theme
    GameObject* m_Tutorial = nullptr;   // the tutorial overlay object, if the scene has one

    GameControl();
    ~GameControl() override;
    void Reflect(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    // ---- called by the battle screen ----
    void SelectPawn(int num);
    void SelectAbility(int num);
    void UseItem(int itemNum);
    void PauseGame();
    void ResumeGame();
    // ---- pause screen, relay, tutorial ----
    void RestartLevel();
    void HandleOpponentTurn(int charNum, int actionNum, int enmeyNum, int damage);
    void HandleGameEnd();
    void TutorialAIAction();
    // The local player leaves the battle (the quit prompt's yes): the other side wins.
    void QuitBattle();

    // A touch at a stage point (what the frame's touch picks).
    void PickAt(Vec2 stagePoint);
    // The enemy chosen by touch in ChooseEnemy: the move is fixed and the attack starts.
    void ChooseEnemy(Pawn* enemy);
    void SetGameState(GameStates state) { m_GameState = state; }
    GameModes Mode() const;
    bool IsOnline() const;
    Team* TeamAt(int num) const { return num >= 0 && num < int(m_Teams.size()) ? m_Teams[num] : nullptr; }
    bool EndSequenceStarted() const { return m_EndStarted; }
    // Both squads stand on the stage and every fighter has started: a move can be played.
    bool ReadyForMoves() const;
    int TurnCount() const { return m_TurnCount; }

private:
    void BuildSquads();
    Pawn* BuildFighter(const std::string& templ, Team* team, int slot, const char* fallbackClass, bool enemy,
                      float enemyHealth = 100);
    void SelectFighter(Pawn* pawn, int num);
    void TimedOutAction();
    void HandleEndTurn();
    void StartAttack();
    Sequence Co_Opening();
    Sequence Co_Attack();
    Sequence Co_AIAction(float delay);
    Sequence Co_HandleGameEnd();
    int DrawShownSlot(Team* team) const;
    int DrawReadyAbility(Pawn* pawn, bool withThird) const;
    void ReadTouch();
    void Save();

    Pawn* m_LastActor = nullptr;
    Pawn* m_LastTarget = nullptr;
    bool m_EndStarted = false;
    int m_TurnCount = 0;
    bool m_HeardTouchLastFrame = false;
};

}  // namespace tv
