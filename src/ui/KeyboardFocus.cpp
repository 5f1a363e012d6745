/*
 * Moves a keyboard focus through a list of items and turns key presses into clicks, steps and a
 * back call. Update first decides whether this screen may listen, then handles one action per
 * frame: Escape wins over Tab, which wins over the arrows, and Return or Space come last. Each
 * move ends in Focus, which sets the index and redraws the frames, while Usable decides which
 * items can be landed on.
 */
#include "ui/KeyboardFocus.h"

#include <algorithm>

#include "platform/ComponentRegistry.h"
#include "platform/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutDirection.h"
#include "ui/UISystem.h"

namespace tv {

TV_COMPONENT(KeyboardFocus);

void KeyboardFocus::Reflect(FieldVisitor& v) {
    v.Field("m_Items", m_Items);
    v.Field("m_Steppers", m_Steppers);
}

GameObject* KeyboardFocus::Focused() const {
    return m_Current >= 0 && size_t(m_Current) < m_Items.size() ? m_Items[size_t(m_Current)] : nullptr;
}

bool KeyboardFocus::OnTop() const {
    if (!UISystem::m_Main || UISystem::m_Main->m_UIStack.empty()) return false;
    return UISystem::m_Main->m_UIStack.back() == &gameObject();
}

// The index must lie within m_Items, as it is not checked here. An item without a Button counts as
// usable while it is active.
bool KeyboardFocus::Usable(int index) const {
    GameObject* item = m_Items[size_t(index)];
    if (!item || !item->activeInHierarchy()) return false;
    auto* button = item->GetComponent<Button>();
    return !button || button->IsInteractable();
}

void KeyboardFocus::Focus(int index) {
    if (index < 0 || size_t(index) >= m_Items.size()) return;
    m_Current = index;
    m_FrameShown = true;
    ShowFrame();
}

void KeyboardFocus::ShowFrame() {
    for (size_t i = 0; i < m_Items.size(); ++i)
        if (m_Items[i])
            if (GameObject* frame = m_Items[i]->Find(kFrameName)) frame->SetActive(m_FrameShown && int(i) == m_Current);
}

void KeyboardFocus::Move(int direction) {
    int n = int(m_Items.size());
    for (int k = 1; k <= n; ++k) {
        // The double modulo keeps the index positive: with 4 items, from 0 and direction -1, (-1 %
        // 4 + 4) % 4 gives 3. At k = n the search is back at the current item, so a lone usable
        // item is focused again.
        int next = ((m_Current + direction * k) % n + n) % n;
        if (Usable(next)) {
            Focus(next);
            return;
        }
    }
}

void KeyboardFocus::Update() {
    bool onTop = OnTop();
    bool listen = onTop && m_WasOnTop;
    // Stored before the early return, so the frame on which the screen comes to the top is
    // remembered although its keys are ignored.
    m_WasOnTop = onTop;
    if (!listen || m_Items.empty()) return;

    if (Input::GetKeyDown("escape")) {
        if (onBack) onBack();
        return;
    }
    bool shift = Input::GetKey("left shift") || Input::GetKey("right shift");
    bool first = !m_FrameShown;  // the first key only shows where the keyboard is
    auto navigate = [&](int direction) {
        // If the resting item is hidden or locked, the first key moves on at once instead of
        // framing something unusable.
        if (first && Usable(m_Current)) Focus(m_Current);
        else Move(direction);
    };
    if (Input::GetKeyDown("tab")) navigate(shift ? -1 : 1);
    else if (Input::GetKeyDown("down")) navigate(1);
    else if (Input::GetKeyDown("up")) navigate(-1);
    else if (Input::GetKeyDown("left") || Input::GetKeyDown("right")) {
        bool right = Input::GetKeyDown("right");
        GameObject* item = Focused();
        bool stepper = std::find(m_Steppers.begin(), m_Steppers.end(), item) != m_Steppers.end();
        bool rtl = ui::LayoutRightToLeft();
        if (stepper && !first) {
            // "More" lies the way the bar fills: to the left in a right-to-left layout.
            if (onStep) onStep(item, (right != rtl) ? 1 : -1);
            Focus(m_Current);
        } else {
            // Left in a right-to-left layout gives right = false and rtl = true, so the direction
            // is +1, the next item in reading order.
            navigate((right != rtl) ? 1 : -1);
        }
    } else if (Input::GetKeyDown("return") || Input::GetKeyDown("space")) {
        GameObject* item = Focused();
        auto* button = item ? item->GetComponent<Button>() : nullptr;
        if (button && Usable(m_Current)) button->Click();
    }
}

}  // namespace tv
