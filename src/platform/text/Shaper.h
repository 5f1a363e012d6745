#pragma once
// Persian (and mixed) text for display. Content and typed names are written in logical
// order; the screen needs display order with Arabic presentation forms, which is what
// Shape() returns. Text that already holds presentation forms is display-ready and is
// returned unchanged.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tv::Text {

// One line: right-to-left base direction (in a left-to-right layout, the direction of the
// line's first letter), joined letter forms, mirrored brackets.
std::string Shape(std::string_view logicalUtf8);
// Wraps in logical order to `maxWidth` (measured on the shaped line), then shapes each line.
std::vector<std::string> ShapeWrapped(std::string_view logicalUtf8, float maxWidth,
                                      const std::function<float(const std::string& shapedLine)>& measure);
// True when the text holds Arabic presentation forms (U+FB50..U+FDFF, U+FE70..U+FEFC):
// it was shaped before and must be drawn as it is. (U+FEFF is the byte-order mark, not a form.)
bool IsShaped(std::string_view utf8);
// True when the text holds any right-to-left letter.
bool HasRtl(std::string_view utf8);

}  // namespace tv::Text
