#pragma once
// The three message boxes. Each is the component at the root of its template; its buttons
// call the handler "BtnClick" with their identifier ("yes", "no", "ok", "cancel", "exit",
// "watchvideo", "updategame") as the argument. A known identifier runs the matching callback
// (if set) and then closes the box; "none" and anything else leave it open. m_MessageType
// picks the one button panel shown when the box starts; a type outside the box's panel range
// keeps the panels as the template has them.
#include <functional>
#include <string>
#include <vector>

#include "platform/GameObject.h"

namespace tv {

class Image;
class UIText;

enum class MessageButtons { none = 0, exit = 1, ok = 2, yes = 3, no = 4, cancel = 5 };
enum class MessageButtons_C { none = 0, exit = 1, ok = 2, yes = 3, no = 4, cancel = 5 };
enum class MessageButtons_B { none = 0, exit = 1, watchvideo = 2, no = 4 };

using MessageCallback = std::function<bool()>;  // the result is ignored

class UIMessageBase : public Component {
public:
    UIText* m_MessageText = nullptr;
    Image* m_MessageImage = nullptr;
    GameObject* m_MessageImageFrame = nullptr;  // hidden with the icon when there is no picture
    int m_MessageType = 0;
    std::vector<GameObject*> m_ButtonPanels;
    // Types (panels) that ask the player to choose, each with a "no" button: a tap on the dim
    // or the back key answers "no", so a player who opened one is never made to say yes.
    std::vector<int> m_DeclinableTypes;

    void Reflect(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    // Text (display-ready or logical) and icon; either may be empty.
    void SetContent(const std::string& text, const SpriteRef& icon);
    void BtnClick(const std::string& btnType);
    void CloseMessage();
    // The dim's handler and the back key: "no" when this type may be declined.
    void Decline();
    bool Declinable() const;

    virtual int PanelCount() const = 0;
    // Shows exactly panel m_MessageType when it is in range, then hides an empty icon.
    void ApplyPanels();

protected:
    // Runs the identifier's callback; false when this box does not know the identifier.
    virtual bool Dispatch(const std::string& btnType) = 0;
};

class UIMessage_A : public UIMessageBase {
public:
    MessageCallback f_Clicked_Yes, f_Clicked_No, f_Clicked_OK, f_Clicked_Cancel, f_Clicked_Exit;

    int PanelCount() const override { return 6; }
    // Closes the box after `time` seconds of game time.
    void AutoCloseMessage(float time);
    // Fills the price panel (type 5): the item's title and picture and its price in coins or
    // gems, all made visible.
    void ShowPrice(const std::string& title, const SpriteRef& picture, int price, bool gems);

protected:
    bool Dispatch(const std::string& btnType) override;
};

class UIMessage_B : public UIMessageBase {
public:
    MessageCallback f_Clicked_WatchVideoToUnlock, f_Clicked_UpdateGame, f_Clicked_Exit, f_Clicked_No, f_Clicked_OK;

    int PanelCount() const override { return 7; }

protected:
    bool Dispatch(const std::string& btnType) override;
};

class UIMessage_C : public UIMessageBase {
public:
    MessageCallback f_Clicked_Yes, f_Clicked_No, f_Clicked_OK, f_Clicked_Cancel, f_Clicked_Exit,
        f_Clicked_WatchVideoToUnlock;

    int PanelCount() const override { return 4; }

protected:
    bool Dispatch(const std::string& btnType) override;
};

}  // namespace tv
