/*
 * Runs what a player's tap does: a squash while the element is held, then a handler call for a
 * button or a flipped state for a toggle. SetPressed only records the press, and Update eases the
 * drawn scale towards it on later frames. Clicks arrive through the virtual OnClick; a button's
 * goes on to Click, which tells one program-wide listener first, then the named handler, then
 * onClick.
 */
#include "platform/ui/Button.h"

#include "core/Log.h"
#include "platform/ComponentRegistry.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Handlers.h"
#include "platform/ui/UIEvents.h"

namespace tv {

TV_COMPONENT(Button);
TV_COMPONENT(Toggle);

namespace {
// A held button reaches its squash in about 60 ms of real time (the UI runs while paused).
constexpr float kSquashSeconds = 0.06f;

std::function<void(Button&)>& ClickListener() {
    static std::function<void(Button&)> listener;
    return listener;
}
}  // namespace

// ---------------------------------------------------------------- Selectable

void Selectable::Reflect(FieldVisitor& v) {
    v.Field("m_Interactable", m_Interactable);
    v.Field("m_DisabledColor", m_DisabledColor);
    v.Field("m_Grey", m_Grey);
    v.Field("m_PressScale", m_PressScale);
}

bool Selectable::IsInteractable() const {
    if (!m_Interactable || !isActiveAndEnabled()) return false;
    // The walk starts at the object itself, and one enabled group that is not interactable settles
    // it: a group nearer the button cannot unlock what a higher one locks.
    for (const GameObject* g = &gameObject(); g; g = g->Parent())
        if (auto* group = g->GetComponent<CanvasGroup>(); group && group->enabled() && !group->m_Interactable) return false;
    return true;
}

void Selectable::SetPressed(bool pressed) { m_Pressed = pressed; }

void Selectable::Update() {
    float target = m_Pressed ? m_PressScale : 1.0f;
    // The speed is the whole travel over the squash time: for a scale of 0.92, 0.08 / 0.06 is
    // about 1.33 per second. The floor of 0.01 keeps the speed above zero when m_PressScale is 1,
    // so a leftover squash can still ease back.
    float rate = std::max(std::fabs(1.0f - m_PressScale), 0.01f) / kSquashSeconds;
    m_Squash = Mathf::MoveTowards(m_Squash, target, rate * Time::unscaledDeltaTime);
}

void Selectable::OnDisable() {
    // Set directly instead of eased, so an element hidden while held returns unpressed and at full
    // size.
    m_Pressed = false;
    m_Squash = 1;
    if (auto* events = scene().FindService<UIEventSystem>()) events->Forget(this);
}

// ---------------------------------------------------------------- Button

void Button::Reflect(FieldVisitor& v) {
    Selectable::Reflect(v);
    v.Field("m_Target", m_Target);
    v.Field("m_Handler", m_Handler);
    v.Field("m_Argument", m_Argument);
    v.Field("m_Sound", m_Sound);
}

void Button::SetClickListener(std::function<void(Button&)> listener) { ClickListener() = std::move(listener); }

Component* Button::HandlerOwner() const {
    if (m_Handler.empty()) return nullptr;
    // A set target is the only object asked; the search through ancestors is for buttons without
    // one, nearest first.
    if (m_Target) return UI::FindHandlerOwner(*m_Target, m_Handler);
    for (const GameObject* g = &gameObject(); g; g = g->Parent())
        if (auto* owner = UI::FindHandlerOwner(*g, m_Handler)) return owner;
    return nullptr;
}

void Button::Click() {
    if (!IsInteractable()) return;
    if (ClickListener()) ClickListener()(*this);
    if (!m_Handler.empty()) {
        if (Component* owner = HandlerOwner()) {
            UI::CallHandler(*owner, m_Handler, m_Argument);
        } else {
            Log::Errorf("Error: button {} has no handler {} on {}", gameObject().name, m_Handler,
                        m_Target ? m_Target->name : "its object or ancestors");
        }
    }
    // Runs even when no handler was named or the named one was not found.
    if (onClick) onClick();
}

// ---------------------------------------------------------------- Toggle

void Toggle::Reflect(FieldVisitor& v) {
    Selectable::Reflect(v);
    v.Field("m_IsOn", m_IsOn);
    v.Field("m_Checkmark", m_Checkmark);
}

void Toggle::Start() {
    if (m_Checkmark) m_Checkmark->SetActive(m_IsOn);
}

void Toggle::SetIsOn(bool on, bool notify) {
    bool changed = on != m_IsOn;
    m_IsOn = on;
    if (m_Checkmark) m_Checkmark->SetActive(on);
    // The state and checkmark are already updated here, so a listener that reads m_IsOn sees the
    // new value. Setting the same value again notifies nobody.
    if (changed && notify && onValueChanged) onValueChanged(on);
}

}  // namespace tv
