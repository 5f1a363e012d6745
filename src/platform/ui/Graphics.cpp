/*
 * Turns pictures and texts into draw items for the canvas. Both start from UIElement::Box, which
 * supplies place, turn and clip, and then multiply in the element's tint. An image adds its shape
 * and partial fill. A text first refreshes its keyed wording, then has its lines shaped, wrapped
 * or shrunk in layout units and cached, and scales only the resulting font size to the canvas.
 */
#include "platform/ui/Graphics.h"

#include <cmath>

#include "core/Log.h"
#include "platform/ComponentRegistry.h"
#include "platform/text/Shaper.h"
#include "platform/ui/LayoutDirection.h"
#include "platform/text/Texts.h"

namespace tv {

TV_COMPONENT(Image);
TV_COMPONENT_NAMED(UIText, "Text");

namespace {
Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Gives at least one line: an empty string yields one empty line, and "a\n" yields "a" and an
// empty one. Join puts back the same breaks.
std::vector<std::string> SplitLines(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t nl = s.find('\n', start);
        out.push_back(s.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += '\n';
        out += lines[i];
    }
    return out;
}
}  // namespace

// ---------------------------------------------------------------- Image

void Image::Reflect(FieldVisitor& v) {
    v.Field("m_Sprite", m_Sprite);
    v.Field("m_Color", m_Color);
    v.Field("m_FillMethod", m_FillMethod);
    v.Field("m_FillAmount", m_FillAmount);
    v.Field("m_FillOrigin", m_FillOrigin);
    v.Field("m_Grey", m_Grey);
    v.Field("m_Slice", m_Slice);
    v.Field("m_PreserveAspect", m_PreserveAspect);
    v.Field("m_CornerRadius", m_CornerRadius);
    v.Field("m_Round", m_Round);
    v.Field("m_RaycastTarget", m_RaycastTarget);
    v.Field("m_DirectionIcon", m_DirectionIcon);
}

void Image::EmitDraw(DrawList& out, const UIElement& e) {
    Color color = Mul(m_Color, e.tint);
    if (color.a <= 0) return;
    Rect box = e.rect;
    if (m_PreserveAspect && !m_Sprite.empty()) {
        Vec2 own = Measure::SpriteSize(m_Sprite);
        if (own.x > 0 && own.y > 0 && box.w > 0 && box.h > 0) {
            // The smaller ratio makes both sides fit: a 200 by 100 picture in a 100 by 100 box
            // gets k = 0.5 and is drawn 100 by 50 about the same centre. Without a known size the
            // picture fills the whole box.
            float k = std::min(box.w / own.x, box.h / own.y);
            Vec2 c = box.Center();
            box = {c.x - own.x * k * 0.5f, c.y - own.y * k * 0.5f, own.x * k, own.y * k};
        }
    }
    DrawItem it = e.Box(m_Sprite.empty() ? DrawItem::Kind::Rect : DrawItem::Kind::Sprite, box);
    it.sprite = m_Sprite;
    it.color = color;
    it.grey = it.grey || m_Grey;
    it.slice = m_Slice;
    it.round = m_Round;
    // The radius is in layout units and the item in canvas units, so it has to grow and shrink
    // with the element.
    if (m_Sprite.empty()) it.cornerRadius = m_CornerRadius * e.UniformScale();
    // Box keeps pictures upright in a mirrored layout, so an icon that points somewhere has to be
    // flipped here. Inside an m_KeepDirection element mirrored is false and the icon stays as
    // authored.
    if (m_DirectionIcon && e.mirrored) it.flipX = !it.flipX;
    float amount = Mathf::Clamp01(m_FillAmount);
    if (m_FillMethod != FillMethod::None) {
        // An empty fill adds no item at all.
        if (amount <= 0) return;
        // A radial fill has no far side here, so m_FillOrigin does not affect it.
        bool fromFar = m_FillOrigin == 1 && m_FillMethod != FillMethod::Radial360;
        // The renderer fills from the canvas's left / bottom; any other side is a clip. A
        // mirrored layout puts the box's left on the canvas's right, so it clips as well.
        bool horizontal = m_FillMethod == FillMethod::Horizontal;
        if (fromFar || (horizontal && e.mirrored)) {
            // The picture keeps its full size and the clip hides the rest. With a box at x 0,
            // width 200 and amount 0.25, filling from the left shows 0 to 50 and from the right
            // 150 to 200, both in layout units; toCanvas then puts them on the proper side.
            Rect shown = box;
            if (horizontal) {
                if (fromFar) shown.x += box.w * (1 - amount);
                shown.w *= amount;
            } else {
                shown.y += box.h * (1 - amount);
                shown.h *= amount;
            }
            // Intersected, not replaced, so a mask above still cuts the picture.
            it.clip = UI::IntersectClip(it.clip, e.toCanvas.Bounds(shown));
        } else {
            it.fill = m_FillMethod;
            it.fillAmount = amount;
        }
    }
    out.Add(std::move(it));
}

// ---------------------------------------------------------------- Text

namespace UI {
// `out` is set on every path, to the centre for an unknown name, so callers may ignore the result.
// "auto" does not look at `mirrored`, because it follows the text's own direction.
bool ParseHAlign(const std::string& name, bool rtl, TextAlign& out, bool mirrored) {
    const TextAlign left = mirrored ? TextAlign::End : TextAlign::Start;
    const TextAlign right = mirrored ? TextAlign::Start : TextAlign::End;
    if (name == "auto" || name.empty()) out = rtl ? TextAlign::End : TextAlign::Start;
    else if (name == "left") out = left;
    else if (name == "center" || name == "middle") out = TextAlign::Center;
    else if (name == "right") out = right;
    else {
        out = TextAlign::Center;
        return false;
    }
    return true;
}

bool ParseVAlign(const std::string& name, TextAlign& out) {
    if (name == "top") out = TextAlign::Start;
    else if (name == "middle" || name == "center" || name.empty()) out = TextAlign::Center;
    else if (name == "bottom") out = TextAlign::End;
    else {
        out = TextAlign::Center;
        return false;
    }
    return true;
}
}  // namespace UI

void UIText::Reflect(FieldVisitor& v) {
    v.Field("m_Text", m_Text);
    v.Field("m_Key", m_Key);
    v.Field("m_FontSize", m_FontSize);
    v.Field("m_Color", m_Color);
    v.Field("m_HAlign", m_HAlign);
    v.Field("m_VAlign", m_VAlign);
    v.Field("m_Wrap", m_Wrap);
    v.Field("m_ShrinkToFit", m_ShrinkToFit);
    v.Field("m_Outline", m_Outline);
    v.Field("m_Bold", m_Bold);
    v.Field("m_DigitStrip", m_DigitStrip);
    v.Field("m_RaycastTarget", m_RaycastTarget);
}

void UIText::RefreshKeyed() {
    if (m_Key.empty() || m_KeyGeneration == Texts::Generation()) return;
    // Text that differs from what the key last gave was written by code and is kept. On the first
    // run the generation is still -1, so the key's text replaces whatever m_Text held.
    bool own = m_KeyGeneration >= 0 && m_Text != m_KeyedText;
    // Recorded even when the text is kept, so the comparison runs once per change of language or
    // texts and not on every draw.
    m_KeyGeneration = Texts::Generation();
    if (own) return;
    m_KeyedText = Texts::Get(m_Key);
    m_Text = m_KeyedText;
}

void UIText::Awake() {
    RefreshKeyed();
    // The parsed values are thrown away; the calls only report misspelt names once, at the start,
    // instead of at each draw.
    TextAlign a;
    if (!UI::ParseHAlign(m_HAlign, false, a))
        Log::Errorf("Error: text {}: unknown m_HAlign \"{}\" (auto, left, center, right)", gameObject().name, m_HAlign);
    if (!UI::ParseVAlign(m_VAlign, a))
        Log::Errorf("Error: text {}: unknown m_VAlign \"{}\" (top, middle, bottom)", gameObject().name, m_VAlign);
}

TextAlign UIText::ResolvedHAlign(bool mirrored) const {
    TextAlign a;
    UI::ParseHAlign(m_HAlign, Text::HasRtl(m_Text), a, mirrored);
    return a;
}

TextAlign UIText::ResolvedVAlign() const {
    TextAlign a;
    UI::ParseVAlign(m_VAlign, a);
    return a;
}

std::vector<std::string> UIText::LayOut(const std::string& text, float width, float fontSize, bool wrap, bool shrink,
                                       float* finalSize) {
    std::vector<std::string> lines;
    // Decided once for the whole text: if it is already shaped, its lines pass through as they
    // are, neither shaped again nor wrapped.
    bool shaped = Text::IsShaped(text);
    for (const std::string& logical : SplitLines(text)) {
        if (shaped) {
            lines.push_back(logical);
        } else if (wrap && width > 0) {
            auto wrapped = Text::ShapeWrapped(logical, width,
                                              [fontSize](const std::string& line) { return Measure::TextWidth(line, fontSize); });
            // A blank line must still take up a row, so an empty result becomes one empty line.
            if (wrapped.empty()) wrapped.emplace_back();
            lines.insert(lines.end(), wrapped.begin(), wrapped.end());
        } else {
            lines.push_back(Text::Shape(logical));
        }
    }
    float size = fontSize;
    // Applies to unwrapped text only and never enlarges. Width is taken to grow in step with size:
    // text 300 wide at size 36 in a width of 200 gets 36 * 200 / 300 = 24.
    if (shrink && !wrap && width > 0) {
        float widest = Measure::TextWidth(Join(lines), fontSize);
        if (widest > width) size = fontSize * width / widest;
    }
    if (finalSize) *finalSize = size;
    return lines;
}

const std::vector<std::string>& UIText::DisplayLines(float width, float* fontSize) {
    RefreshKeyed();
    Cache& c = m_Cache;
    const bool rightToLeft = ui::LayoutRightToLeft();
    // Any setting that LayOut takes has to be compared here and stored below, or a change to it
    // would go on showing the old lines. Colour and alignment do not affect the lines and are left
    // out.
    if (c.text != m_Text || c.width != width || c.fontSize != m_FontSize || c.wrap != m_Wrap || c.shrink != m_ShrinkToFit ||
        c.rightToLeft != rightToLeft) {
        c.text = m_Text;
        c.rightToLeft = rightToLeft;
        c.width = width;
        c.fontSize = m_FontSize;
        c.wrap = m_Wrap;
        c.shrink = m_ShrinkToFit;
        c.lines = LayOut(m_Text, width, m_FontSize, m_Wrap, m_ShrinkToFit, &c.finalSize);
        c.shown = Join(c.lines);
        c.hasRtl = Text::HasRtl(m_Text);
    }
    if (fontSize) *fontSize = c.finalSize;
    return c.lines;
}

void UIText::EmitDraw(DrawList& out, const UIElement& e) {
    RefreshKeyed();
    if (m_Text.empty()) return;
    Color color = Mul(m_Color, e.tint);
    if (color.a <= 0) return;
    float size = m_FontSize;
    // Must come before m_Cache is read below, since this call brings the joined text and its
    // direction up to date. The width is in layout units, so a scale tween or a button press does
    // not wrap the text anew.
    const auto& lines = DisplayLines(e.rect.w, &size);
    DrawItem it = e.Box(DrawItem::Kind::Text, e.rect);
    it.text = m_Cache.shown;
    // True for authored line breaks as well, even when m_Wrap is off.
    it.wrap = lines.size() > 1;
    it.fontSize = size * e.UniformScale();
    // The size once tweens and presses are over: size 36 in a button held at 0.92 is drawn at
    // 33.12, and the ratio of about 1.087 brings this back to 36.
    it.restFontSize = it.fontSize * e.restScaleRatio;
    UI::ParseHAlign(m_HAlign, m_Cache.hasRtl, it.hAlign, e.mirrored);
    it.vAlign = ResolvedVAlign();
    it.color = color;
    it.outline = m_Outline;
    // The outline fades with the element but keeps its own hue when the disabled colour tints the
    // text.
    it.outline.a *= e.tint.a;
    it.bold = m_Bold;
    it.digitStrip = m_DigitStrip;
    out.Add(std::move(it));
}

}  // namespace tv
