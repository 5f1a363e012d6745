/*
 * Runs once at start, turning a list of text entries into calls on the screen manager. The entries
 * are carried out in order and share one piece of state, the object opened last, which "sprite",
 * "text" and "show" entries then change. Those three need an opening entry before them; without
 * one they are logged as unreadable.
 */
#include "ui/UIPreview.h"

#include <sstream>

#include "core/Log.h"
#include "platform/ComponentRegistry.h"
#include "platform/ui/Graphics.h"
#include "ui/UIMessage.h"
#include "ui/UISystem.h"

namespace tv {

void UIPreview::Reflect(FieldVisitor& v) { v.Field("m_Open", m_Open); }

void UIPreview::Start() {
    GameObject* last = nullptr;
    for (const auto& entry : m_Open) {
        std::istringstream in(entry);
        std::string kind, name;
        in >> kind >> name;
        if (kind == "A" || kind == "B" || kind == "C") {
            // Numbers left off the end keep these defaults, so "A UIMessage_A 1" opens type 1 with
            // no text and no icon.
            int type = 0, text = -1, icon = -1;
            in >> type >> text >> icon;
            std::string t = text >= 0 ? UISystem::Message(text) : std::string();
            SpriteRef i = icon >= 0 ? UISystem::Graphic(icon) : SpriteRef{};
            UIMessageBase* box = kind == "A"   ? static_cast<UIMessageBase*>(UISystem::ShowMessage(name, type, t, i))
                                 : kind == "B" ? static_cast<UIMessageBase*>(UISystem::ShowMessage_B(name, type, t, i))
                                               : static_cast<UIMessageBase*>(UISystem::ShowMessage_C(name, type, t, i));
            // A box that failed to open clears last, so entries meant for it are logged and do not
            // change an earlier screen.
            last = box ? &box->gameObject() : nullptr;
        } else if (kind == "reward") {
            int count = 0;
            in >> count;
            // A tenth of the count, rounded towards zero, goes in as gems: 25 gives 25 coins and 2
            // gems.
            if (name == "coingem") UISystem::ShowCoinGemReward(count, count / 10);
            else UISystem::ShowReward(name, count, 0, "", {});
            // The reward calls return nothing, so the pop-up is picked up from the end of the
            // stack, where new screens are appended.
            last = UISystem::m_Main && !UISystem::m_Main->m_UIStack.empty() ? UISystem::m_Main->m_UIStack.back() : nullptr;
        } else if (kind == "ui") {
            last = UISystem::ShowUI(name);
        } else if (kind == "sprite" && last) {
            int index = -1;
            in >> index;
            if (auto* image = UISystem::FindImage(last, name)) image->SetSprite(UISystem::Graphic(index));
        } else if (kind == "text" && last) {
            int index = -1;
            in >> index;
            if (auto* text = UISystem::FindText(last, name)) text->SetText(UISystem::Message(index));
        } else if (kind == "show" && last) {
            if (auto* g = last->Find(name)) g->SetActive(true);
        } else {
            Log::Infof("UIPreview: cannot read \"{}\"", entry);
        }
    }
}

TV_COMPONENT(UIPreview);

}  // namespace tv
