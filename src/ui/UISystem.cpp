/*
 * Opens, orders, finds and closes screens through one stack of root objects kept by the scene's
 * current manager. Screens, message boxes and reward pop-ups all pass through Open, which copies a
 * listed template and tags the copy with a UIStackEntry. That tag takes the object off the stack
 * when something else destroys it, and marks the boxes and pop-ups that RemoveScreens must spare.
 * Draw order comes from two rising counters, one for screens and one for boxes, while pop-ups get
 * a fixed value. Awake must have run before anything can be opened.
 */
#include "ui/UISystem.h"

#include <algorithm>

#include "core/Log.h"
#include "data/NumberText.h"
#include "platform/ComponentRegistry.h"
#include "platform/Require.h"
#include "platform/Scene.h"
#include "platform/Templates.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "ui/UIMessage.h"

namespace tv {
namespace {

// Takes a screen out of the stack when something other than RemoveUI destroys it, so the
// stack never holds an object that is gone.
class UIStackEntry : public Component {
public:
    bool m_Box = false;  // a message box or reward pop-up, which outlives a change of screen
    void OnDestroy() override {
        // Does nothing when RemoveUI has already dropped the pointer, or when the manager went
        // first.
        if (UISystem::m_Main) std::erase(UISystem::m_Main->m_UIStack, &gameObject());
    }
};

// Compares the name of the object holding the component, so an object of the right name without a
// T is passed over and the search goes on.
template <class T>
T* FindNamed(GameObject* parent, std::string_view targetName) {
    if (!parent) return nullptr;
    for (T* t : parent->GetComponentsInChildren<T>(true))
        if (t->gameObject().name == targetName) return t;
    return nullptr;
}

}  // namespace

void UISystem::Reflect(FieldVisitor& v) {
    v.Field("m_UICamera", m_UICamera);
    v.Field("m_InitUI", m_InitUI);
}

void UISystem::Awake() {
    // The newest manager wins. The earlier one keeps its own stack, but the static calls no longer
    // reach it.
    if (m_Main && m_Main != this) Log::Info("A second UISystem takes over the scene's screens");
    m_Main = this;
    m_UIData = &UIData::Get();
    m_Graphics = &m_UIData->m_UIGraphicContents;
    m_UIStack.clear();
    m_LayerOrder = kFirstLayerOrder;
    m_MessageLayerOrder = kFirstMessageLayerOrder;
}

void UISystem::Start() {
    if (!m_InitUI.empty()) ShowUI(m_InitUI);
}

void UISystem::OnDestroy() {
    m_UIStack.clear();
    // Only the current manager clears the pointer. If a second one has taken over, the first may
    // go later without leaving the scene with no manager.
    if (m_Main == this) m_Main = nullptr;
}

// Used by the calls that open something. Those that find or close test m_Main themselves and stay
// quiet without a manager.
UISystem* UISystem::Main(std::string_view operation) {
    if (!m_Main) Log::Infof("{}: the scene has no UISystem", operation);
    return m_Main;
}

// A name must be both listed and loaded as a template. The result points into the list itself, so
// it holds only while that list is unchanged. Without a manager the shared record is searched
// directly.
const std::string* UISystem::FindUIByName(std::string_view uiName) {
    const UIData& data = m_Main && m_Main->m_UIData ? *m_Main->m_UIData : UIData::Get();
    for (const auto& name : data.m_UIPrefabs)
        if (name == uiName) return Templates::Has(name) ? &name : nullptr;
    return nullptr;
}

// Leaves the draw order to the caller, because screens and boxes count separately. Message boxes
// pass false for logMissing, so an unknown box name fails without a log line.
GameObject* UISystem::Open(std::string_view uiName, bool logMissing) {
    const std::string* name = FindUIByName(uiName);
    if (!name) {
        if (logMissing) Log::Errorf("UI not found : {}", uiName);
        return nullptr;
    }
    GameObject* screen = scene().Instantiate(*name, &gameObject());
    if (!screen) return nullptr;
    // The copy is renamed because FindOpenUIByName and RemoveUI compare object names, not template
    // names.
    screen->name = std::string(uiName);
    screen->localPosition = {0, 0, 0};
    // Must be added here: OpenMessage and ShowPopup fetch this component later and use it without
    // a null check.
    screen->AddComponent<UIStackEntry>();
    m_UIStack.push_back(screen);
    return screen;
}

GameObject* UISystem::ShowUI(std::string_view uiName) {
    UISystem* self = Main("ShowUI");
    if (!self) return nullptr;
    GameObject* screen = self->Open(uiName, true);
    if (!screen) return nullptr;
    // The number is taken before the counter moves, so the first screen gets 1 and the second 2.
    // Closing a screen does not give its number back, so a newer screen gets a higher order than
    // the older ones.
    if (auto* canvas = screen->GetComponentInChildren<Canvas>(true)) canvas->m_SortingOrder = self->m_LayerOrder++;
    return screen;
}

GameObject* UISystem::FindOpenUIByName(std::string_view uiName) {
    if (!m_Main) return nullptr;
    for (GameObject* g : m_Main->m_UIStack)
        if (g->name == uiName) return g;
    return nullptr;
}

void UISystem::RemoveUI(std::string_view uiName) {
    if (!m_Main) return;
    auto& stack = m_Main->m_UIStack;
    for (auto it = stack.begin(); it != stack.end();) {
        if ((*it)->name == uiName) {
            // Relies on Destroy not calling OnDestroy before the erase below:
            // UIStackEntry::OnDestroy erases from this same vector, which would invalidate the
            // iterator.
            m_Main->scene().Destroy(*it);
            it = stack.erase(it);
        } else {
            ++it;
        }
    }
}

void UISystem::RemoveUI(GameObject* uiObj) {
    if (!m_Main || !uiObj) return;
    auto& stack = m_Main->m_UIStack;
    // The object is looked up by address before anything else is done with it, so one that is not
    // on the stack is ignored.
    auto it = std::find(stack.begin(), stack.end(), uiObj);
    if (it == stack.end()) return;
    m_Main->scene().Destroy(uiObj);
    stack.erase(it);
}

void UISystem::RemoveScreens() {
    if (!m_Main) return;
    // Collected first, because RemoveUI erases from the stack and would upset a loop running over
    // it. An object without a UIStackEntry counts as an ordinary screen.
    std::vector<GameObject*> screens;
    for (GameObject* g : m_Main->m_UIStack)
        if (auto* entry = g->GetComponent<UIStackEntry>(); !entry || !entry->m_Box) screens.push_back(g);
    for (GameObject* g : screens) RemoveUI(g);
}

bool UISystem::IsOpen(const GameObject* uiObj) {
    return m_Main && std::find(m_Main->m_UIStack.begin(), m_Main->m_UIStack.end(), uiObj) != m_Main->m_UIStack.end();
}

// Shared path of the three ShowMessage calls; Box is the component type expected at the template's
// root. Text, icon and type are set before the box starts, since it chooses its panel from
// m_MessageType at that point. Callbacks are left for the caller to set on the returned box.
template <class Box>
Box* UISystem::OpenMessage(std::string_view msgName, int msgType, const std::string& msgText, const SpriteRef& msgIcon) {
    UISystem* self = Main("ShowMessage");
    if (!self) return nullptr;
    GameObject* root = self->Open(msgName, false);
    if (!root) return nullptr;
    Box* box = root->GetComponent<Box>();
    if (!box) {
        Log::Errorf("Error: {} ({}) has no {} at its root", msgName, Templates::SourceOf(msgName),
                    ComponentRegistry::NameOf(typeid(Box)));
        // The template is already open by now, so a root of the wrong type has to be closed again
        // before reporting failure.
        RemoveUI(root);
        return nullptr;
    }
    root->GetComponent<UIStackEntry>()->m_Box = true;
    box->SetContent(msgText, msgIcon);
    box->m_MessageType = msgType;
    // Boxes take 100, 101 and so on, so a later box covers an earlier one.
    if (auto* canvas = root->GetComponentInChildren<Canvas>(true)) canvas->m_SortingOrder = self->m_MessageLayerOrder++;
    return box;
}

UIMessage_A* UISystem::ShowMessage(std::string_view msgName, int msgType, const std::string& msgText,
                                   const SpriteRef& msgIcon) {
    return OpenMessage<UIMessage_A>(msgName, msgType, msgText, msgIcon);
}
UIMessage_B* UISystem::ShowMessage_B(std::string_view msgName, int msgType, const std::string& msgText,
                                     const SpriteRef& msgIcon) {
    return OpenMessage<UIMessage_B>(msgName, msgType, msgText, msgIcon);
}
UIMessage_C* UISystem::ShowMessage_C(std::string_view msgName, int msgType, const std::string& msgText,
                                     const SpriteRef& msgIcon) {
    return OpenMessage<UIMessage_C>(msgName, msgType, msgText, msgIcon);
}

UIMessage_A* UISystem::ShowNoConnection(float autoClose) {
    auto* box = ShowMessage("UIMessage_A", 1, Message(0), Graphic(4));
    // Zero or a negative time starts no timer.
    if (box && autoClose > 0) box->AutoCloseMessage(autoClose);
    return box;
}

// Works before a manager exists by falling back to the shared record. The text is returned by
// reference, so copy it if it must outlive a change to the list.
const std::string& UISystem::Message(int index) {
    const UIData& data = m_Main && m_Main->m_UIData ? *m_Main->m_UIData : UIData::Get();
    return data.m_UITextContentsContents.Get(index);
}

SpriteRef UISystem::Graphic(int index) {
    const UIData& data = m_Main && m_Main->m_UIData ? *m_Main->m_UIData : UIData::Get();
    return data.m_UIGraphicContents.Get(index);
}

Image* UISystem::FindImage(GameObject* parent, std::string_view targetName) { return FindNamed<Image>(parent, targetName); }
UIText* UISystem::FindText(GameObject* parent, std::string_view targetName) { return FindNamed<UIText>(parent, targetName); }

// The handle is taken by value so that the sequence keeps its own copy across the wait, long after
// ShowPopup has returned.
Sequence UISystem::Co_ClosePopup(Handle<GameObject> popup) {
    co_await WaitSeconds(kRewardSeconds);
    // Closed early, its memory may now hold another screen: only the pop-up itself goes.
    if (GameObject* still = scene().Resolve(popup)) RemoveUI(still);
}

// ShowUI first gives the pop-up the next screen number, which is then overwritten. With
// m_LayerOrder at 4 the pop-up ends at 150 and the next screen gets 5.
template <class Fill>
void UISystem::ShowPopup(std::string_view uiName, Fill fill) {
    GameObject* popup = ShowUI(uiName);
    if (!popup) return;
    popup->GetComponent<UIStackEntry>()->m_Box = true;
    // Runs before this function returns, which is why the callers' lambdas may capture their
    // arguments by reference.
    fill(popup);
    if (auto* canvas = popup->GetComponentInChildren<Canvas>(true)) canvas->m_SortingOrder = kRewardLayerOrder;
    // Started on the manager, not on the pop-up, so the wait does not belong to the object it is
    // going to close. m_Main is set here because ShowUI succeeded.
    m_Main->StartSequence(m_Main->Co_ClosePopup(popup));
}

namespace {
// An element that is not found is skipped, so the rest of the pop-up is still filled.
void SetText(GameObject* root, std::string_view name, const std::string& text) {
    if (auto* t = Require<UIText>(root, name)) t->SetText(text);
}
void SetImage(GameObject* root, std::string_view name, const SpriteRef& sprite) {
    if (auto* i = Require<Image>(root, name)) i->SetSprite(sprite);
}
}  // namespace

void UISystem::ShowCoinReward(int count) {
    ShowPopup("CoinRewardUI", [&](GameObject* p) { SetText(p, "text-amount", NumberText::Number(count)); });
}

void UISystem::ShowGemReward(int count) {
    ShowPopup("GemRewardUI", [&](GameObject* p) { SetText(p, "text-amount", NumberText::Number(count)); });
}

void UISystem::ShowCoinGemReward(int coincount, int gemcount) {
    ShowPopup("CoinGemRewardUI", [&](GameObject* p) {
        SetText(p, "coin-text-amount", NumberText::Number(coincount));
        SetText(p, "gem-text-amount", NumberText::Number(gemcount));
    });
}

void UISystem::ShowUpgradeReward(const SpriteRef& img, const std::string& title) {
    ShowPopup("UpgradeRewardUI", [&](GameObject* p) {
        SetText(p, "text-title", title);
        SetImage(p, "img-icon", img);
    });
}

// Title and sprite matter to "upgrade" alone; the other kinds show count1.
void UISystem::ShowReward(std::string_view rewardType, int count1, int /*count2*/, const std::string& title,
                          const SpriteRef& sprite) {
    if (rewardType == "coin") {
        ShowCoinReward(count1);
    } else if (rewardType == "gem") {
        ShowGemReward(count1);
    } else if (rewardType == "upgrade") {
        ShowUpgradeReward(sprite, title);
    } else if (rewardType == "turn") {
        ShowPopup("TurnRewardUI", [&](GameObject* p) { SetText(p, "text-amount", NumberText::Number(count1)); });
    } else if (rewardType == "wheel") {
        ShowPopup("WheelRewardMsg", [&](GameObject* p) { SetText(p, "text-amount", NumberText::Number(count1)); });
    }
}

TV_COMPONENT(UISystem);

}  // namespace tv
