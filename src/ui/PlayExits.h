#pragma once
// Where the player goes when a play scene is left: the battle's end and pause screens, the
// map's exit button and the soccer end screen all ask here, so the hub is named once.
//
// The hub is "MainMenu" as soon as that scene is part of the build; until then the campaign
// map stands in for it (what the start-up scene opens after the first run). A build with
// neither gets an empty name, and each caller keeps its own last resort.
#include <string>

namespace tv::PlayExits {

inline constexpr const char* kMainMenu = "MainMenu";
inline constexpr const char* kMap = "ExplorationScene";

std::string Hub();

}  // namespace tv::PlayExits
