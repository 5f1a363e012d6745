#pragma once
// The profile screen ("PlayerInfoUI": name, e-mail, level and picture; renaming, e-mail
// registration for a guest, stock pictures, progress upload) and the avatar builder
// ("PlayerAvatarUI": ten layers of parts on the shared rig, AvatarSystem.h). Both write
// through DbControl and bring one of their own where the scene has none.
#include <string>
#include <string_view>
#include <vector>

#include "backend/DbControl.h"
#include "platform/GameObject.h"

namespace tv {

class ExchangingJsons;
class Image;
class InputField;
class UIText;
class ItemListButton;

// What both screens share: the database they write through and its completion event.
class ProfileScreenBase : public Component {
public:
    PlayerData* m_PlayerData = nullptr;
    DataStorage* m_DataStorage = nullptr;
    Contents* m_Contents = nullptr;
    GameObject* m_WaitingPanel = nullptr;

    void Awake() override;
    void OnDestroy() override;

protected:
    DbControl* Db();
    ExchangingJsons* Jsons();
    // Listens to DbControl.OnInsertedData until the screen goes.
    void ListenForInserts();
    virtual void HandleDataInserted() = 0;
    void Waiting(bool shown);
    // The picture the player shows: the built or chosen one, else the default stock picture.
    SpriteRef PlayerPicture() const;
    // The last write this screen started; its completion message shows only when it worked.
    DbResult<bool> m_Write;

private:
    int m_InsertedHandler = 0;
    DbControl* m_SubscribedTo = nullptr;
};

class PlayerInfoUI : public ProfileScreenBase {
public:
    static inline PlayerInfoUI* m_Current = nullptr;
    static constexpr int kSavedText = 22, kBadEntryText = 23, kTakenText = 24, kUploadedText = 28, kPictureText = 29;
    static constexpr int kProfilePicture = 5;

    GameObject* m_IconPanel = nullptr;
    GameObject* m_IconList = nullptr;  // the stock pictures' buttons go here
    GameObject* m_RenamePanel = nullptr;
    InputField* m_NameInput = nullptr;
    GameObject* ChangeEmailPanel = nullptr;
    std::vector<InputField*> m_SignupInput;  // 0 e-mail, 1 password, any more only filled
    UIText* m_PlayerName = nullptr;
    UIText* m_PlayerEmail = nullptr;
    UIText* m_PlayerLevel = nullptr;
    Image* m_PlayerImage = nullptr;
    GameObject* m_UploadButton = nullptr;

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void UpdateInfo();
    void OnLanguageChanged() override { UpdateInfo(); }
    void HandleDataInserted() override;

    void Btn_ShowRenamePanel();
    void Btn_ShowChangeEmailPanel();
    void Btn_ShowIconPanel();
    void Btn_CloseRenamePanel();
    void Btn_CloseNamePanel();
    void Btn_CloseIconPanel();
    void Btn_ApplyName();
    void Btn_Register();
    void Btn_SelectIcon(int num);
    void Btn_CustomizeAvatar();
    void BtnUploadData();
    void Btn_ShowLoginPanel();
    void BtnBack();

    static bool IsBlank(std::string_view text);

private:
    Sequence Co_ApplyName(std::string name);
    Sequence Co_Register(std::string email, std::string password);
    Sequence Co_IconChosen();
    Sequence Co_Upload();
    void FillIconList();
    void Close();
};

class PlayerAvatarUI : public ProfileScreenBase {
public:
    static inline PlayerAvatarUI* m_Current = nullptr;
    static constexpr int kBuiltText = 12, kSavedText = 22, kSavedOnDeviceText = 72, kSavedPicture = 3;

    GameObject* m_ListPanel = nullptr;
    std::vector<GameObject*> m_Buttons;     // one tab per layer
    std::vector<Image*> m_PreviewLayers;    // the rig's parts, stacked as they are drawn
    UIText* m_LayerTitle = nullptr;
    std::vector<std::string> m_LayerTitles;  // shown over the list of that layer
    SpriteRef m_TabOn, m_TabOff;              // the shown layer's tab, the others
    int m_ShownLayer = 0;

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void HandleDataInserted() override;
    // A part button: layer i shows its part j.
    bool SelectPart(int layer, int part);
    void Btn_ShowLayer(int layer);
    void Btn_SaveImage();
    void BtnBack();

    // The part buttons, by layer.
    const std::vector<std::vector<ItemListButton*>>& PartButtons() const { return m_PartButtons; }

private:
    Sequence Co_ShowSaved(SpriteRef picture);
    Sequence Co_Upload();
    void ShowSavedNotice(int text);
    void DrawPreview();
    void MarkChosen();
    std::vector<std::vector<ItemListButton*>> m_PartButtons;
    std::vector<int> m_PartsAtOpen;  // put back when the builder closes without saving
    bool m_Saved = false;
};

}  // namespace tv
