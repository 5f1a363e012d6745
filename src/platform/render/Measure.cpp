#include <cmath>
#include <string_view>
#include <unordered_map>

#include "platform/render/DrawList.h"
#include "platform/render/Fonts.h"
#include "platform/render/SpriteFiles.h"
#include "platform/text/Shaper.h"

namespace tv::Measure {
namespace {
// Text is measured at its size rounded to whole pixels, one unit taken as one pixel, and
// scaled back; drawing aligns with the pixels it actually gets, so small differences do not add up.
int PixelSize(float fontSize) { return std::clamp(int(std::lround(fontSize)), 1, 1024); }

// Widths of lines already measured, per pixel size: wrapping measures the same words and
// lines again whenever a screen opens, and a look-up by string_view allocates nothing.
struct LineHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using WidthTable = std::unordered_map<std::string, int, LineHash, std::equal_to<>>;
constexpr size_t kMaxLinesPerSize = 4096;  // a bound on memory; a full table starts over

int CachedLineWidth(std::string_view line, int px) {
    thread_local std::unordered_map<int, WidthTable> widths;
    WidthTable& table = widths[px];
    if (auto it = table.find(line); it != table.end()) return it->second;
    if (table.size() >= kMaxLinesPerSize) table.clear();
    int w = Fonts::LineWidth(line, px, false);
    table.emplace(std::string(line), w);
    return w;
}
}  // namespace

Vec2 SpriteSize(const SpriteRef& sprite) {
    if (sprite.empty()) return {};
    return SpriteFiles::Find(sprite).size;
}

float TextWidth(const std::string& displayText, float fontSize) {
    if (displayText.empty() || fontSize <= 0) return 0;
    int px = PixelSize(fontSize);
    float widest = 0;
    size_t start = 0;
    while (true) {
        size_t nl = displayText.find('\n', start);
        std::string_view line = std::string_view(displayText).substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        float w = Fonts::Ready() ? float(CachedLineWidth(line, px)) : float(line.size()) * 0.5f * float(px);
        widest = std::max(widest, w);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return widest * fontSize / float(px);
}

float LineHeight(float fontSize) {
    if (fontSize <= 0) return 0;
    int px = PixelSize(fontSize);
    return float(Fonts::LineSkip(px, false)) * fontSize / float(px);
}

void PrepareSizes(const std::vector<float>& fontSizes) {
    if (!Fonts::Ready()) return;
    // Persian and Latin letters and digits, so each font of the chain a line may use is opened.
    static const std::string sample = Text::Shape("\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 Ab1 \xDB\xB2");
    for (float size : fontSizes)
        if (size > 0) Fonts::LineWidth(sample, PixelSize(size), false);
}

}  // namespace tv::Measure
