/*
 * Runs the message boxes, from choosing the visible button panel to acting on a press and closing.
 * A press enters at BtnClick, which calls the box's own Dispatch; that looks the identifier up in
 * one shared table with a column per box class, and the box closes only when Dispatch returns
 * true. The back key takes the same path as a "no", for declinable types and only on the newest
 * open box. SetContent just fills in text and icon; ApplyPanels, called from Start, decides
 * whether the picture is hidden, so the icon should be set before then.
 */
#include "ui/UIMessage.h"

#include <algorithm>

#include "core/Log.h"
#include "data/NumberText.h"
#include "platform/ComponentRegistry.h"
#include "platform/Input.h"
#include "platform/Time.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Handlers.h"
#include "ui/Sound.h"
#include "ui/UISystem.h"

namespace tv {

void UIMessageBase::Reflect(FieldVisitor& v) {
    v.Field("m_MessageText", m_MessageText);
    v.Field("m_MessageImage", m_MessageImage);
    v.Field("m_MessageImageFrame", m_MessageImageFrame);
    v.Field("m_MessageType", m_MessageType);
    v.Field("m_ButtonPanels", m_ButtonPanels);
    v.Field("m_DeclinableTypes", m_DeclinableTypes);
}

void UIMessageBase::Start() { ApplyPanels(); }

namespace {
// One press of the back key closes one box, even when the next one finds itself on top in
// the same frame.
int64_t g_BackKeyUsedFrame = -1;

// Walks the stack from the top and lets the first message box decide, skipping other screens. With
// a menu, box 1, box 2 and a screen stacked in that order, only box 2 gets true.
bool NewestOpenBox(const GameObject* box) {
    if (!UISystem::m_Main) return false;
    const auto& stack = UISystem::m_Main->m_UIStack;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if ((*it)->GetComponent<UIMessageBase>()) return *it == box;
    return false;
}
}  // namespace

void UIMessageBase::Update() {
    if (!Input::GetKeyDown("escape") || g_BackKeyUsedFrame == Time::frameCount) return;
    // A newest box that cannot be declined also keeps the key from the boxes below it, since they
    // are not the newest.
    if (!Declinable() || !NewestOpenBox(&gameObject())) return;
    // Marked before Decline, because the callback may open or close boxes and their Update in this
    // frame must find the press used.
    g_BackKeyUsedFrame = Time::frameCount;
    Decline();
}

bool UIMessageBase::Declinable() const {
    return std::find(m_DeclinableTypes.begin(), m_DeclinableTypes.end(), m_MessageType) != m_DeclinableTypes.end();
}

// Checks again because Decline is also registered as a handler and can be reached without going
// through Update.
void UIMessageBase::Decline() {
    if (Declinable()) BtnClick("no");
}

void UIMessageBase::SetContent(const std::string& text, const SpriteRef& icon) {
    if (m_MessageText) m_MessageText->SetText(text);
    if (m_MessageImage) m_MessageImage->SetSprite(icon);
}

// Type 1 switches panel 1 on and the others off; a type outside 0 to PanelCount() - 1 leaves all
// panels as they are. The picture is only ever switched off here.
void UIMessageBase::ApplyPanels() {
    if (m_MessageType >= 0 && m_MessageType < PanelCount())
        for (size_t i = 0; i < m_ButtonPanels.size(); ++i)
            if (m_ButtonPanels[i]) m_ButtonPanels[i]->SetActive(int(i) == m_MessageType);
    if (m_MessageImage && m_MessageImage->m_Sprite.empty()) {
        m_MessageImage->gameObject().SetActive(false);
        if (m_MessageImageFrame) m_MessageImageFrame->SetActive(false);
    }
}

void UIMessageBase::BtnClick(const std::string& btnType) {
    if (Dispatch(btnType)) CloseMessage();
}

void UIMessageBase::CloseMessage() { UISystem::RemoveUI(&gameObject()); }

// Goes straight to CloseMessage, so no button callback runs when the time is up.
void UIMessage_A::AutoCloseMessage(float time) {
    Invoke([this] { CloseMessage(); }, time);
}

// Parts are found by name, and a missing one is skipped. Only the chosen currency's objects are
// switched on, and a negative price shows as 0.
void UIMessage_A::ShowPrice(const std::string& title, const SpriteRef& picture, int price, bool gems) {
    GameObject* root = &gameObject();
    if (UIText* t = UISystem::FindText(root, "main-txt")) {
        t->SetText(title);
        t->gameObject().SetActive(true);
    }
    if (Image* i = UISystem::FindImage(root, "MessageImageUnlockItems")) {
        i->SetSprite(picture);
        i->gameObject().SetActive(!picture.empty());
    }
    if (GameObject* amount = root->Find(gems ? "GemAmountObj" : "CoinAmountObj")) amount->SetActive(true);
    if (UIText* count = UISystem::FindText(root, gems ? "GemCount" : "CoinCount")) {
        count->SetText(NumberText::Number(std::max(0, price)));
        count->gameObject().SetActive(true);
    }
}

namespace {

// Which callback each button identifier runs on each kind of box; nullptr: that box ignores it.
struct ButtonRoute {
    std::string_view id;
    MessageCallback UIMessage_A::*a;
    MessageCallback UIMessage_B::*b;
    MessageCallback UIMessage_C::*c;
};

// Adding an identifier means adding a row. "updategame" works only on UIMessage_B, which in turn
// ignores "yes" and "cancel".
constexpr ButtonRoute kButtonRoutes[] = {
    {"yes", &UIMessage_A::f_Clicked_Yes, nullptr, &UIMessage_C::f_Clicked_Yes},
    {"no", &UIMessage_A::f_Clicked_No, &UIMessage_B::f_Clicked_No, &UIMessage_C::f_Clicked_No},
    {"ok", &UIMessage_A::f_Clicked_OK, &UIMessage_B::f_Clicked_OK, &UIMessage_C::f_Clicked_OK},
    {"cancel", &UIMessage_A::f_Clicked_Cancel, nullptr, &UIMessage_C::f_Clicked_Cancel},
    {"exit", &UIMessage_A::f_Clicked_Exit, &UIMessage_B::f_Clicked_Exit, &UIMessage_C::f_Clicked_Exit},
    {"watchvideo", nullptr, &UIMessage_B::f_Clicked_WatchVideoToUnlock, &UIMessage_C::f_Clicked_WatchVideoToUnlock},
    {"updategame", nullptr, &UIMessage_B::f_Clicked_UpdateGame, nullptr},
};

// The column selects a ButtonRoute field, which in turn selects a callback field of the box.
template <class Box>
bool Route(Box& box, const std::string& id, MessageCallback Box::*ButtonRoute::*column) {
    for (const auto& route : kButtonRoutes) {
        if (route.id != id) continue;
        auto callback = route.*column;
        // No route for this kind of box: false keeps it open.
        if (!callback) return false;
        if (id == "yes") Log::Info("CloseMessaeee");
        // An unset callback still counts as handled, so the box closes without running anything.
        if (box.*callback) (box.*callback)();
        return true;
    }
    return false;
}

}  // namespace

bool UIMessage_A::Dispatch(const std::string& b) { return Route(*this, b, &ButtonRoute::a); }

// The sound comes before the lookup, so it plays even for an identifier this box ignores.
bool UIMessage_B::Dispatch(const std::string& b) {
    SoundGallery::PlaySound("pop1");
    return Route(*this, b, &ButtonRoute::b);
}

bool UIMessage_C::Dispatch(const std::string& b) { return Route(*this, b, &ButtonRoute::c); }

TV_COMPONENT(UIMessage_A);
TV_COMPONENT(UIMessage_B);
TV_COMPONENT(UIMessage_C);
TV_HANDLERS(UIMessageBase, {"BtnClick", &UIMessageBase::BtnClick}, {"CloseMessage", &UIMessageBase::CloseMessage},
            {"Decline", &UIMessageBase::Decline});

}  // namespace tv
