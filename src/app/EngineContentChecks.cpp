// Engine content that `tarvona content check` covers besides the catalogue: animation
// controllers, button handlers named by templates, the sounds buttons play, and texts that
// must fit their elements.
#include "data/ContentCheck.h"
#include <fmt/format.h>

#include <map>

#include "data/GameRecords.h"
#include "data/NumberText.h"
#include "meta/ProfileScreens.h"
#include "online/OnlineGameEndUI.h"
#include "platform/Scene.h"
#include "platform/text/Texts.h"
#include "platform/Templates.h"
#include "platform/anim/AnimationData.h"
#include "platform/ui/Handlers.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/TextFit.h"
#include "soccer/hud/MatchScreens.h"
#include "ui/UIData.h"

namespace tv::app {
namespace {

template <class List> void AddTitles(const List& items, std::vector<std::string>& out) {
    for (const auto& item : items) out.push_back(item.m_TitleFarsi);
}

// Elements that code fills from catalogue lists or the message list (by template and element name, or the start
// of the name for numbered elements); every other element shows its own text.
struct CatalogueFill {
    const char* templateName;
    const char* elementPrefix;
    void (*add)(const Contents&, std::vector<std::string>&);
};
const CatalogueFill kCatalogueFills[] = {
    // The squad grid lists fighters, and the same button lists their skins and weapons.
    {"SquadItemButton", "text-title", [](const Contents& c, std::vector<std::string>& out) {
         AddTitles(c.m_Characters, out);
         AddTitles(c.m_CharacterSkins, out);
         AddTitles(c.m_CharacterWeapons, out);
     }},
    {"CoinShopUI", "text-item-title-", [](const Contents& c, std::vector<std::string>& out) { AddTitles(c.m_Powers, out); }},
    {"PowersVideoUI", "text-power-title-", [](const Contents& c, std::vector<std::string>& out) { AddTitles(c.m_Powers, out); }},
    {"PowersVideoUI", "text-power-desc-", [](const Contents& c, std::vector<std::string>& out) { AddTitles(c.m_Powers, out); }},
    {"StadiumItemButton", "text-title", [](const Contents& c, std::vector<std::string>& out) {
         AddTitles(c.m_Stadiums, out);
         AddTitles(c.m_Weathers, out);
     }},
};

// Lines that screens pick from lists of their own (end-of-match lines, layer titles), by
// "TEMPLATE/element" of the text that shows them.
using OwnLists = std::map<std::string, std::vector<std::string>>;
OwnLists ReadOwnLists() {
    OwnLists out;
    Scene scratch("own-lists");
    auto add = [&](const char* templateName, const UIText* element, const std::vector<std::string>& lines) {
        if (element) {
            auto& texts = out[std::string(templateName) + "/" + element->gameObject().name];
            texts.insert(texts.end(), lines.begin(), lines.end());
        }
    };
    auto open = [&]<class T>(const char* templateName) -> T* {
        GameObject* root = Templates::Has(templateName) ? Templates::Instantiate(scratch, templateName) : nullptr;
        return root ? root->GetComponentInChildren<T>(true) : nullptr;
    };
    if (auto* end = open.operator()<SoccerEndUI>("SoccerEndUI")) add("SoccerEndUI", end->m_ResultText, end->m_ResultStrings);
    if (auto* end = open.operator()<OnlineGameEndUI>("OnlineGameEndUI"))
        for (auto* lines : {&end->m_WinTexts, &end->m_LoseTexts, &end->m_DrawTexts}) add("OnlineGameEndUI", end->m_EndText, *lines);
    if (auto* avatar = open.operator()<PlayerAvatarUI>("PlayerAvatarUI"))
        add("PlayerAvatarUI", avatar->m_LayerTitle, avatar->m_LayerTitles);
    return out;
}

std::vector<std::string> ContentFills(const OwnLists& own, const std::string& templateName, const std::string& element) {
    std::vector<std::string> texts;
    const GameRecords* records = GameRecords::Current();
    if (!records) return texts;
    // Message boxes show any text of the message list.
    if (templateName.starts_with("UIMessage_") && element == "MessageText")
        for (const auto& message : UIData::Get().m_UITextContentsContents.m_Messages) texts.push_back(message);
    if (auto it = own.find(templateName + "/" + element); it != own.end())
        texts.insert(texts.end(), it->second.begin(), it->second.end());
    for (const auto& fill : kCatalogueFills)
        if (templateName == fill.templateName && element.starts_with(fill.elementPrefix)) fill.add(records->m_Contents, texts);
    return texts;
}

const bool kAnimations [[maybe_unused]] = ContentCheck::Register("animations", [] { return Animations::CheckFolder(); });
const bool kHandlers [[maybe_unused]] = ContentCheck::Register("button handlers", [] { return UI::CheckHandlers(); });
// Message texts that the shown language's file lacks. (A catalogue text one language lacks
// is a key another has: Texts::MissingKeys names it.)
std::vector<std::string> MissingMessageTexts() {
    std::vector<std::string> problems;
    const std::string& code = Texts::Current();
    const UITextContents& messages = UIData::Get().m_UITextContentsContents;
    for (size_t i = 0; i < messages.m_Keys.size(); ++i)
        if (!Texts::Find(code, messages.m_Keys[i]))
            problems.push_back(fmt::format("lang/{}.json: {}: missing ({})", code, messages.m_Keys[i],
                                           messages.m_Inline[i].empty() ? "a message text"
                                                                        : "ui/messages.json has it inline"));
    return problems;
}

// Every language in turn: its texts present, and each fitting its element as that language
// lays it out.
std::vector<std::string> CheckEveryLanguage() {
    std::vector<std::string> problems = Texts::Load();
    for (auto& p : Texts::MissingKeys()) problems.push_back(std::move(p));
    const Language shown = NumberText::ShownLanguage();
    for (const auto& code : Texts::Languages()) {
        Language language;
        if (!NumberText::FromCode(code, language)) continue;
        NumberText::ShowLanguage(language);
        for (auto& p : MissingMessageTexts()) problems.push_back(std::move(p));
        const OwnLists own = ReadOwnLists();
        auto fills = [&own](const std::string& templateName, const std::string& element) {
            return ContentFills(own, templateName, element);
        };
        for (auto& p : TextFit::CheckTemplates(fills, code)) problems.push_back(std::move(p));
    }
    NumberText::ShowLanguage(shown);
    return problems;
}

const bool kTextFit [[maybe_unused]] = ContentCheck::Register("text fit", CheckEveryLanguage);

}  // namespace
}  // namespace tv::app
