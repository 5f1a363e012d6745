#pragma once
// Connects the battle controller to the battle screens and the tutorial: the screen hook
// forwards the controller's calls to UISystem and to GameUI::m_Current, and every battle
// scene (one with a GameControl) gets a Tutorial if its file has none. Installed when any
// scene loads, so it is in place before the controller's Start; tests call Install().
namespace tv {
class Scene;
class BattleScreens;

namespace BattleScreenHooks {
// The screen hook, and the per-scene set-up for `scene` (adds the Tutorial where needed).
void Install();
void PrepareScene(Scene& scene);
BattleScreens& Instance();
}  // namespace BattleScreenHooks
}  // namespace tv
