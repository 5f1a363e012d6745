#pragma once
// The meta-game in a test scene: the run's records with the shipped catalogue, every
// template, a screen manager and a reward clock; saves are counted (and can be made to fail)
// instead of written.
#include <gtest/gtest.h>

#include <optional>

#include "SceneFixture.h"
#include "ads/TapsellPlus.h"
#include "core/Assets.h"
#include "data/CatalogueLoader.h"
#include "data/GameRecords.h"
#include "meta/MetaRules.h"
#include "platform/Templates.h"
#include "platform/prefs/Prefs.h"
#include "ui/UISystem.h"

namespace tv::test {

class MetaFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Prefs::DeleteAll();  // timers keep their starts there; each test starts with none
        records.emplace();
        ASSERT_TRUE(LoadCatalogue(Assets::Path("catalogue"), *records).empty());
        Templates::Clear();
        Templates::LoadFolder(Assets::Path("templates"));
        Reachability::SetProbe([] { return true; });
        MetaRules::SetSaver([this](DataStorage&) {
            ++saves;
            return !failSaves;
        });
        RewardedVideo::OverrideVideosShown(false);
        DeviceClock::SetSource([this] { return now; });
    }
    void TearDown() override {
        SceneManager::UnloadAll();
        MetaRules::SetSaver({});
        RewardedVideo::ClearOverride();
        Reachability::SetProbe({});
        DeviceClock::SetSource({});
        Templates::Clear();
        records.reset();
        SceneFixture::TearDown();
    }
    GameRecords& R() { return *records; }
    // The menu scene of a returning player, settled, with the day's reward calendar closed.
    void OpenReturningHub() {
        S().m_NotFirstTimeInGame = true;
        S().m_GotDailyReward = true;
        scene = &SceneManager::LoadNow("MainMenu");
        StepSeconds(1.5f);
        UISystem::RemoveUI("DailyRewardUI");
        Step();
    }
    DataStorage& S() { return records->m_DataStorage; }
    // A screen manager and the reward clock, settled past the timers' first second.
    void AddManagerAndClock() {
        scene->CreateObject("UISystem")->AddComponent<UISystem>();
        scene->CreateObject("Clock")->AddComponent<TimeControl>();
        Step();
        StepSeconds(1.2f);
    }
    void Advance(std::chrono::hours h) {
        now += h;
        Step(2);
    }

    std::optional<GameRecords> records;
    int saves = 0;
    bool failSaves = false;
    DateTime now = std::chrono::system_clock::now();
};

}  // namespace tv::test
