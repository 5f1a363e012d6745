/*
 * Forwards each call to the matching handler in one shared Handlers object, first testing that it
 * is set, because calling an empty std::function throws; GeneratedAvatar then returns an empty
 * SpriteRef.
 */
#include "data/HubHooks.h"

namespace tv::HubHooks {

Handlers& Current() {
    static Handlers handlers;
    return handlers;
}

void EarnXP(int amount) {
    if (Current().earnXP) Current().earnXP(amount);
}

void ProfileChanged() {
    if (Current().profileChanged) Current().profileChanged();
}

void SelectTab(int tab, int innerTab) {
    if (Current().selectTab) Current().selectTab(tab, innerTab);
}

bool CanGenerateAvatar() { return bool(Current().generateAvatar); }

void GenerateAvatar(const std::vector<int>& parts) {
    if (Current().generateAvatar) Current().generateAvatar(parts);
}

SpriteRef GeneratedAvatar() { return Current().generatedAvatar ? Current().generatedAvatar() : SpriteRef{}; }

}  // namespace tv::HubHooks
