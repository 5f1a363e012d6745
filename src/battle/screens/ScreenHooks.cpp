/*
 * Forwards calls as they come: opening a screen goes to UISystem, or straight into the active
 * scene when there is none, and the other calls go to whichever GameUI is current at that moment
 * and do nothing while there is none. A listener registered during static initialisation runs
 * PrepareScene on scene loads, which hands the one bridge object to BattleHooks and then sees to
 * the Tutorial.
 */
#include "battle/screens/ScreenHooks.h"

#include "battle/BattleHooks.h"
#include "battle/GameControl.h"
#include "battle/screens/GameUI.h"
#include "battle/screens/Tutorial.h"
#include "core/Log.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "ui/UISystem.h"

namespace tv {
namespace {

class ScreenBridge : public BattleScreens {
public:
    void ShowUI(std::string_view name) override {
        if (UISystem::m_Main) {
            UISystem::ShowUI(name);
            return;
        }
        // A battle scene without a screen manager still shows its screens, unstacked.
        Scene* scene = SceneManager::Active();
        if (!scene) return;
        Log::Infof("{}: no UISystem in scene {}; opening it on its own", name, scene->Name());
        if (GameObject* g = scene->Instantiate(name)) g->name = std::string(name);
    }
    void SetBattleScreenVisible(bool visible) override {
        if (auto* ui = GameUI::m_Current) ui->SetVisible(visible);
    }
    void ShowAbilityPanel() override {
        if (auto* ui = GameUI::m_Current) ui->ShowAbilityPanel();
    }
    void UpdateAbilities() override {
        if (auto* ui = GameUI::m_Current) ui->UpdateAbilities();
    }
    void UpdateSelectedPawn() override {
        if (auto* ui = GameUI::m_Current) ui->UpdateSelectedPawn();
    }
    void DeselectPawns() override {
        if (auto* ui = GameUI::m_Current) ui->DeselectPawns();
    }
    void ShowTurn() override {
        if (auto* ui = GameUI::m_Current) ui->ShowTurn();
    }
    void SetButtonsPanelVisible(bool visible) override {
        if (auto* ui = GameUI::m_Current) ui->SetButtonsPanelVisible(visible);
    }
    void SetTimerPanelVisible(bool visible) override {
        if (auto* ui = GameUI::m_Current) ui->SetTimerPanelVisible(visible);
    }
    void HideTutorialPanel(int index) override {
        if (auto* ui = GameUI::m_Current) ui->ShowTutorialPanel(index, false);
    }
};

ScreenBridge& Bridge() {
    // Built on first use and kept until the program ends, so the pointer given to BattleHooks
    // outlives every scene.
    static ScreenBridge bridge;
    return bridge;
}

const bool g_Listening [[maybe_unused]] = [] {
    SceneManager::AddLoadedListener([](Scene& scene) { BattleScreenHooks::PrepareScene(scene); });
    return true;
}();

}  // namespace

namespace BattleScreenHooks {

BattleScreens& Instance() { return Bridge(); }

void Install() { BattleHooks::SetScreens(&Bridge()); }

void PrepareScene(Scene& scene) {
    // Comes before the check below, so scenes without a GameControl get the bridge too.
    Install();
    // A scene that brings its own Tutorial must not get a second one, whose Awake would take over
    // m_Current.
    if (!scene.FindComponent<GameControl>(true) || scene.FindComponent<Tutorial>(true)) return;
    scene.CreateObject("Tutorial")->AddComponent<Tutorial>();
}

}  // namespace BattleScreenHooks
}  // namespace tv
