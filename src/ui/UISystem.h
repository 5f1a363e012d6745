#pragma once
// The screen manager of a scene. Screens and message boxes are templates (assets/templates)
// listed in UIData::m_UIPrefabs; ShowUI makes a copy under the manager's object, names it
// exactly as asked, appends it to the stack (oldest first) and gives its first canvas the
// next draw order. Ordinary screens count up from 1, message boxes from 100 and reward
// pop-ups sit at 150, so a screen opened after a box still draws under it.
//
// All operations are static and act on m_Main, the manager of the running scene (set in
// Awake, cleared when it goes). Without one they log and do nothing.
//
//   auto* box = UISystem::ShowMessage("UIMessage_A", 3, UISystem::Message(17), UISystem::Graphic(15));
//   if (box) box->f_Clicked_Yes = [] { ...; return true; };
#include <string>
#include <string_view>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Handle.h"
#include "ui/UIData.h"

namespace tv {

class Camera;
class Image;
class UIText;
class UIMessage_A;
class UIMessage_B;
class UIMessage_C;

class UISystem : public Component {
public:
    static constexpr int kFirstLayerOrder = 1;
    static constexpr int kFirstMessageLayerOrder = 100;
    static constexpr int kRewardLayerOrder = 150;
    static constexpr float kRewardSeconds = 3;

    static inline UISystem* m_Main = nullptr;

    UIData* m_UIData = nullptr;               // the shared record (UIData::Get())
    UIGraphicContents* m_Graphics = nullptr;  // its icon list
    std::vector<GameObject*> m_UIStack;       // open screens, oldest first
    int m_LayerOrder = kFirstLayerOrder;
    int m_MessageLayerOrder = kFirstMessageLayerOrder;
    Camera* m_UICamera = nullptr;
    std::string m_InitUI;                     // opened on the first frame unless empty
    // The squad's figure stands of this scene (the menu's SquadCustomize adds itself).
    std::vector<Component*> m_SquadSettings;

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The name as listed in m_UIPrefabs (when a template of that name exists), or nullptr.
    static const std::string* FindUIByName(std::string_view uiName);
    // The new screen's root, named uiName; its components start on the next frame, so the
    // caller may still set fields. nullptr (and "UI not found : NAME") for an unknown name.
    static GameObject* ShowUI(std::string_view uiName);
    // The oldest open screen of that name.
    static GameObject* FindOpenUIByName(std::string_view uiName);
    // Closes every open screen of that name.
    static void RemoveUI(std::string_view uiName);
    // Closes that screen if it is open; any other object is left alone.
    static void RemoveUI(GameObject* uiObj);
    // Closes every open screen but the message boxes and reward pop-ups.
    static void RemoveScreens();
    static bool IsOpen(const GameObject* uiObj);

    // Message boxes: msgType picks the button panel; text and icon may be empty. nullptr
    // when the name has no template (no log line).
    static UIMessage_A* ShowMessage(std::string_view msgName, int msgType, const std::string& msgText,
                                    const SpriteRef& msgIcon);
    static UIMessage_B* ShowMessage_B(std::string_view msgName, int msgType, const std::string& msgText,
                                      const SpriteRef& msgIcon);
    static UIMessage_C* ShowMessage_C(std::string_view msgName, int msgType, const std::string& msgText,
                                      const SpriteRef& msgIcon);
    // The notice shown whenever an action needs the network and there is none:
    // "UIMessage_A", type 1, text 0, picture 4, closing itself after autoClose seconds
    // (0: stays until closed).
    static UIMessage_A* ShowNoConnection(float autoClose = 1);

    // Entries of the shared lists (empty for an index outside them).
    static const std::string& Message(int index);
    static SpriteRef Graphic(int index);

    // The first image / text in parent's hierarchy (itself included, inactive ones too) of
    // that object name, in hierarchy order.
    static Image* FindImage(GameObject* parent, std::string_view targetName);
    static UIText* FindText(GameObject* parent, std::string_view targetName);

    // Reward pop-ups: shown over everything for 3 seconds, then closed.
    static void ShowCoinReward(int count);
    static void ShowGemReward(int count);
    static void ShowCoinGemReward(int coincount, int gemcount);
    static void ShowUpgradeReward(const SpriteRef& img, const std::string& title);
    // rewardType "coin", "gem", "upgrade", "turn" or "wheel"; anything else shows nothing.
    static void ShowReward(std::string_view rewardType, int count1, int count2, const std::string& title,
                           const SpriteRef& sprite);

private:
    static UISystem* Main(std::string_view operation);
    GameObject* Open(std::string_view uiName, bool logMissing);
    template <class Box>
    static Box* OpenMessage(std::string_view msgName, int msgType, const std::string& msgText, const SpriteRef& msgIcon);
    // Opens a pop-up, lets fill() set its elements, and closes it after kRewardSeconds.
    template <class Fill>
    static void ShowPopup(std::string_view uiName, Fill fill);
    Sequence Co_ClosePopup(Handle<GameObject> popup);
};

}  // namespace tv
