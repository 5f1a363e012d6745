/*
 * Connects the battle to the rest of the game through five replaceable hooks. Battle code asks an
 * accessor such as Services() and gets either the installed object or a static default, so it
 * needs no null checks. The default tutorial and services do real work: they drive GameControl's
 * state and forward to audio, saved records and scene loading.
 */
#include "battle/BattleHooks.h"

#include "battle/GameControl.h"
#include "data/Counters.h"
#include "data/GameRecords.h"
#include "platform/SceneManager.h"
#include "platform/audio/Audio.h"

namespace tv {

void BattleTutorial::StartTut() {
    if (GameControl::m_Current) GameControl::m_Current->SetGameState(GameControl::GameStates::ChooseHero);
}
// Entering a step marks the one before it as passed, here index 0, even when no battle is current.
void BattleTutorial::StartTut_2() {
    m_Passed[0] = true;
    if (GameControl::m_Current) GameControl::m_Current->SetGameState(GameControl::GameStates::ChooseAction);
}
void BattleTutorial::StartTut_3() {
    m_Passed[1] = true;
    if (GameControl::m_Current) GameControl::m_Current->SetGameState(GameControl::GameStates::ChooseEnemy);
}
void BattleTutorial::StartTut_4() {
    m_Passed[2] = true;
    if (GameControl::m_Current) GameControl::m_Current->TutorialAIAction();
}
bool BattleTutorial::Passed(int step) const { return step >= 0 && step < 4 && m_Passed[step]; }
void BattleTutorial::Reset() {
    for (bool& b : m_Passed) b = false;
}

void BattleServices::PlaySound(std::string_view name) { Audio::PlayOneShot(name); }

void BattleServices::SaveProgress() {
    if (auto* r = GameRecords::Current()) r->m_DataStorage.SaveData();
}

// A bad index or missing records are ignored, so nothing is counted.
void BattleServices::AddAchievement(int index) {
    auto* r = GameRecords::Current();
    if (!r || index < 0 || index >= int(r->m_Contents.m_Achievements.size())) return;
    r->m_Contents.m_Achievements[size_t(index)].AddCount();
}

void BattleServices::LoadScene(std::string_view name) { SceneManager::LoadScene(name); }
void BattleServices::ReloadScene() { SceneManager::ReloadScene(); }

namespace BattleHooks {
namespace {
BattleScreens g_NullScreens;
BattleRelay g_NullRelay;
BattleTutorial g_DefaultTutorial;
BattleObserver g_NullObserver;
BattleServices g_DefaultServices;

BattleScreens* g_Screens = nullptr;
BattleRelay* g_Relay = nullptr;
BattleTutorial* g_Tutorial = nullptr;
BattleObserver* g_Observer = nullptr;
BattleServices* g_Services = nullptr;
}  // namespace

BattleScreens& Screens() { return g_Screens ? *g_Screens : g_NullScreens; }
BattleRelay& Relay() { return g_Relay ? *g_Relay : g_NullRelay; }
BattleTutorial& Tutorial() { return g_Tutorial ? *g_Tutorial : g_DefaultTutorial; }
BattleObserver& Observer() { return g_Observer ? *g_Observer : g_NullObserver; }
BattleServices& Services() { return g_Services ? *g_Services : g_DefaultServices; }

// The setters take no ownership: an installed object has to be replaced or cleared with null
// before it is destroyed.
void SetScreens(BattleScreens* s) { g_Screens = s; }
void SetRelay(BattleRelay* r) { g_Relay = r; }
// Returns null when none is installed, a case that Relay() hides behind its default.
BattleRelay* InstalledRelay() { return g_Relay; }
void SetTutorial(BattleTutorial* t) { g_Tutorial = t; }
void SetObserver(BattleObserver* o) { g_Observer = o; }
void SetServices(BattleServices* s) { g_Services = s; }
// Clears only the built-in tutorial, whose passed steps otherwise last as long as the process; an
// installed one is untouched.
void ResetDefaultTutorial() { g_DefaultTutorial.Reset(); }
}  // namespace BattleHooks

}  // namespace tv
