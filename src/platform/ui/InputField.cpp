/*
 * Edits and draws one line of UTF-8 text, with focus held by the scene's UIEventSystem and not by
 * the field itself. While focused, Update applies typed text, then backspace, then return, and
 * reports changes through the callbacks. Lengths and deletions go by code points, so a multi-byte
 * letter is never split in valid UTF-8. EmitDraw rebuilds the visible string from the stored text
 * on each call, adding the caret and dropping leading letters that don't fit.
 */
#include "platform/ui/InputField.h"

#include <cmath>

#include "platform/ComponentRegistry.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/text/Shaper.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/UIEvents.h"

namespace tv {

TV_COMPONENT(InputField);

namespace {
constexpr const char* kBullet = "\xE2\x80\xA2";  // •
constexpr float kCaretBlink = 0.5f;             // seconds on, then off

// UTF-8 bytes of the form 10xxxxxx continue a letter. The bullet's E2 80 A2 holds one lead byte
// and two of these, so it counts as one code point.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

std::function<void(bool)>& KeyboardListener() {
    static std::function<void(bool)> listener;
    return listener;
}

// Typed text without control characters (the keys arrive separately).
std::string Printable(const std::string& typed) {
    // The cast to unsigned matters: where char is signed, bytes of non-ASCII letters are negative
    // and would fail the 0x20 test.
    std::string out;
    for (char ch : typed)
        if (static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7F) out += ch;
    return out;
}
}  // namespace

namespace UI {
size_t CodePointCount(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s)
        if (!IsContinuation(c)) ++n;
    return n;
}

// Stops at the lead byte of the letter after the last wanted one, so the last letter keeps all its
// bytes. With a two-byte letter followed by "a" and a count of 1, it stops at i = 2.
std::string FirstCodePoints(std::string_view s, size_t count) {
    size_t seen = 0, i = 0;
    for (; i < s.size(); ++i) {
        if (!IsContinuation(static_cast<unsigned char>(s[i]))) {
            if (seen == count) break;
            ++seen;
        }
    }
    return std::string(s.substr(0, i));
}

std::string DropLastCodePoint(std::string_view s) {
    if (s.empty()) return {};
    // Steps back from the last byte over continuation bytes to the lead byte, then cuts there; a
    // three-byte letter goes as a whole.
    size_t i = s.size() - 1;
    while (i > 0 && IsContinuation(static_cast<unsigned char>(s[i]))) --i;
    return std::string(s.substr(0, i));
}
}  // namespace UI

void InputField::Reflect(FieldVisitor& v) {
    Selectable::Reflect(v);
    v.Field("m_Text", m_Text);
    v.Field("m_Placeholder", m_Placeholder);
    v.Field("m_MaxLength", m_MaxLength);
    v.Field("m_Password", m_Password);
    v.Field("m_FontSize", m_FontSize);
    v.Field("m_Color", m_Color);
    v.Field("m_PlaceholderColor", m_PlaceholderColor);
    v.Field("m_HAlign", m_HAlign);
    v.Field("m_Padding", m_Padding);
    v.Field("m_RaycastTarget", m_RaycastTarget);
}

void InputField::SetKeyboardListener(std::function<void(bool)> listener) { KeyboardListener() = std::move(listener); }
// Does nothing until a listener is set. There is one listener for all fields, and setting another
// replaces it.
void InputField::NotifyKeyboard(bool wanted) {
    if (KeyboardListener()) KeyboardListener()(wanted);
}

bool InputField::IsFocused() const {
    auto* events = scene().FindService<UIEventSystem>();
    return events && events->Focused() == this;
}

void InputField::Focus() {
    if (!IsInteractable()) return;
    scene().Service<UIEventSystem>().Focus(this);
}

// Clears the focus only when this field holds it, so disabling one field can't take the keyboard
// from another.
void InputField::Unfocus() {
    if (auto* events = scene().FindService<UIEventSystem>(); events && events->Focused() == this) events->Focus(nullptr);
}

void InputField::OnDisable() {
    Unfocus();
    Selectable::OnDisable();
}

void InputField::SetText(std::string text) {
    // A zero or negative m_MaxLength means no limit, and the text is then moved in without
    // counting.
    m_Text = m_MaxLength > 0 ? UI::FirstCodePoints(text, size_t(m_MaxLength)) : std::move(text);
}

void InputField::Update() {
    Selectable::Update();
    if (!IsFocused()) return;
    // A field that stops being interactable while focused gives up the focus before this frame's
    // keys are read.
    if (!IsInteractable()) {
        Unfocus();
        return;
    }
    std::string before = m_Text;
    std::string typed = Printable(Input::inputString());
    if (!typed.empty()) {
        if (m_MaxLength > 0) {
            // The comparison guards the unsigned subtraction: text assigned directly to m_Text may
            // already exceed the limit, and room is then 0. With a limit of 10, 8 letters present
            // and 5 typed, the first 2 are kept.
            size_t room = size_t(m_MaxLength) > UI::CodePointCount(m_Text) ? size_t(m_MaxLength) - UI::CodePointCount(m_Text) : 0;
            typed = UI::FirstCodePoints(typed, room);
        }
        m_Text += typed;
    }
    if (Input::GetKeyDown("backspace")) m_Text = UI::DropLastCodePoint(m_Text);
    // Compares the frame's end result with its start, so a letter typed and erased in the same
    // frame raises no onChange.
    if (m_Text != before && onChange) onChange(m_Text);
    if (Input::GetKeyDown("return")) {
        // Focus is released before onSubmit runs, so a callback that calls Focus() to keep typing
        // isn't undone afterwards.
        Unfocus();
        if (onSubmit) onSubmit(m_Text);
    }
}

std::string InputField::DisplayText() const {
    if (m_Text.empty()) return IsFocused() ? std::string() : Text::Shape(m_Placeholder);
    if (m_Password) {
        std::string dots;
        for (size_t i = UI::CodePointCount(m_Text); i > 0; --i) dots += kBullet;
        return dots;
    }
    // Text that is already in shaped form is passed through, so it isn't shaped a second time.
    return Text::IsShaped(m_Text) ? m_Text : Text::Shape(m_Text);
}

void InputField::EmitDraw(DrawList& out, const UIElement& e) {
    bool focused = IsFocused();
    bool placeholder = m_Text.empty() && !focused;
    // Password dots are laid out left to right whatever the hidden text is, which puts the caret
    // on their right.
    bool rtl = Text::HasRtl(placeholder ? m_Placeholder : m_Text) && !m_Password;
    // The caret sits where the next letter goes: the left end of right-to-left text.
    bool caret = focused && std::fmod(Time::unscaledTime, 2 * kCaretBlink) < kCaretBlink;
    auto withCaret = [&](std::string s) { return caret ? (rtl ? "|" + s : s + "|") : s; };
    Rect box{e.rect.x + m_Padding, e.rect.y, std::max(0.0f, e.rect.w - 2 * m_Padding), e.rect.h};
    std::string shown = withCaret(DisplayText());
    // Too long for the box: show the end, where the typing happens.
    if (!placeholder && Measure::TextWidth(shown, m_FontSize) > box.w) {
        // Trims a copy from its logical start, one code point per pass, leaving m_Text whole. The
        // rest is shaped anew each time, because joined letters change form with their neighbours.
        // The loop ends when the text fits or nothing is left of it.
        std::string logical = m_Text;
        while (!logical.empty() && Measure::TextWidth(shown, m_FontSize) > box.w) {
            logical.erase(0, UI::FirstCodePoints(logical, 1).size());
            std::string part;
            if (m_Password)
                for (size_t i = UI::CodePointCount(logical); i > 0; --i) part += kBullet;
            else
                part = Text::IsShaped(logical) ? logical : Text::Shape(logical);
            shown = withCaret(part);
        }
    }
    // Also reached by an empty focused field during the hidden half of the caret's blink.
    if (shown.empty()) return;
    TextAlign h;
    UI::ParseHAlign(m_HAlign, rtl, h, e.mirrored);
    Color color = placeholder ? m_PlaceholderColor : m_Color;
    color = {color.r * e.tint.r, color.g * e.tint.g, color.b * e.tint.b, color.a * e.tint.a};
    DrawItem it = e.Box(DrawItem::Kind::Text, box);
    it.text = shown;
    // The fitting above used unscaled font size and box width; the element's scale enters here.
    it.fontSize = m_FontSize * e.UniformScale();
    it.hAlign = h;
    it.vAlign = TextAlign::Center;
    it.color = color;
    out.Add(std::move(it));
}

}  // namespace tv
