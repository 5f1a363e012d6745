#include "data/NumberText.h"

#include "platform/ui/LayoutDirection.h"

namespace tv::NumberText {

namespace {
Language g_Shown = Language::Persian;
}

Language ShownLanguage() { return g_Shown; }

void SetShownLanguage(Language language) {
    g_Shown = language;
    ui::SetLayoutRightToLeft(language == Language::Persian);
}

std::string Digits(std::string_view text, Language language) {
    if (language != Language::Persian) return std::string(text);
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) {
        if (c < '0' || c > '9') {
            out += c;
            continue;
        }
        // U+06F0 + d in UTF-8: DB B0..DB B9.
        out += char(0xDB);
        out += char(0xB0 + (c - '0'));
    }
    return out;
}

std::string Number(long long n, Language language) { return Digits(std::to_string(n), language); }

std::string Plus(long long n, Language language) { return "+" + Number(n, language); }

}  // namespace tv::NumberText
