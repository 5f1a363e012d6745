#pragma once
// A screen used from the keyboard. Tab and Down go to the next of m_Items, Shift+Tab and Up
// to the one before (wrapping, skipping items that are hidden or locked); Left and Right step
// an item of m_Steppers through onStep (+1 is "more") and move along the others in reading
// order; Return and Space click the item's Button; Escape calls onBack.
//
// Keys count only while the screen is the newest open one, this frame and the one before, so
// the Escape that closes a message box over it does not close the screen as well. The item
// the keyboard rests on shows its child "focus-frame" from the first key on.
#include <functional>
#include <vector>

#include "platform/GameObject.h"

namespace tv {

class KeyboardFocus : public Component {
public:
    static constexpr const char* kFrameName = "focus-frame";

    std::vector<GameObject*> m_Items;
    std::vector<GameObject*> m_Steppers;
    std::function<void(GameObject* item, int step)> onStep;
    std::function<void()> onBack;

    void Reflect(FieldVisitor& v) override;
    void Update() override;

    int Current() const { return m_Current; }
    // Whether a key was used here yet (the frame shows from then on).
    bool FrameShown() const { return m_FrameShown; }
    GameObject* Focused() const;
    // Rests on that item and shows its frame.
    void Focus(int index);

private:
    bool OnTop() const;
    bool Usable(int index) const;
    void Move(int direction);
    void ShowFrame();
    int m_Current = 0;
    bool m_FrameShown = false;
    bool m_WasOnTop = false;
};

}  // namespace tv
