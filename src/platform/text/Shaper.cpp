#include "platform/text/Shaper.h"

#include <fribidi.h>

#include <cstdint>

#include "platform/ui/LayoutDirection.h"

namespace tv::Text {
namespace {

using Codepoints = std::u32string;

// Invalid UTF-8 becomes U+FFFD, one per bad byte.
Codepoints Decode(std::string_view s) {
    Codepoints out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        auto b = uint8_t(s[i]);
        int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            auto c = uint8_t(s[i + k]);
            ok = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3F);
        }
        static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(len);
    }
    return out;
}

void Append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

bool IsPresentationForm(char32_t cp) { return (cp >= 0xFB50 && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFC); }

// Left in the visual string they would draw as boxes: the filler FriBidi puts after a
// lam-alef ligature, and the joining and direction controls whose work is done once the
// letters carry their forms (ZWNJ, ZWJ, LRM, RLM, embeddings, isolates).
bool IsDropped(char32_t cp) {
    return cp == 0xFEFF || (cp >= 0x200C && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2066 && cp <= 0x2069);
}

bool HasRtlIn(const Codepoints& text) {
    for (char32_t cp : text) {
        FriBidiCharType type = fribidi_get_bidi_type(FriBidiChar(cp));
        if (type == FRIBIDI_TYPE_RTL || type == FRIBIDI_TYPE_AL) return true;
    }
    return false;
}

// One paragraph, right-to-left base: bidi levels, Arabic joining, presentation forms and
// ligatures, mirroring, then reordering into display order.
std::string ShapeLine(const Codepoints& logical) {
    std::string out;
    if (logical.empty()) return out;
    auto len = FriBidiStrIndex(logical.size());
    std::vector<FriBidiChar> str(logical.begin(), logical.end());
    std::vector<FriBidiCharType> types(logical.size());
    std::vector<FriBidiBracketType> brackets(logical.size());
    std::vector<FriBidiLevel> levels(logical.size());
    std::vector<FriBidiArabicProp> joining(logical.size());
    const FriBidiFlags flags = FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC;

    fribidi_get_bidi_types(str.data(), len, types.data());
    fribidi_get_bracket_types(str.data(), len, types.data(), brackets.data());
    // A right-to-left layout reads every paragraph right to left; in a left-to-right one a
    // paragraph reads the way of its first letter (an English line with a Persian name in it).
    FriBidiParType base = ui::LayoutRightToLeft() ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_ON;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &base, levels.data()) == 0) {
        for (char32_t cp : logical) Append(out, cp);
        return out;
    }
    fribidi_get_joining_types(str.data(), len, joining.data());
    fribidi_join_arabic(types.data(), len, levels.data(), joining.data());
    fribidi_shape(flags, levels.data(), len, joining.data(), str.data());
    if (fribidi_reorder_line(flags, types.data(), len, 0, base, levels.data(), str.data(), nullptr) == 0) {
        for (char32_t cp : logical) Append(out, cp);
        return out;
    }

    out.reserve(logical.size() * 3);
    for (FriBidiChar cp : str)
        if (!IsDropped(char32_t(cp))) Append(out, char32_t(cp));
    return out;
}

}  // namespace

std::string Shape(std::string_view logicalUtf8) {
    Codepoints text = Decode(logicalUtf8);
    bool shaped = false;
    for (char32_t cp : text) shaped = shaped || IsPresentationForm(cp);
    // Shaped text is display-ready; text without a right-to-left letter keeps its own
    // order (a Latin name must not have its punctuation moved to the other end).
    if (shaped || !HasRtlIn(text)) return std::string(logicalUtf8);

    std::string out;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != U'\n') continue;
        if (start > 0) out += '\n';
        out += ShapeLine(text.substr(start, i - start));
        start = i + 1;
    }
    return out;
}

std::vector<std::string> ShapeWrapped(std::string_view logicalUtf8, float maxWidth,
                                      const std::function<float(const std::string& shapedLine)>& measure) {
    std::vector<std::string> lines;
    std::string_view rest = logicalUtf8;
    // Each word is measured once; a line's width is first guessed as the sum of its words
    // and spaces, and only the guessed break and its neighbours are measured whole. A line
    // never gets narrower when a word is added, so this breaks where trying every longer
    // line in turn would, at two or three whole-line measurements a line instead of one a word.
    const float spaceWidth = maxWidth > 0 ? measure(" ") : 0;
    // Hard line breaks first; each paragraph wraps on its own.
    while (true) {
        size_t nl = rest.find('\n');
        std::string_view para = rest.substr(0, nl);

        // Words as [begin, end) offsets into the paragraph, split on spaces.
        struct Word {
            size_t begin, end;
            float width;   // measured shaped, on its own
            float before;  // sum of the words and spaces before it in the paragraph
        };
        std::vector<Word> words;
        float run = 0;
        size_t previousEnd = 0;
        for (size_t i = 0; i < para.size();) {
            while (i < para.size() && para[i] == ' ') ++i;
            size_t b = i;
            while (i < para.size() && para[i] != ' ') ++i;
            if (i == b) continue;
            run += float(b - previousEnd) * spaceWidth;
            float width = maxWidth > 0 ? measure(Shape(para.substr(b, i - b))) : 0;
            words.push_back({b, i, width, run});
            run += width;
            previousEnd = i;
        }
        auto span = [&](size_t first, size_t last) {
            return para.substr(words[first].begin, words[last].end - words[first].begin);
        };
        std::string shaped;  // the shaped form of the line last found to fit, kept to be shown
        auto fits = [&](std::string_view logical) {
            std::string candidate = Shape(logical);
            if (maxWidth > 0 && measure(candidate) > maxWidth) return false;
            shaped = std::move(candidate);
            return true;
        };

        size_t first = 0;  // first word of the line being built
        while (first < words.size()) {
            // The guess: the last word whose summed end stays within the width.
            size_t last = first;
            if (maxWidth <= 0) last = words.size() - 1;
            while (last + 1 < words.size() && words[last + 1].before + words[last + 1].width - words[first].before <= maxWidth)
                ++last;
            // Then measured: back off while the guessed line is too wide, else go on while the next word still fits.
            const size_t guess = last;
            while (last > first && !fits(span(first, last))) --last;
            bool fit = last > first || fits(span(first, last));
            if (fit && last == guess)
                while (last + 1 < words.size() && fits(span(first, last + 1))) ++last;
            if (!fit) {
                // One word wider than the line: cut it between code points as a last resort.
                Codepoints cps = Decode(span(first, last));
                size_t b = 0;
                while (b < cps.size()) {
                    size_t e = b + 1;
                    auto piece = [&](size_t to) {
                        std::string s;
                        for (size_t k = b; k < to; ++k) Append(s, cps[k]);
                        return s;
                    };
                    while (e < cps.size() && fits(piece(e + 1))) ++e;
                    lines.push_back(Shape(piece(e)));
                    b = e;
                }
            } else {
                lines.push_back(std::move(shaped));
            }
            first = last + 1;
        }
        if (words.empty()) lines.emplace_back();
        if (nl == std::string_view::npos) break;
        rest = rest.substr(nl + 1);
    }
    return lines;
}

bool IsShaped(std::string_view utf8) {
    for (char32_t cp : Decode(utf8))
        if (IsPresentationForm(cp)) return true;
    return false;
}

bool HasRtl(std::string_view utf8) { return HasRtlIn(Decode(utf8)); }

}  // namespace tv::Text
