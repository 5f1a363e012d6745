#pragma once
// The UI fonts and the text pictures made with them. A chain of fonts (Vazirmatn, then Noto
// Sans Arabic, then DejaVu Sans) is tried per code point, so a line mixing Persian letters,
// Latin digits and symbols never shows a missing-glyph box while one of them has the glyph.
// Everything here works without a window (SDL_ttf needs no video), on any thread.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace tv::Fonts {

// Loads SDL_ttf and finds the font files; false (and a log line, once) when no font exists.
bool Ready();
// The font files of the chain in the order they are tried.
const std::vector<std::string>& Files(bool bold);

// A stretch of one line drawn with one font of the chain.
struct Run {
    int font = 0;  // index into Files()
    std::string text;
};
std::vector<Run> SplitRuns(std::string_view line, bool bold);
// Code points that no font of the chain has (invisible format marks are not counted).
std::vector<char32_t> MissingGlyphs(std::string_view text, bool bold = false);

// Line metrics in pixels at a pixel size (the em height).
int LineWidth(std::string_view line, int pixelSize, bool bold);
int LineSkip(int pixelSize, bool bold);

// One line as an ARGB picture in `color` with an optional outline `outlinePx` wide; the
// caller frees it. nullptr for an empty line or when no font exists.
SDL_Surface* RenderLine(std::string_view line, int pixelSize, bool bold, Color color, Color outline, int outlinePx);

}  // namespace tv::Fonts
