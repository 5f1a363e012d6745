#pragma once
// Where the battle screens send the player afterwards, in one place so that the scenes that
// do not exist yet have a single stand-in each.
//
//   ToMainMenu     the hub (PlayExits::Hub: "MainMenu", until that scene exists the map)
//   ToExploration  "ExplorationScene"; without it, a single-player battle of the newest level
//
// Every load goes through BattleHooks::Services(), so tests see which path was taken.
#include <string>

#include "ui/PlayExits.h"

namespace tv::BattleExits {

inline constexpr const char* kMainMenu = PlayExits::kMainMenu;
inline constexpr const char* kExploration = PlayExits::kMap;
inline constexpr const char* kBattleScene = "FightScene-1";

void ToMainMenu();
void ToExploration();
// Sets up a single-player battle of the newest unlocked level and loads the battle scene.
void StartNewestLevel();
// The scene a path loads now: the named scene when it exists, the map for the main-menu
// path, else the battle scene.
std::string SceneFor(const std::string& path);

}  // namespace tv::BattleExits
