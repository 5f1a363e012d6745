// Engine content that `tarvona content check` covers besides the catalogue: animation
// controllers, button handlers named by templates, the sounds buttons play, and texts that
// must fit their elements.
#include "data/ContentCheck.h"
#include "data/GameRecords.h"
#include "platform/Templates.h"
#include "platform/anim/AnimationData.h"
#include "platform/ui/Handlers.h"
#include "platform/ui/TextFit.h"

namespace tv::app {
namespace {

template <class List> void AddTitles(const List& items, std::vector<std::string>& out) {
    for (const auto& item : items) out.push_back(item.m_TitleFarsi);
}

// Elements that code fills from catalogue lists; every other element shows its own text.
std::vector<std::string> CatalogueFills(const std::string& templateName, const std::string& element) {
    std::vector<std::string> texts;
    const GameRecords* records = GameRecords::Current();
    if (!records) return texts;
    const Contents& c = records->m_Contents;
    // The squad grid lists fighters, and the same button lists their skins and weapons.
    if (templateName == "SquadItemButton" && element == "text-title") {
        AddTitles(c.m_Characters, texts);
        AddTitles(c.m_CharacterSkins, texts);
        AddTitles(c.m_CharacterWeapons, texts);
    }
    return texts;
}

const bool kAnimations [[maybe_unused]] = ContentCheck::Register("animations", [] { return Animations::CheckFolder(); });
const bool kHandlers [[maybe_unused]] = ContentCheck::Register("button handlers", [] { return UI::CheckHandlers(); });
const bool kTextFit [[maybe_unused]] = ContentCheck::Register("text fit", [] { return TextFit::CheckTemplates(CatalogueFills); });

}  // namespace
}  // namespace tv::app
