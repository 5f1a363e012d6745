#pragma once
// What UI elements show: pictures and texts.
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Canvas.h"

namespace tv {

// A picture (or, without one, a plain rectangle of m_Color) filling the element.
class Image : public Component, public UIGraphic {
public:
    SpriteRef m_Sprite;
    Color m_Color = Color::White();
    FillMethod m_FillMethod = FillMethod::None;  // 0 none, 1 horizontal, 2 vertical, 3 radial
    float m_FillAmount = 1;
    int m_FillOrigin = 0;         // horizontal / vertical: 0 from the left / bottom, 1 from the right / top
    bool m_Grey = false;
    float m_Slice = 0;            // 9-slice border as a fraction of the picture's shorter side
    bool m_PreserveAspect = false;  // fit the picture's shape inside the rectangle, centred
    float m_CornerRadius = 0;     // plain rectangles only
    bool m_Round = false;         // show only the circle (ellipse) inside the rectangle
    bool m_RaycastTarget = true;
    bool m_DirectionIcon = false;  // shows a way (back, next): drawn flipped when the layout mirrors

    void Reflect(FieldVisitor& v) override;
    void EmitDraw(DrawList& out, const UIElement& element) override;
    bool IsRaycastTarget() const override { return m_RaycastTarget; }

    void SetSprite(SpriteRef sprite) { m_Sprite = std::move(sprite); }
    void SetAlpha(float a) { m_Color.a = a; }
};

// Text in its element's rectangle. m_Text is written in logical order (as authored or typed)
// and shaped for display when drawn, unless it already holds presentation forms.
// Alignment by name: m_HAlign "auto" (right for right-to-left text, else left), "left",
// "center", "right"; m_VAlign "top", "middle", "bottom". "left" and "right" name the sides
// of the right-to-left layout and trade places when it mirrors; "auto" follows the text.
class UIText : public Component, public UIGraphic {
public:
    std::string m_Text;
    // A label's text by key in the language files; shown in the current language and
    // taken again when the language changes, unless code has written its own text since.
    std::string m_Key;
    float m_FontSize = 36;
    Color m_Color = Color::FromHex("#2B1D14");
    std::string m_HAlign = "auto";
    std::string m_VAlign = "middle";
    bool m_Wrap = false;
    bool m_ShrinkToFit = false;   // one line: a smaller size instead of overflowing the width
    Color m_Outline = Color::Clear();
    bool m_Bold = false;
    // Changes often (a clock, a countdown): its digits come from one picture of the digits
    // instead of a new picture per value.
    bool m_DigitStrip = false;
    bool m_RaycastTarget = false;

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void OnLanguageChanged() override { RefreshKeyed(); }
    void EmitDraw(DrawList& out, const UIElement& element) override;
    bool IsRaycastTarget() const override { return m_RaycastTarget; }

    void SetText(std::string text) { m_Text = std::move(text); }
    const std::string& text() const { return m_Text; }
    // The lines as drawn at a width (display order), and the font size they get; kept until
    // the text, the width or a setting changes (the next call may change them).
    const std::vector<std::string>& DisplayLines(float width, float* fontSize = nullptr);
    // The same for any text with these settings (uncached).
    static std::vector<std::string> LayOut(const std::string& text, float width, float fontSize, bool wrap, bool shrink,
                                           float* finalSize);
    TextAlign ResolvedHAlign(bool mirrored = false) const;
    TextAlign ResolvedVAlign() const;

private:
    struct Cache {
        std::string text;
        float width = -1, fontSize = -1;
        bool wrap = false, shrink = false;
        bool rightToLeft = true;  // the layout direction it was shaped for
        std::vector<std::string> lines;
        std::string shown;  // the lines joined, as a draw item carries them
        bool hasRtl = false;
        float finalSize = 0;
    } m_Cache;
    int m_KeyGeneration = -1;
    std::string m_KeyedText;
    void RefreshKeyed();
};

namespace UI {
// Alignment names as texts and text fields use them; false for a name it does not know.
// `mirrored`: the element lies in a mirrored layout, so "left" and "right" trade places.
bool ParseHAlign(const std::string& name, bool rtl, TextAlign& out, bool mirrored = false);
bool ParseVAlign(const std::string& name, TextAlign& out);
}  // namespace UI

}  // namespace tv
