#pragma once
// Small helpers the meta-game screens share: the run's records, sounds, and elements found
// by object name under a screen.
#include <string>
#include <string_view>

#include "platform/Fields.h"

namespace tv {

class GameObject;
class GameRecords;
class DataStorage;
class Image;
class UIText;

namespace MetaUI {

GameRecords* Records();
void Sound(const std::string& name);
// The element of that name under root (root itself included); nullptr when absent.
GameObject* Child(GameObject* root, std::string_view name);
void Show(GameObject* root, std::string_view name, bool shown);
void SetText(GameObject* root, std::string_view name, const std::string& text);
void SetSprite(GameObject* root, std::string_view name, const SpriteRef& sprite, bool grey = false);
// Makes a button under root (or root itself) tappable or not.
void SetInteractable(GameObject* button, bool interactable);
// "+" followed by the amount, for coin and gem prizes.
std::string PlusAmount(int amount);
// Opens the shop on a tab (0 coins, 1 gems, 2 items, 3 powers).
void ShowCoinShop(int tab);
// True, after telling the player, when this run was started offline: a part that needs the
// server would wait on one that is not there.
bool RefusedInOfflineRun();

}  // namespace MetaUI
}  // namespace tv
