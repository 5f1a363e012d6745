/*
 * Settles the start language: ShowStartLanguage gathers the setting or its override, the saved
 * code and the system locale, and ChooseLanguage picks from them.
 */
#include "data/LanguageChoice.h"

#include <cstdlib>
#include <string>

#include "core/Log.h"
#include "core/Settings.h"
#include "platform/prefs/Prefs.h"

namespace tv {

Language ChooseLanguage(std::string_view setting, std::string_view saved, std::string_view locale) {
    Language out = Language::Persian;
    // The || stops at the first known code, so an empty or unknown setting falls through to the
    // saved one.
    if (NumberText::FromCode(setting, out) || NumberText::FromCode(saved, out)) return out;
    // "en_US.UTF-8" gives English; "fa_IR", "C" or an empty locale gives Persian.
    return locale.starts_with("en") ? Language::English : Language::Persian;
}

std::string_view SystemLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return {};
}

void ShowStartLanguage(std::string_view override) {
    std::string setting = override.empty() ? Settings::Get("language") : std::string(override);
    Language fallback;
    if (!setting.empty() && !NumberText::FromCode(setting, fallback))
        Log::Errorf("Error: setting language = \"{}\" is neither fa nor en; it is ignored", setting);
    NumberText::ShowLanguage(ChooseLanguage(setting, Prefs::GetString(NumberText::kLanguageKey), SystemLocale()));
}

}  // namespace tv
