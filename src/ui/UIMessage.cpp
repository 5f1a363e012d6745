#include "ui/UIMessage.h"

#include "core/Log.h"
#include "platform/ComponentRegistry.h"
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
}

void UIMessageBase::Start() { ApplyPanels(); }

void UIMessageBase::SetContent(const std::string& text, const SpriteRef& icon) {
    if (m_MessageText) m_MessageText->SetText(text);
    if (m_MessageImage) m_MessageImage->SetSprite(icon);
}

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

void UIMessage_A::AutoCloseMessage(float time) {
    Invoke([this] { CloseMessage(); }, time);
}

bool UIMessage_A::Dispatch(const std::string& b) {
    if (b == "yes") {
        Log::Info("CloseMessaeee");
        Call(f_Clicked_Yes);
    } else if (b == "no") {
        Call(f_Clicked_No);
    } else if (b == "ok") {
        Call(f_Clicked_OK);
    } else if (b == "cancel") {
        Call(f_Clicked_Cancel);
    } else if (b == "exit") {
        Call(f_Clicked_Exit);
    } else {
        return false;
    }
    return true;
}

bool UIMessage_B::Dispatch(const std::string& b) {
    SoundGallery::PlaySound("pop1");
    if (b == "watchvideo") {
        Call(f_Clicked_WatchVideoToUnlock);
    } else if (b == "updategame") {
        Call(f_Clicked_UpdateGame);
    } else if (b == "no") {
        Call(f_Clicked_No);
    } else if (b == "ok") {
        Call(f_Clicked_OK);
    } else if (b == "exit") {
        Call(f_Clicked_Exit);
    } else {
        return false;
    }
    return true;
}

bool UIMessage_C::Dispatch(const std::string& b) {
    if (b == "yes") {
        Log::Info("CloseMessaeee");
        Call(f_Clicked_Yes);
    } else if (b == "no") {
        Call(f_Clicked_No);
    } else if (b == "ok") {
        Call(f_Clicked_OK);
    } else if (b == "cancel") {
        Call(f_Clicked_Cancel);
    } else if (b == "exit") {
        Call(f_Clicked_Exit);
    } else if (b == "watchvideo") {
        Call(f_Clicked_WatchVideoToUnlock);
    } else {
        return false;
    }
    return true;
}

TV_COMPONENT(UIMessage_A);
TV_COMPONENT(UIMessage_B);
TV_COMPONENT(UIMessage_C);
TV_HANDLERS(UIMessageBase, {"BtnClick", &UIMessageBase::BtnClick}, {"CloseMessage", &UIMessageBase::CloseMessage});

}  // namespace tv
