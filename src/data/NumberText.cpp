/*
 * Holds the language shown and writes numbers in its digits. SetShownLanguage stores the choice
 * and hands over to ShowLanguage, which switches the texts and layout direction before it tells
 * the listeners and then the active scene. Number and Plus build on Digits, and LatinDigits
 * converts typed text back.
 */
#include "data/NumberText.h"

#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/prefs/Prefs.h"
#include "platform/text/Texts.h"
#include "platform/ui/LayoutDirection.h"

namespace tv::NumberText {

namespace {
Language g_Shown = Language::Persian;
}

const char* const kLanguageKey = "Language";

Language ShownLanguage() { return g_Shown; }

const char* Code(Language language) { return language == Language::English ? "en" : "fa"; }

bool FromCode(std::string_view code, Language& out) {
    for (Language l : {Language::Persian, Language::English})
        if (code == Code(l)) {
            out = l;
            return true;
        }
    return false;
}

EventList<>& OnLanguageChanged() {
    static EventList<> event;
    return event;
}

void ShowLanguage(Language language) {
    // Worked out before g_Shown is overwritten. Texts is compared too, because g_Shown starts as
    // Persian: a first call for Persian must still notify when Texts holds another code.
    bool changed = language != g_Shown || Texts::Current() != Code(language);
    g_Shown = language;
    Texts::SetCurrent(Code(language));
    ui::SetLayoutRightToLeft(language == Language::Persian);
    if (!changed) return;
    OnLanguageChanged().Raise();
    // The lists and messages above answer in the new language before the screens ask again.
    if (Scene* scene = SceneManager::Active()) scene->LanguageChanged();
}

void SetShownLanguage(Language language) {
    Prefs::SetString(kLanguageKey, Code(language));
    if (Prefs::IsOpen()) Prefs::Save();
    ShowLanguage(language);
}

std::string Digits(std::string_view text, Language language) {
    if (language != Language::Persian) return std::string(text);
    std::string out;
    // Each Persian digit takes two bytes, so twice the input length is the most that can be
    // needed.
    out.reserve(text.size() * 2);
    for (char c : text) {
        if (c < '0' || c > '9') {
            out += c;
            continue;
        }
        // U+06F0 + d in UTF-8: DB B0..DB B9.
        out += char(0xDB);
        // For '7' this is B0 + 7 = B7, so the pair is DB B7, U+06F7.
        out += char(0xB0 + (c - '0'));
    }
    return out;
}

std::string LatinDigits(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Unsigned, because plain char may be signed and would then never equal 0xDB or 0xD9.
        auto lead = static_cast<unsigned char>(text[i]);
        auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        // U+06F0..06F9 (DB B0..B9) and U+0660..0669 (D9 A0..A9).
        if (lead == 0xDB && next >= 0xB0 && next <= 0xB9) {
            out += char('0' + (next - 0xB0));
            ++i;
        } else if (lead == 0xD9 && next >= 0xA0 && next <= 0xA9) {
            out += char('0' + (next - 0xA0));
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string Number(long long n, Language language) { return Digits(std::to_string(n), language); }

std::string Plus(long long n, Language language) { return "+" + Number(n, language); }

}  // namespace tv::NumberText
