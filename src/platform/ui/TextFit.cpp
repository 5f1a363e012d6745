#include "platform/ui/TextFit.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/Scene.h"
#include "platform/Templates.h"
#include "platform/render/DrawList.h"
#include "platform/text/Texts.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Handlers.h"
#include "platform/ui/RectTransform.h"

namespace tv::TextFit {

Vec2 DrawnSize(const UIText& element, const std::string& text, float width) {
    if (text.empty()) return {};
    float size = element.m_FontSize;
    auto lines = UIText::LayOut(text, width, element.m_FontSize, element.m_Wrap, element.m_ShrinkToFit, &size);
    float widest = 0;
    for (const auto& line : lines) widest = std::max(widest, Measure::TextWidth(line, size));
    // A line needs its em height (the font's line skip adds air the letters do not reach);
    // each further line adds the skip the drawing steps by.
    return {widest, size + Measure::LineHeight(size) * float(lines.size() - 1)};
}

Overflow Worst(const UIText& element, Vec2 box, const std::vector<std::string>& texts) {
    Overflow worst;
    float worstAmount = -1e9f;
    for (const auto& text : texts) {
        Vec2 size = DrawnSize(element, text, box.x);
        float x = size.x - box.x, y = size.y - box.y;
        if (std::max(x, y) > worstAmount) {
            worstAmount = std::max(x, y);
            worst = {text, x, y};
        }
    }
    return worst;
}

namespace {
// How far an element's box runs past the screen's edge; 0 when it is inside or wholly
// outside (where a slide-in starts), as only a box across the edge is cut there.
float PartlyOffScreen(const GameObject& element) {
    Rect world = UI::WorldRect(element), screen{0, 0, UI::CanvasSize().x, UI::CanvasSize().y};
    Rect shown = UI::IntersectClip(screen, world);
    if (shown.w <= 1e-3f || shown.h <= 0) return 0;
    return std::max({0.f, screen.x - world.x, world.x + world.w - (screen.x + screen.w), screen.y - world.y,
                     world.y + world.h - (screen.y + screen.h)});
}
}  // namespace

std::vector<std::string> CheckTemplates(const Fills& fills, const std::string& language) {
    std::vector<std::string> problems;
    const std::string in = language.empty() ? std::string() : " (" + language + ")";
    for (const auto& name : Templates::Names()) {
        Scene scratch("text-fit-check");
        GameObject* root = Templates::Instantiate(scratch, name);
        if (!root) continue;
        // A screen (a canvas of its own) keeps its texts on the screen as laid out.
        const bool onScreen = root->GetComponent<Canvas>() != nullptr;
        for (UIText* element : root->GetComponentsInChildren<UIText>(true)) {
            auto* rect = element->gameObject().GetComponent<RectTransform>();
            if (!rect) continue;
            const std::string where =
                fmt::format("{}: {}: {}{}", Templates::SourceOf(name), name, UI::PathOf(element->gameObject()), in);
            if (!element->m_Key.empty() && !Texts::Find(Texts::Current(), element->m_Key))
                problems.push_back(fmt::format("{}: no text for key \"{}\" in lang/{}.json", where, element->m_Key,
                                               Texts::Current()));
            std::vector<std::string> texts = fills ? fills(name, element->gameObject().name) : std::vector<std::string>{};
            texts.push_back(element->m_Text);
            Rect box = rect->LocalRect();
            Overflow o = Worst(*element, {box.w, box.h}, texts);
            if (float off = onScreen ? PartlyOffScreen(element->gameObject()) : 0; off > 0.5f)
                problems.push_back(fmt::format("{}: its box runs {} px off the screen", where, int(std::ceil(off))));
            if (o.Fits()) continue;
            bool wide = o.x >= o.y;
            problems.push_back(fmt::format("{}: \"{}\" runs {} px out of its {}x{} box ({})", where, o.text,
                                           int(std::ceil(wide ? o.x : o.y)), int(std::lround(box.w)),
                                           int(std::lround(box.h)), wide ? "too wide" : "too high"));
        }
    }
    return problems;
}

}  // namespace TextFit
