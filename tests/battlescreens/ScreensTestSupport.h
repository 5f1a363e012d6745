/*
 * Sets a scene test up with real content but with services that only note what was asked of them.
 * SetUp fills new records, loads the templates and installs the hooks; a test then builds its
 * scene through AddScreenManager or StartBattle and moves it on with Step or StepUntil. TearDown
 * unloads the scenes first and only then takes away the services, hooks, templates and records.
 */
#pragma once
// The battle screens in a test scene: the run's records with the shipped catalogue, every
// template, a screen manager, and battle services that record instead of saving or loading.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "battle/BattleHooks.h"
#include "battle/GameControl.h"
#include "battle/screens/ScreenHooks.h"
#include "core/Assets.h"
#include "data/CatalogueLoader.h"
#include "data/GameRecords.h"
#include "platform/Templates.h"
#include "ui/UISystem.h"

namespace tv::test {

class RecordingServices : public BattleServices {
public:
    void PlaySound(std::string_view name) override { sounds.emplace_back(name); }
    void SaveProgress() override { ++saves; }
    void AddAchievement(int index) override { achievements.push_back(index); }
    void LoadScene(std::string_view name) override { loads.emplace_back(name); }
    // A reload goes into the same list as the named loads, so a test sees both kinds in the order
    // they were asked for.
    void ReloadScene() override { loads.emplace_back("(reload)"); }

    std::vector<std::string> sounds, loads;
    std::vector<int> achievements;
    int saves = 0;
};

class ScreensFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        records.emplace();
        ASSERT_TRUE(LoadCatalogue(Assets::Path("catalogue"), *records).empty());
        Templates::Clear();
        Templates::LoadFolder(Assets::Path("templates"));
        BattleHooks::SetServices(&services);
        BattleScreenHooks::Install();
        Reachability::SetProbe([] { return true; });
        Time::timeScale = 1;
    }
    void TearDown() override {
        // Done while the services, templates and records still exist, so an object that is torn
        // down here can still reach them.
        SceneManager::UnloadAll();
        BattleHooks::SetServices(nullptr);
        BattleHooks::SetScreens(nullptr);
        Reachability::SetProbe({});
        Templates::Clear();
        records.reset();
        Time::timeScale = 1;
        SceneFixture::TearDown();
    }
    GameRecords& R() { return *records; }
    void AddScreenManager() {
        scene->CreateObject("UISystem")->AddComponent<UISystem>();
        Step();
    }
    // The battle scene of the game, in `mode`, until the local player may pick a fighter.
    GameControl* StartBattle(GameModes mode, int level = 0) {
        // Mode, level and team are written before the load, so the scene finds them when it
        // starts.
        R().m_GameplayData.m_GameMode = mode;
        R().m_GameplayData.m_LevelNum = level;
        R().m_GameplayData.m_MyTeam = 0;
        scene = &SceneManager::LoadNow("FightScene-1");
        Step();
        return GameControl::m_Current;
    }
    bool StepUntil(const std::function<bool()>& done, float seconds) {
        // The condition is asked before each step and once more after the last, so one met by the
        // final frame still counts. With 0 seconds no step is taken.
        for (int i = 0; i < int(seconds / kFrame); ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }

    std::optional<GameRecords> records;
    RecordingServices services;
};

}  // namespace tv::test
