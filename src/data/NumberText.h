#pragma once
// Numbers as the player reads them. Every number on a screen goes through here, so a
// screen never mixes digit sets and a change of language is one switch.
#include <string>
#include <string_view>

namespace tv {

enum class Language { Persian, English };

namespace NumberText {

// The language the screens show; the one place that decides it.
Language ShownLanguage();
// Chooses the shown language for the rest of the run and sets the layout direction with it.
void SetShownLanguage(Language language);
// The number in that language's digits ("-" stays as it is).
std::string Number(long long n, Language language = ShownLanguage());
// "+" and the number, for prizes and grants.
std::string Plus(long long n, Language language = ShownLanguage());
// The text with its Latin digits written in that language's digits.
std::string Digits(std::string_view text, Language language = ShownLanguage());

}  // namespace NumberText
}  // namespace tv
