#pragma once
// One line of text entry. A tap focuses it (a tap elsewhere unfocuses); while focused it
// takes the text typed each frame (Input::inputString), "backspace" removes the last letter
// and "return" submits and unfocuses. It draws its own text (shaped for Persian) or, while
// empty and unfocused, the placeholder; put an Image on the same object for its box.
#include <functional>
#include <string>

#include "platform/render/DrawList.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"

namespace tv {

class InputField : public Selectable, public UIGraphic {
public:
    std::string m_Text;
    std::string m_Placeholder;
    int m_MaxLength = 0;        // letters (code points); 0: no limit
    bool m_Password = false;    // shows • for each letter
    float m_FontSize = 36;
    Color m_Color = Color::FromHex("#2B1D14");
    Color m_PlaceholderColor{0.17f, 0.11f, 0.08f, 0.45f};
    std::string m_HAlign = "auto";
    float m_Padding = 16;       // from the left and right edges
    bool m_RaycastTarget = true;

    std::function<void(const std::string&)> onChange;  // after each edit by the player
    std::function<void(const std::string&)> onSubmit;  // on "return"

    void Reflect(FieldVisitor& v) override;
    void Update() override;
    void OnDisable() override;
    void OnClick() override { Focus(); }
    void EmitDraw(DrawList& out, const UIElement& element) override;
    bool IsRaycastTarget() const override { return m_RaycastTarget; }

    void Focus();
    void Unfocus();
    bool IsFocused() const;
    // Sets the text from code (cut to m_MaxLength; no onChange).
    void SetText(std::string text);
    const std::string& text() const { return m_Text; }
    // What it shows now, in display order (without the caret).
    std::string DisplayText() const;

    // Tells the platform when a text field wants the keyboard (on-screen keyboards, IME).
    static void SetKeyboardListener(std::function<void(bool wanted)> listener);
    static void NotifyKeyboard(bool wanted);
};

namespace UI {
size_t CodePointCount(std::string_view utf8);
// The first `count` code points.
std::string FirstCodePoints(std::string_view utf8, size_t count);
// Without its last code point.
std::string DropLastCodePoint(std::string_view utf8);
}  // namespace UI

}  // namespace tv
