// Script command for the shown language (tarvona --headless --script FILE):
//
//   language fa|en   shows the screens in that language; the layout direction changes with
//                    it and open screens follow at once, before the next frame
#include <string>

#include "data/NumberText.h"
#include "platform/ScriptCommands.h"

namespace tv {
namespace {

TV_SCRIPT_COMMAND("language", [](ScriptContext&, const ScriptArgs& w) -> std::string {
    if (w.size() != 2 || (w[1] != "fa" && w[1] != "en")) return "usage: language fa|en";
    NumberText::SetShownLanguage(w[1] == "en" ? Language::English : Language::Persian);
    return "";
});

}  // namespace
}  // namespace tv
