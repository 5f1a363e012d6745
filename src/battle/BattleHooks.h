#pragma once
// What the battle asks of the systems around it: the battle screens, the online relay, the
// tutorial overlay, sounds, saving and experience. Each is a small interface with a null
// default, so a battle runs (and a headless battle plays through) before those systems exist.
// Whoever implements one installs it with the matching Set...() while its scene runs and
// passes nullptr when it goes away; the battle always reaches them through these getters.
#include <string>
#include <string_view>

namespace tv {

class GameControl;

// The battle screen ("GameUI") and the screen stack, as the controller uses them.
class BattleScreens {
public:
    virtual ~BattleScreens() = default;
    // Opens a screen by name: "GameUI", "PauseUI", "LevelEndUI", "LevelLoseUI", "OnlineGameEndUI".
    virtual void ShowUI(std::string_view name) {}
    // Hides or shows again the battle screen ("GameUI") without closing it (pause, battle end).
    virtual void SetBattleScreenVisible(bool visible) {}
    virtual void ShowAbilityPanel() {}
    virtual void UpdateAbilities() {}
    virtual void UpdateSelectedPawn() {}
    virtual void DeselectPawns() {}
    virtual void ShowTurn() {}  // the turn banner
    virtual void SetButtonsPanelVisible(bool visible) {}
    virtual void SetTimerPanelVisible(bool visible) {}
    virtual void HideTutorialPanel(int index) {}
};

// The online relay's sends (it drops them itself outside an online battle).
class BattleRelay {
public:
    virtual ~BattleRelay() = default;
    virtual void SendTurnAction(int charNum, int actionNum, int enemyNum, int damage) {}
    virtual void SendEndGame(int result) {}
    // The local player quits the battle (the quit prompt): the partner is told and the
    // game-server connection closed.
    virtual void LeaveBattle(int result) {}
};

// The tutorial overlay. The default has no panels: each step releases the battle at once
// (the state it would set when its panel is done), so a tutorial battle still plays.
class BattleTutorial {
public:
    virtual ~BattleTutorial() = default;
    virtual void Show() {}
    virtual void StartTut();
    virtual void StartTut_2();
    virtual void StartTut_3();
    virtual void StartTut_4();
    virtual bool Passed(int step) const;

    void Reset();

protected:
    bool m_Passed[4] = {false, false, false, false};
};

// Watches what happens in a battle (the simulator's event log, tests). Sides are team
// numbers of the controller (0 local, 1 opponent), pawns slot numbers.
class BattleObserver {
public:
    virtual ~BattleObserver() = default;
    virtual void OnMove(int side, int pawn, const std::string& character, int ability, int target, int damage) {}
    virtual void OnHealth(int side, int pawn, float delta, float health, float max) {}
    virtual void OnStatus(int side, int pawn, int stun, int buff, int bleed) {}
    virtual void OnDeath(int side, int pawn) {}
    virtual void OnEnd(int result) {}
};

// Side effects on the run's records and the machine.
class BattleServices {
public:
    virtual ~BattleServices() = default;
    virtual void PlaySound(std::string_view name);  // default: a one-shot of the mixer
    virtual void SaveProgress();                     // default: DataStorage::SaveData
    virtual void AddAchievement(int index);          // default: AchievementData::AddCount (no save)
    virtual void LoadScene(std::string_view name);   // default: SceneManager::LoadScene
    virtual void ReloadScene();                      // default: SceneManager::ReloadScene
};

namespace BattleHooks {
BattleScreens& Screens();
BattleRelay& Relay();
BattleTutorial& Tutorial();
BattleObserver& Observer();
BattleServices& Services();

void SetScreens(BattleScreens* screens);
void SetRelay(BattleRelay* relay);
BattleRelay* InstalledRelay();  // nullptr while the do-nothing default serves
void SetTutorial(BattleTutorial* tutorial);  // nullptr: the default tutorial
// Starts the default tutorial's steps again (each battle scene does it when it starts).
void ResetDefaultTutorial();
void SetObserver(BattleObserver* observer);
void SetServices(BattleServices* services);
}  // namespace BattleHooks

}  // namespace tv
