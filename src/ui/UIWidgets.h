#pragma once
// Small shared UI elements: the tab bar of screens, the animated dialog, the list button of
// list screens, and two helpers for one-off elements.
#include <functional>
#include <string>
#include <vector>

#include "platform/GameObject.h"

namespace tv {

class Image;
class UIText;

// Pages and their tab buttons: SelectTab hides every page and tints every tab button grey,
// then shows the chosen page with its button white. Tab buttons call "SelectTab" with the
// page number as their argument. Starts on m_CurrentTab.
class UITabControl : public Component {
public:
    static constexpr Color kUnselected{0.6f, 0.6f, 0.6f, 1};

    std::vector<GameObject*> m_Tabs;
    std::vector<Image*> m_TabButtons;
    int m_CurrentTab = 0;

    void Reflect(FieldVisitor& v) override;
    void Start() override;
    void SelectTab(int num);
};

// A small dialog whose animator shows it.
class DialogUI : public Component {
public:
    static inline DialogUI* m_Main = nullptr;
    void Start() override;
    void OnDestroy() override;
    // Sets the animator trigger "Show".
    void Show();
};

// A button of a list screen: a click calls f_Clicked(m_ItemNum, m_ItemNum2).
class ItemListButton : public Component {
public:
    int m_ItemNum = 0;
    int m_ItemNum2 = 0;
    UIText* m_FarsiTitles = nullptr;
    std::function<bool(int, int)> f_Clicked;

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void BtnClicked();
};

// Switches its element off on the first frame with a touch or a left mouse press.
class DestroyOnClick : public Component {
public:
    void Update() override;
};

// Hides what its object draws (an Image, a Text or a SpriteRenderer) when it starts.
class InvisibleAtStart : public Component {
public:
    void Start() override;
};

}  // namespace tv
