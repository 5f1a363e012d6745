#pragma once
// What the game modes and the account code ask of the hub (src/meta) without including it:
// experience grants, the hub's profile bar, its tabs and the avatar picture. The hub installs the
// handlers when the program starts; in a program without it each call does nothing.
// Called on the main thread only.
#include <functional>
#include <vector>

#include "platform/Fields.h"

namespace tv::HubHooks {

struct Handlers {
    // Grants experience with its level-up reward and pop-up, and saves (XPBarAdd::EarnXP).
    std::function<void(int amount)> earnXP;
    // The hub's profile bar shows the player record again.
    std::function<void()> profileChanged;
    // The hub's tab bar opens tab `tab`; an `innerTab` of 0 or more then selects that page of
    // the tab screen's own tab bar (the shop's coins page, say).
    std::function<void(int tab, int innerTab)> selectTab;
    // The avatar rig draws the picture of these parts; the last picture it drew.
    std::function<void(const std::vector<int>& parts)> generateAvatar;
    std::function<SpriteRef()> generatedAvatar;
};

// The installed handlers; the hub fills them at start, tests may swap one and put it back.
Handlers& Current();

void EarnXP(int amount);
void ProfileChanged();
void SelectTab(int tab, int innerTab = -1);
// False when no avatar rig is installed (the picture is then left as it was).
bool CanGenerateAvatar();
void GenerateAvatar(const std::vector<int>& parts);
SpriteRef GeneratedAvatar();

}  // namespace tv::HubHooks
