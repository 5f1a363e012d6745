#pragma once
// The player's texts in every language, by stable key (assets/lang/<code>.json, one flat
// object of "key": "text" per language). Content names keys; code asks for the text in the
// language shown, so nothing ever looks a text up by its wording.
#include <string>
#include <string_view>
#include <vector>

namespace tv::Texts {

// Language codes in the order of their files' importance; the first is the default and
// the one a missing text falls back to.
const std::vector<std::string>& Languages();
// Loads every language file of assets/lang (again, when called again); problems as
// "lang/en.json: ...".
std::vector<std::string> Load();
// The language look-ups answer in ("fa" until set). An unknown code is ignored.
const std::string& Current();
void SetCurrent(std::string_view code);
// Changes every time the current language or the loaded texts change, so a shown text
// can tell it is stale.
int Generation();

// The text of `key` in the current language, else in the default one, else the key itself
// (so a missing text shows where it is missing).
std::string Get(std::string_view key);
// The text of `key` in `code`, or nullptr.
const std::string* Find(std::string_view code, std::string_view key);
// Every key of a language, sorted.
std::vector<std::string> Keys(std::string_view code);

// Keys one language has and another lacks: "lang/en.json: KEY: missing (lang/fa.json has it)".
std::vector<std::string> MissingKeys();

// Replaces a language's texts (tests build small ones).
void Set(std::string_view code, std::vector<std::pair<std::string, std::string>> texts);

}  // namespace tv::Texts
