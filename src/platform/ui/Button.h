#pragma once
// Things the player taps: buttons, toggles (and text fields, InputField.h). The scene's UI
// input (UIEvents.h) presses and clicks them; code may also call Click().
#include <functional>
#include <string>

#include "platform/GameObject.h"

namespace tv {

class Selectable : public Component {
public:
    bool m_Interactable = true;
    Color m_DisabledColor{0.6f, 0.6f, 0.6f, 1};  // tints the element and its children when locked
    bool m_Grey = false;                         // locked look in shades of grey as well
    float m_PressScale = 1;                      // squash while held

    void Reflect(FieldVisitor& v) override;
    void Update() override;
    void OnDisable() override;

    // Interactable, enabled and not locked by a CanvasGroup above.
    bool IsInteractable() const;
    bool IsPressed() const { return m_Pressed; }
    // The scale its element draws with now (eases towards m_PressScale while held).
    float DrawScale() const { return m_Squash; }

    // Called by the UI input.
    void SetPressed(bool pressed);
    virtual void OnClick() {}

private:
    bool m_Pressed = false;
    float m_Squash = 1;
};

class Button : public Selectable {
public:
    Button() { m_PressScale = 0.92f; }

    GameObject* m_Target = nullptr;  // whose handler runs; none: the button's object, then its ancestors
    std::string m_Handler;           // "BtnPlay" (see Handlers.h)
    std::string m_Argument;          // passed to handlers that take one
    std::string m_Sound;             // for the click listener (the game plays it)

    std::function<void()> onClick;   // for code; runs after the named handler

    void Reflect(FieldVisitor& v) override;
    // A tap: the named handler and onClick, when interactable. An unknown handler is logged.
    void Click();
    void OnClick() override { Click(); }

    // The component whose handler this button calls, or nullptr.
    Component* HandlerOwner() const;
    // Hears every click of every button (the game's click sounds).
    static void SetClickListener(std::function<void(Button&)> listener);
};

class Toggle : public Selectable {
public:
    Toggle() { m_PressScale = 0.92f; }

    bool m_IsOn = false;
    GameObject* m_Checkmark = nullptr;  // shown while on

    std::function<void(bool)> onValueChanged;

    void Reflect(FieldVisitor& v) override;
    void Start() override;
    void OnClick() override { SetIsOn(!m_IsOn); }
    void SetIsOn(bool on, bool notify = true);
};

}  // namespace tv
