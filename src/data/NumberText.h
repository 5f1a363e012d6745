#pragma once
// Numbers as the player reads them. Every number on a screen goes through here, so a
// screen never mixes digit sets and a change of language is one switch.
#include <string>
#include <string_view>

#include "platform/EventList.h"

namespace tv {

enum class Language { Persian, English };

namespace NumberText {

// The progress-store key of the player's choice.
extern const char* const kLanguageKey;

// The language the screens show; the one place that decides it.
Language ShownLanguage();
// The player's choice: every later text look-up answers in `language`, the layout direction
// follows it, the choice is saved in the progress store ("Language") and, when it changed,
// OnLanguageChanged is raised (content read again), then every started component of the
// running scene gets Component::OnLanguageChanged to write its texts again.
void SetShownLanguage(Language language);
// The same for this run only, without saving (start-up, tests, tools).
void ShowLanguage(Language language);
EventList<>& OnLanguageChanged();
// The language files' code of a language ("fa", "en") and back (nullopt-like: false).
const char* Code(Language language);
bool FromCode(std::string_view code, Language& out);
// The number in that language's digits ("-" stays as it is).
std::string Number(long long n, Language language = ShownLanguage());
// "+" and the number, for prizes and grants.
std::string Plus(long long n, Language language = ShownLanguage());
// The text with its Latin digits written in that language's digits.
std::string Digits(std::string_view text, Language language = ShownLanguage());
// Back to Latin digits (Persian and Arabic-Indic ones), for what a player typed after reading
// a number on screen: the server knows numbers only in Latin digits.
std::string LatinDigits(std::string_view text);

}  // namespace NumberText
}  // namespace tv
