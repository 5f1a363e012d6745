/*
 * Chooses the scene that follows a battle and loads it through the battle services. Both exits go
 * through one existence check; a path that fails it falls back to starting the newest level. That
 * fallback loads the battle scene without another check, so the chain cannot loop.
 */
#include "battle/screens/BattleExits.h"

#include <algorithm>

#include "battle/BattleHooks.h"
#include "core/Log.h"
#include "data/GameRecords.h"
#include "platform/SceneManager.h"
#include "ui/PlayExits.h"

namespace tv::BattleExits {
namespace {
void Go(const std::string& path) {
    if (SceneManager::Exists(path)) {
        BattleHooks::Services().LoadScene(path);
        return;
    }
    Log::Infof("{} is not in this build; starting the newest level instead", path);
    StartNewestLevel();
}
}  // namespace

void ToMainMenu() {
    std::string hub = PlayExits::Hub();
    Go(hub.empty() ? kMainMenu : hub);
}
void ToExploration() { Go(kExploration); }

void StartNewestLevel() {
    auto* records = GameRecords::Current();
    if (records) {
        auto& setup = records->m_GameplayData;
        const auto& levels = records->m_Contents.m_Levels;
        // The stored number is clamped into the list: with 5 levels, 7 becomes 4 and -1 becomes 0.
        // With no levels it is only kept from going negative, and the field falls back to 0.
        int level = std::max(0, records->m_DataStorage.m_LastLevelNum);
        if (!levels.empty()) level = std::min(level, int(levels.size()) - 1);
        setup.m_GameMode = GameModes::Singleplayer;
        setup.m_LevelNum = level;
        setup.m_FieldNum = levels.empty() ? 0 : levels[size_t(level)].m_LevelTheme;
    }
    BattleHooks::Services().LoadScene(kBattleScene);
}

std::string SceneFor(const std::string& path) {
    if (SceneManager::Exists(path)) return path;
    if (path == kMainMenu && !PlayExits::Hub().empty()) return PlayExits::Hub();
    return kBattleScene;
}

}  // namespace tv::BattleExits
