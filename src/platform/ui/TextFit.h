#pragma once
// Whether texts fit the elements that show them, measured the way they are drawn (the UI
// fonts, Persian shaping, wrapping and shrink-to-fit as the element has them).
#include <functional>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace tv {
class UIText;

namespace TextFit {

// How far a text runs out of its box, in canvas units (0 when it fits that way).
struct Overflow {
    std::string text;  // the text that runs out furthest
    float x = 0, y = 0;
    bool Fits() const { return x <= 0.5f && y <= 0.5f; }
};
// The size a text takes (widest line; em height plus a line skip per further line) when drawn by `element`'s settings in a box `width` wide.
Vec2 DrawnSize(const UIText& element, const std::string& text, float width);
// Of `texts`, the one that overflows `box` furthest with `element`'s settings.
Overflow Worst(const UIText& element, Vec2 box, const std::vector<std::string>& texts);

// The texts an element may be filled with besides its own, by template and element name.
using Fills = std::function<std::vector<std::string>(const std::string& templateName, const std::string& element)>;
// Every text element of every loaded template with its own text and its fills, in the
// language shown (`language` names it in the report when given):
// "FILE: TEMPLATE: path/of/element (en): "text" runs N px out of its WxH box (too wide|too high)";
// a label whose key no language file of the shown language has:
// "FILE: TEMPLATE: path/of/element (en): no text for key "KEY" in lang/en.json";
// and on screens (templates with a canvas), a text box partly off the screen:
// "FILE: TEMPLATE: path/of/element (en): its box runs N px off the screen".
std::vector<std::string> CheckTemplates(const Fills& fills, const std::string& language = {});

}  // namespace TextFit
}  // namespace tv
