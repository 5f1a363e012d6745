/*
 * Turns lines of UTF-8 into widths and ARGB pictures by cutting each line into runs that one font
 * of the chain can draw. SplitRuns decodes the code points, asks Provider which font has each and
 * merges neighbours; LineWidth adds up the measured runs, while RenderLine rasterises them and
 * blends them onto one surface along a shared baseline. The file lists and Provider's answers are
 * shared between threads, but open fonts belong to the thread that opened them. Ready fills the
 * lists, so the public functions pass through it before a font is opened.
 */
#include "platform/render/Fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <tuple>

#include "core/Log.h"

namespace tv::Fonts {
namespace {

// A variable set to an empty string counts as unset, so the next place is tried.
std::string FontCacheDir() {
    if (const char* dir = std::getenv("TARVONA_FONT_CACHE"); dir && *dir) return dir;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return std::string(xdg) + "/tarvona/fonts";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.cache/tarvona/fonts";
    return {};
}

// The order of the candidates is the order of the chain, and files that don't exist drop out. A
// font's index therefore depends on what is installed, and may differ between regular and bold.
std::vector<std::string> FindFiles(bool bold) {
    const std::string cache = FontCacheDir();
    const char* weight = bold ? "Bold" : "Regular";
    std::vector<std::string> candidates = {
        cache + "/Vazirmatn-" + weight + ".ttf",
        std::string("/usr/share/fonts/truetype/noto/NotoSansArabic-") + weight + ".ttf",
        bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf" : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    };
    std::vector<std::string> found;
    std::error_code ec;
    for (auto& c : candidates)
        if (std::filesystem::is_regular_file(c, ec)) found.push_back(c);
    return found;
}

// Lines are measured on the drawing thread and rasterised on the picture threads too: the
// files are found once, every thread opens fonts of its own (a FreeType face is used by one
// thread at a time), and opening one is serialised (faces share one FreeType library).
struct State {
    std::once_flag init;
    bool ok = false;
    std::vector<std::string> files[2];
    std::mutex openMutex;
    std::mutex providerMutex;
    // per (bold, code point): chain index that provides it, -1 for none
    std::map<std::pair<bool, char32_t>, int> provider;
};
State& state() {
    static State s;
    return s;
}

// (bold, font index, pixel size, outline) -> this thread's open font
using FontMap = std::map<std::tuple<bool, int, int, int>, TTF_Font*>;
FontMap& ThreadFonts() {
    thread_local FontMap fonts;
    return fonts;
}

TTF_Font* Open(bool bold, int index, int px, int outline) {
    auto& s = state();
    auto& fonts = ThreadFonts();
    // The outline is part of the key because it is a setting on the open font: sharing one between
    // fill and edge would give the fill an outline too.
    auto key = std::make_tuple(bold, index, px, outline);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    std::lock_guard lock(s.openMutex);
    TTF_Font* font = TTF_OpenFont(s.files[bold][size_t(index)].c_str(), px);
    if (!font) {
        Log::Errorf("font {} could not be opened: {}", s.files[bold][size_t(index)], TTF_GetError());
    } else if (outline > 0) {
        TTF_SetFontOutline(font, outline);
    }
    // A failed open is stored as nullptr as well, so this thread neither retries nor logs it again
    // for the same key.
    fonts[key] = font;
    return font;
}

// Zero-width marks the shaper may leave in (joiners, direction marks, BOM): dropped when no
// font draws them rather than shown as boxes.
bool IsFormatMark(char32_t c) {
    return (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
           c == 0xFEFF || c == 0x061C;
}

// Decodes the code point at `i` without moving `i`; the caller adds `len`, which is at least 1, so
// its loop ends even on broken input. Stray bytes and a sequence cut off by the end of the text
// become U+FFFD, one byte at a time. Example: DB B1 has a two-byte lead, 0xDB & 0x1F = 0x1B, then
// (0x1B << 6) | 0x31 = U+06F1.
bool NextCodePoint(std::string_view s, size_t& i, char32_t& out, size_t& len) {
    if (i >= s.size()) return false;
    unsigned char c = (unsigned char)s[i];
    len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (i + len > s.size()) len = 1;
    if (len == 1) out = c < 0x80 ? c : 0xFFFD;
    else {
        out = c & (0xFF >> (len + 1));
        for (size_t k = 1; k < len; ++k) out = (out << 6) | ((unsigned char)s[i + k] & 0x3F);
    }
    return true;
}

int Provider(bool bold, char32_t c) {
    auto& s = state();
    auto key = std::make_pair(bold, c);
    {
        std::lock_guard lock(s.providerMutex);
        if (auto it = s.provider.find(key); it != s.provider.end()) return it->second;
    }
    // providerMutex is free during the probing, since Open may load files under its own mutex. Two
    // threads may probe the same character at once; the later store overwrites the earlier.
    int found = -1;
    for (int i = 0; i < int(s.files[bold].size()) && found < 0; ++i)
        if (TTF_Font* probe = Open(bold, i, 16, 0); probe && TTF_GlyphIsProvided32(probe, c)) found = i;
    std::lock_guard lock(s.providerMutex);
    s.provider[key] = found;
    return found;
}

// Straight-alpha "over" of src onto dst at (dx, dy); both ARGB8888.
void BlendOver(SDL_Surface* dst, SDL_Surface* src, int dx, int dy) {
    for (int y = 0; y < src->h; ++y) {
        int ty = y + dy;
        if (ty < 0 || ty >= dst->h) continue;
        auto* sp = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) + y * src->pitch);
        auto* dp = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) + ty * dst->pitch);
        for (int x = 0; x < src->w; ++x) {
            int tx = x + dx;
            if (tx < 0 || tx >= dst->w) continue;
            uint32_t s = sp[x], d = dp[tx];
            float sa = float(s >> 24) / 255.f, da = float(d >> 24) / 255.f;
            // Skipping clear source pixels also keeps `oa` above zero for the division in `ch`.
            if (sa <= 0) continue;
            float oa = sa + da * (1 - sa);
            // Colours are weighted by their alpha and divided by the resulting one, as neither
            // surface is premultiplied. Half-clear red 0x80FF0000 over opaque black gives oa = 1
            // and red 255 * 128 / 255 = 128, so 0xFF800000.
            auto ch = [&](int shift) {
                float sc = float((s >> shift) & 0xFF), dc = float((d >> shift) & 0xFF);
                return uint32_t((sc * sa + dc * da * (1 - sa)) / oa + 0.5f) & 0xFF;
            };
            dp[tx] = (uint32_t(oa * 255.f + 0.5f) << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
        }
    }
}

SDL_Color ToSdl(Color c) {
    auto b = [](float v) { return Uint8(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return SDL_Color{b(c.r), b(c.g), b(c.b), b(c.a)};
}

// The caller owns the result; the raw surface is either handed on or freed here. BlendOver reads
// pixels as 32-bit ARGB, hence the conversion.
SDL_Surface* RenderRun(TTF_Font* font, const std::string& text, SDL_Color color) {
    SDL_Surface* raw = TTF_RenderUTF8_Blended(font, text.c_str(), color);
    if (!raw) return nullptr;
    if (raw->format->format == SDL_PIXELFORMAT_ARGB8888) return raw;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    return converted;
}

}  // namespace

bool Ready() {
    auto& s = state();
    // Runs once per process, so a failed start is final: `ok` stays false and later calls return
    // it at once.
    std::call_once(s.init, [&s] {
        if (!TTF_WasInit() && TTF_Init() != 0) {
            Log::Errorf("text: SDL_ttf failed to start: {}", TTF_GetError());
            return;
        }
        s.files[0] = FindFiles(false);
        s.files[1] = FindFiles(true);
        // Without a bold file the regular chain stands in, so once `ok` is true index 0 exists for
        // both weights.
        if (s.files[1].empty()) s.files[1] = s.files[0];
        s.ok = !s.files[0].empty();
        if (!s.ok) Log::Error("text: no font found (install fonts-noto-core or run scripts/install-deps)");
        else if (s.files[0][0].find("Vazirmatn") == std::string::npos)
            Log::Infof("text: Vazirmatn not in the font cache, using {}", s.files[0][0]);
    });
    return s.ok;
}

const std::vector<std::string>& Files(bool bold) {
    Ready();
    return state().files[bold];
}

std::vector<Run> SplitRuns(std::string_view line, bool bold) {
    std::vector<Run> runs;
    if (!Ready()) return runs;
    size_t i = 0, len = 0;
    char32_t c;
    while (NextCodePoint(line, i, c, len)) {
        std::string_view bytes = line.substr(i, len);
        i += len;
        int current = runs.empty() ? -1 : runs.back().font;
        int font;
        // The current font is preferred even over an earlier one in the chain. If a symbol came
        // from font 2, a space after it stays in that run when font 2 has a space, though font 0
        // has one too.
        if (current >= 0 && Provider(bold, c) >= 0 &&
            TTF_GlyphIsProvided32(Open(bold, current, 16, 0), c)) {
            font = current;  // neutral characters stay with the run they are in
        } else {
            font = Provider(bold, c);
            if (font < 0) {
                if (IsFormatMark(c)) continue;
                // A character no font has still needs a run, so it joins the current one, or font
                // 0 at the start of a line.
                font = current >= 0 ? current : 0;
            }
        }
        if (runs.empty() || runs.back().font != font) runs.push_back(Run{font, {}});
        runs.back().text += bytes;
    }
    return runs;
}

std::vector<char32_t> MissingGlyphs(std::string_view text, bool bold) {
    std::vector<char32_t> missing;
    if (!Ready()) return missing;
    size_t i = 0, len = 0;
    char32_t c;
    while (NextCodePoint(text, i, c, len)) {
        i += len;
        // Line breaks are never drawn as glyphs, so they don't count as missing. A character
        // missing twice is listed twice.
        if (c == '\n' || IsFormatMark(c)) continue;
        if (Provider(bold, c) < 0) missing.push_back(c);
    }
    return missing;
}

// Covers the fill only: an outline adds its width on both sides in RenderLine. A run whose font
// can't be opened counts as zero.
int LineWidth(std::string_view line, int pixelSize, bool bold) {
    int total = 0;
    for (auto& run : SplitRuns(line, bold)) {
        int w = 0, h = 0;
        if (TTF_Font* f = Open(bold, run.font, pixelSize, 0); f && TTF_SizeUTF8(f, run.text.c_str(), &w, &h) == 0)
            total += w;
    }
    return total;
}

// Taken from the first font alone, so line spacing stays the same whichever fonts a line's
// characters fall back to. Without a font, 32 pixels give 40.
int LineSkip(int pixelSize, bool bold) {
    if (!Ready()) return int(pixelSize * 1.25f);
    TTF_Font* f = Open(bold, 0, pixelSize, 0);
    return f ? TTF_FontLineSkip(f) : int(pixelSize * 1.25f);
}

SDL_Surface* RenderLine(std::string_view line, int pixelSize, bool bold, Color color, Color outline, int outlinePx) {
    auto runs = SplitRuns(line, bold);
    if (runs.empty()) return nullptr;
    if (outline.a <= 0) outlinePx = 0;
    struct Piece {
        SDL_Surface* fill = nullptr;
        SDL_Surface* edge = nullptr;
        int x = 0, ascent = 0;
    };
    std::vector<Piece> pieces;
    int width = 0, ascent = 0, descent = 0;
    // The fill is rasterised opaque whatever the alpha of `color`; the outline keeps its own
    // alpha.
    SDL_Color fillColor = ToSdl(Color{color.r, color.g, color.b, 1});
    SDL_Color edgeColor = ToSdl(outline);
    for (auto& run : runs) {
        TTF_Font* font = Open(bold, run.font, pixelSize, 0);
        if (!font) continue;
        Piece p;
        p.fill = RenderRun(font, run.text, fillColor);
        if (!p.fill) continue;
        if (outlinePx > 0)
            if (TTF_Font* edgeFont = Open(bold, run.font, pixelSize, outlinePx)) p.edge = RenderRun(edgeFont, run.text, edgeColor);
        p.x = width;
        p.ascent = TTF_FontAscent(font);
        ascent = std::max(ascent, p.ascent);
        // Descents are negative, below the baseline, so the lowest is the minimum and the height
        // is ascent - descent.
        descent = std::min(descent, TTF_FontDescent(font));
        width += p.fill->w;
        pieces.push_back(p);
    }
    if (pieces.empty() || width <= 0) return nullptr;
    int o = outlinePx;
    // With a width of 100, ascent 30, descent -8 and an outline of 2, the surface is 104 by 42.
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width + 2 * o, ascent - descent + 2 * o, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    SDL_FillRect(out, nullptr, 0);
    // All edges go down before any fill, or one run's edge would cover the end of its neighbour's
    // letters. An edge picture already reaches `o` pixels further out on each side, so it is
    // placed without the offset the fill gets.
    for (auto& p : pieces)
        if (p.edge) BlendOver(out, p.edge, p.x, ascent - p.ascent);
    // Lowering each piece by the difference in ascent lines up the baselines: ascent 24 beside 30
    // starts 6 pixels lower.
    for (auto& p : pieces) BlendOver(out, p.fill, p.x + o, ascent - p.ascent + o);
    for (auto& p : pieces) {
        SDL_FreeSurface(p.fill);
        if (p.edge) SDL_FreeSurface(p.edge);
    }
    return out;
}

}  // namespace tv::Fonts
