/*
 * Small components that answer a start, a click or a touch by showing, tinting or hiding objects.
 * Clicks reach the tab control and the list button through the handler names registered at the
 * end, and the list button can also hook itself to a Button that names no handler.
 */
#include "ui/UIWidgets.h"

#include "core/Log.h"
#include "platform/ComponentRegistry.h"
#include "platform/Input.h"
#include "platform/anim/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Handlers.h"

namespace tv {

void UITabControl::Reflect(FieldVisitor& v) {
    v.Field("m_Tabs", m_Tabs);
    v.Field("m_TabButtons", m_TabButtons);
    v.Field("m_CurrentTab", m_CurrentTab);
}

void UITabControl::Start() { SelectTab(m_CurrentTab); }

// Pages and buttons are checked separately, so their lists may differ in length and hold empty
// slots. With three pages and two buttons, SelectTab(2) shows the last page and leaves both
// buttons grey. A number outside both lists, such as -1, hides every page and is still stored.
void UITabControl::SelectTab(int num) {
    for (auto* page : m_Tabs)
        if (page) page->SetActive(false);
    for (auto* button : m_TabButtons)
        if (button) button->m_Color = kUnselected;
    if (num >= 0 && size_t(num) < m_Tabs.size() && m_Tabs[size_t(num)]) m_Tabs[size_t(num)]->SetActive(true);
    if (num >= 0 && size_t(num) < m_TabButtons.size() && m_TabButtons[size_t(num)])
        m_TabButtons[size_t(num)]->m_Color = Color::White();
    m_CurrentTab = num;
}

void DialogUI::Start() { m_Main = this; }

void DialogUI::OnDestroy() {
    // A dialog started later may have taken m_Main, and must keep it.
    if (m_Main == this) m_Main = nullptr;
}

void DialogUI::Show() {
    if (auto* animator = GetComponent<Animator>()) animator->SetTrigger("Show");
}

void ItemListButton::Reflect(FieldVisitor& v) {
    v.Field("m_ItemNum", m_ItemNum);
    v.Field("m_ItemNum2", m_ItemNum2);
    v.Field("m_FarsiTitles", m_FarsiTitles);
}

void ItemListButton::Awake() {
    // A Button on the same object needs no handler name in the template.
    if (auto* button = GetComponent<Button>(); button && button->m_Handler.empty())
        button->onClick = [this] { BtnClicked(); };
}

void ItemListButton::BtnClicked() {
    // The callback's result is ignored. The test is needed because calling an empty std::function
    // throws.
    if (f_Clicked) f_Clicked(m_ItemNum, m_ItemNum2);
}

void DestroyOnClick::Update() {
    // The object is switched off but stays in the scene. A touch already held down counts too.
    if (Input::touchCount() > 0 || Input::GetMouseButtonDown(0)) gameObject().SetActive(false);
}

void InvisibleAtStart::Start() {
    // Only the drawing components are disabled; the object itself stays active.
    if (auto* image = GetComponent<Image>()) image->SetEnabled(false);
    if (auto* text = GetComponent<UIText>()) text->SetEnabled(false);
    if (auto* sprite = GetComponent<SpriteRenderer>()) sprite->SetEnabled(false);
}

TV_COMPONENT(UITabControl);
TV_COMPONENT(DialogUI);
TV_COMPONENT(ItemListButton);
TV_COMPONENT(DestroyOnClick);
TV_COMPONENT(InvisibleAtStart);
TV_HANDLERS(UITabControl, {"SelectTab", &UITabControl::SelectTab});
TV_HANDLERS(ItemListButton, {"BtnClicked", &ItemListButton::BtnClicked});

}  // namespace tv
