#pragma once
// The squad screen "SquadUI": the character list, the edited slot's stats, prices and
// buttons (SquadUI), the skins and weapons list (AccessorySelectPanel), and the three
// figures on their stands behind the menu (SquadCustomize, a carousel that turns towards the
// slot being edited).
#include <string>
#include <vector>

#include "meta/MetaRules.h"
#include "platform/GameObject.h"

namespace tv {

class Image;
class UIText;
struct Character;
class SquadUI;

class SquadCustomize : public Component {
public:
    static inline SquadCustomize* m_Main = nullptr;
    static constexpr float kFollowRate = 8;

    std::vector<GameObject*> m_CharacterPoints;  // the three stands
    std::vector<Vec3> m_Positions{{0, -40, 0}, {230, -10, 5}, {-230, -10, 5}};  // by distance from the edited slot
    std::vector<Vec3> m_DefaultPositions;
    std::vector<GameObject*> m_Shadows;
    std::vector<GameObject*> m_Characters{nullptr, nullptr, nullptr};
    int m_CharacterSelectNum = 0;
    std::vector<int> m_CharacterNums{0, 2, 3};
    std::vector<int> m_CharSkinNums{0, 0, 0};
    std::vector<int> m_CharWeaponNums{0, 0, 0};
    float m_FigureScale = 1;
    bool m_Carousel = false;  // turns while the squad screen is open

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void CreatePlayer(int slot);
    void CreateTeam();
    void ResetToSavedCharacters();
    // The stands stand on the reading side: authored for right to left, mirrored for left
    // to right (the fighters themselves are not turned).
    void PlaceForDirection();
    // The squad and its skins and weapons as saved.
    void ReadSaved();

private:
    Vec3 ForDirection(Vec3 authored) const;
    void PlaceShadows();
    float m_AuthoredX = 0;
    int m_DirectionHandler = -1;
};

class AccessorySelectPanel : public Component {
public:
    std::string m_StrTitle = "Skin";  // or "Weapon"
    int m_SelectedCharacter = 0;
    SquadUI* m_ParentSquadUI = nullptr;
    std::vector<GameObject*> m_Buttons;
    int m_ButtonCount = 0;
    std::string m_ItemButtonPrefab = "ItemListButton";
    GameObject* m_ItemsPanel = nullptr;

    void Reflect(FieldVisitor& v) override;
    void UpdateButtonList();
    bool SelectItem(int index, int);
    void PurchaseItem(int index);
};

class SquadUI : public Component {
public:
    static inline SquadUI* m_Current = nullptr;

    std::vector<int> m_TempCharacterNums{0, 2, 3};
    int m_TeamPlayerSelectNum = 0;
    bool m_PurchaseMode = false;
    std::vector<GameObject*> m_Buttons;
    int m_ButtonCount = 0;
    GameObject* m_ItemsPanel = nullptr;
    std::string m_PlayerItemButton = "ItemListButton";
    UIText* m_PlayerName = nullptr;
    std::vector<UIText*> m_CharacterAtrTexts;
    UIText* m_LevelUpPrice = nullptr;
    GameObject* m_UpgradeButton = nullptr;
    GameObject* m_PlayerSelectPanel = nullptr;
    Image* m_WeaponImage = nullptr;
    Image* m_SkinImage = nullptr;
    GameObject* m_AccessoryPanelObject = nullptr;
    AccessorySelectPanel* m_AccessoryPanel = nullptr;
    UIText* m_SlotText = nullptr;  // "slot n of 3", when the layout has one

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    bool SelectPlayer(int n, int = 0);
    void BtnPlayerNext();
    void BtnPlayerPrevious();
    void BtnActivate(const std::string& what);
    void BtnUpgradeLevel();
    void BtnAccessories(const std::string& what);
    void CloseAccessories();
    void BtnBack();
    void BtnExit();
    void ShowStore(int tab);
    void UpdatePlayerInfo();
    void UpdateButtonList();

    Character* EditedCharacter() const;

private:
    MetaRules::SquadSlots Slots() const;
    void ApplySlots(const MetaRules::SquadSlots& slots, const std::vector<int>& rebuilt);
    void ChangeSlot(int step);
    void UnlockCharacter(Character& c);
    void UnlockThirdAbility(Character& c);
};

}  // namespace tv
