// Script commands for the shown language (tarvona --headless --script FILE):
//
//   language fa|en            shows the screens in that language; the layout direction changes
//                             with it and open screens follow at once, before the next frame
//   expect-english [OBJECT...] every text shown in the scene has no Persian letter or digit,
//                             but those of the named objects (a language's own name, typed names)
#include <algorithm>
#include <string>

#include "data/NumberText.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/ScriptCommands.h"
#include "platform/ui/Graphics.h"

namespace tv {
namespace {

// Arabic-script letters and digits, as written (U+0600..U+06FF) or already shaped
// (presentation forms U+FB50..U+FDFF, U+FE70..U+FEFF).
bool HasPersian(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        auto b = static_cast<unsigned char>(text[i]);
        if (b >= 0xD8 && b <= 0xDB) return true;
        if (b == 0xEF && i + 1 < text.size()) {
            auto next = static_cast<unsigned char>(text[i + 1]);
            if ((next >= 0xAD && next <= 0xB7) || (next >= 0xB9 && next <= 0xBB)) return true;
        }
    }
    return false;
}

TV_SCRIPT_COMMAND("language", [](ScriptContext&, const ScriptArgs& w) -> std::string {
    if (w.size() != 2 || (w[1] != "fa" && w[1] != "en")) return "usage: language fa|en";
    NumberText::SetShownLanguage(w[1] == "en" ? Language::English : Language::Persian);
    return "";
});

TV_SCRIPT_COMMAND("expect-english", [](ScriptContext&, const ScriptArgs& w) -> std::string {
    Scene* scene = SceneManager::Active();
    if (!scene) return "there is no scene";
    for (UIText* t : scene->FindComponents<UIText>()) {
        const std::string& name = t->gameObject().name;
        if (std::find(w.begin() + 1, w.end(), name) != w.end()) continue;
        if (t->gameObject().activeInHierarchy() && HasPersian(t->text()))
            return "text " + name + " reads \"" + t->text() + "\" on an English screen";
    }
    return "";
});

}  // namespace
}  // namespace tv
