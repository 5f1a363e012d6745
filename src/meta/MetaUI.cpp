/*
 * Gives the meta-game screens short calls for reaching the run's records, playing sounds and
 * changing elements by name. The setters look up their target first and quietly do nothing when
 * the lookup finds none, so a screen can drive a layout that lacks an element.
 */
#include "meta/MetaUI.h"

#include "data/GameRecords.h"
#include "data/NumberText.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphics.h"
#include "ui/Sound.h"
#include "ui/UISystem.h"
#include "ui/UIWidgets.h"

namespace tv::MetaUI {

GameRecords* Records() { return GameRecords::Current(); }

void Sound(const std::string& name) { SoundGallery::PlaySound(name); }

GameObject* Child(GameObject* root, std::string_view name) {
    // The root's own name is tested first, so when a child carries the same name the root wins.
    if (!root) return nullptr;
    if (root->name == name) return root;
    return root->Find(name);
}

void Show(GameObject* root, std::string_view name, bool shown) {
    if (GameObject* g = Child(root, name)) g->SetActive(shown);
}

void SetText(GameObject* root, std::string_view name, const std::string& text) {
    if (UIText* t = UISystem::FindText(root, name)) t->SetText(text);
}

void SetSprite(GameObject* root, std::string_view name, const SpriteRef& sprite, bool grey) {
    if (Image* i = UISystem::FindImage(root, name)) {
        i->SetSprite(sprite);
        // Flag and tint are both written on each call, so a later call with grey false undoes an
        // earlier grey one.
        i->m_Grey = grey;
        i->m_Color = grey ? Color{0.6f, 0.6f, 0.6f, 1} : Color::White();
    }
}

void SetInteractable(GameObject* button, bool interactable) {
    if (!button) return;
    if (auto* b = button->GetComponent<Button>()) b->m_Interactable = interactable;
}

std::string PlusAmount(int amount) { return NumberText::Plus(amount); }

void ShowCoinShop(int tab) {
    GameObject* shop = UISystem::ShowUI("CoinShopUI");
    if (!shop) return;
    if (auto* tabs = shop->GetComponentInChildren<UITabControl>(true)) tabs->m_CurrentTab = tab;
}

bool RefusedInOfflineRun() {
    constexpr int kOfflineRunText = 76, kNoNetPicture = 4;
    GameRecords* r = Records();
    // Without records the run counts as not offline, and no message appears.
    if (!r || !r->m_GameplayData.m_PlayingOffline) return false;
    UISystem::ShowMessage("UIMessage_A", 1, UISystem::Message(kOfflineRunText), UISystem::Graphic(kNoNetPicture));
    return true;
}

}  // namespace tv::MetaUI
