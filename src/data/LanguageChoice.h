#pragma once
// Which language a run starts in: the setting `language` ("fa" or "en"; TARVONA_LANGUAGE
// overrides it), else the player's saved choice, else on the first run the system's locale
// (LC_ALL, LC_MESSAGES, LANG: "en..." is English), else Persian.
#include <string_view>

#include "data/NumberText.h"

namespace tv {

Language ChooseLanguage(std::string_view setting, std::string_view saved, std::string_view locale);
// The first of LC_ALL, LC_MESSAGES and LANG that is set and not empty.
std::string_view SystemLocale();
// Shows the chosen language for this run; `override` (the command line's) wins over the
// setting. The choice is saved only when the player makes it.
void ShowStartLanguage(std::string_view override = {});

}  // namespace tv
