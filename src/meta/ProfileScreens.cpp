/*
 * Runs the player's profile screen and the avatar builder, two screens that replace each other and
 * share a base for records, database access and the waiting panel. Button handlers check the
 * connection and the input, then start a sequence that shows the waiting panel and awaits the
 * database. Name, e-mail and avatar writes leave their outcome in m_Write, and the database's
 * insert event then leads to HandleDataInserted unless that write failed. Choosing a picture
 * changes the shared player data and saves it before any confirmation box opens. Box callbacks
 * reach a screen through its static m_Current, since the box may outlive it.
 */
#include "meta/ProfileScreens.h"

#include "backend/AccountScreens.h"
#include "backend/ExchangingJsons.h"
#include "core/Log.h"
#include "data/Catalogue.h"
#include "data/DataStorage.h"
#include "data/GameRecords.h"
#include "data/NumberText.h"
#include "data/PlayerData.h"
#include "meta/AvatarSystem.h"
#include "meta/Levels.h"
#include "meta/MainMenu.h"
#include "platform/ComponentRegistry.h"
#include "platform/Scene.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Handlers.h"
#include "platform/ui/InputField.h"
#include "ui/Sound.h"
#include "ui/UIData.h"
#include "ui/UIMessage.h"
#include "ui/UISystem.h"
#include "ui/UIWidgets.h"

namespace tv {

TV_COMPONENT(PlayerInfoUI);
TV_COMPONENT(PlayerAvatarUI);
TV_HANDLERS(PlayerInfoUI, {"Btn_ShowRenamePanel", &PlayerInfoUI::Btn_ShowRenamePanel},
            {"Btn_ShowChangeEmailPanel", &PlayerInfoUI::Btn_ShowChangeEmailPanel},
            {"Btn_ShowIconPanel", &PlayerInfoUI::Btn_ShowIconPanel},
            {"Btn_CloseRenamePanel", &PlayerInfoUI::Btn_CloseRenamePanel},
            {"Btn_CloseNamePanel", &PlayerInfoUI::Btn_CloseNamePanel},
            {"Btn_CloseIconPanel", &PlayerInfoUI::Btn_CloseIconPanel}, {"Btn_ApplyName", &PlayerInfoUI::Btn_ApplyName},
            {"Btn_Register", &PlayerInfoUI::Btn_Register}, {"Btn_SelectIcon", &PlayerInfoUI::Btn_SelectIcon},
            {"Btn_CustomizeAvatar", &PlayerInfoUI::Btn_CustomizeAvatar}, {"BtnUploadData", &PlayerInfoUI::BtnUploadData},
            {"Btn_ShowLoginPanel", &PlayerInfoUI::Btn_ShowLoginPanel}, {"BtnBack", &PlayerInfoUI::BtnBack});
TV_HANDLERS(PlayerAvatarUI, {"Btn_ShowLayer", &PlayerAvatarUI::Btn_ShowLayer},
            {"Btn_SaveImage", &PlayerAvatarUI::Btn_SaveImage}, {"BtnBack", &PlayerAvatarUI::BtnBack});

namespace {

constexpr float kWriteDelay = 1;      // the waiting panel shows before a write starts
constexpr float kMessageDelay = 0.1f;
constexpr float kPartTitleSize = 24;
const Color kChosenTint = Color::FromHex("#FFD36B");

void SetActive(GameObject* g, bool on) {
    if (g) g->SetActive(on);
}

void RedrawXPBar() {
    if (XPBar::m_Current) XPBar::m_Current->UpdateInfo();
}

// Back to the profile from the builder (the builder replaced it), else to the hub.
void ShowProfileAgain() {
    if (!UISystem::FindOpenUIByName("PlayerInfoUI")) UISystem::ShowUI("PlayerInfoUI");
}

}  // namespace

// ---------------------------------------------------------------- shared

void ProfileScreenBase::Awake() {
    // These point into the current records and are not owned here. Without records they stay null,
    // which is why the methods below test them before use.
    if (auto* records = GameRecords::Current()) {
        m_PlayerData = &records->m_PlayerData;
        m_DataStorage = &records->m_DataStorage;
        m_Contents = &records->m_Contents;
    }
    // Called for its side effect: the database components exist before Start subscribes to them.
    Db();
}

// Returns what m_Current holds after the attempt, not the component just added, so callers still
// test the result for null.
DbControl* ProfileScreenBase::Db() {
    // A scene without a player database lends the screen one of its own (again when the
    // screen that lent the last one has gone).
    if (!ExchangingJsons::m_Current) gameObject().AddComponent<ExchangingJsons>();
    if (!DbControl::m_Current) {
        auto* db = gameObject().AddComponent<DbControl>();
        // Only a lent DbControl gets its notice text here; one that the scene already had keeps
        // its own.
        db->str_MessageUI = {UISystem::Message(0)};
    }
    return DbControl::m_Current;
}

ExchangingJsons* ProfileScreenBase::Jsons() {
    // Db() creates the missing ExchangingJsons as well, so it has to run before m_Current is read.
    Db();
    return ExchangingJsons::m_Current;
}

void ProfileScreenBase::OnDestroy() {
    // The stored pointer is compared with the current database before it is used, because the one
    // subscribed to may have gone with the screen that lent it. The handler captures this, so
    // leaving it on a live database would call into a destroyed screen.
    if (m_SubscribedTo && m_SubscribedTo == DbControl::m_Current) m_SubscribedTo->OnInsertedData.Remove(m_InsertedHandler);
    m_SubscribedTo = nullptr;
}

void ProfileScreenBase::ListenForInserts() {
    if (auto* db = Db()) {
        m_SubscribedTo = db;
        m_InsertedHandler = db->OnInsertedData.Add([this] {
            // The event comes after a failed write too: the database notice has said so.
            if (m_Write.failed) return;
            HandleDataInserted();
        });
    }
}

void ProfileScreenBase::Waiting(bool shown) { SetActive(m_WaitingPanel, shown); }

// Falls back in steps: the player's own picture, then stock picture 0, then an empty sprite when
// there are no contents or no stock pictures.
SpriteRef ProfileScreenBase::PlayerPicture() const {
    if (m_PlayerData && !m_PlayerData->m_PlayerAvatarSprite.empty()) return m_PlayerData->m_PlayerAvatarSprite;
    if (m_Contents && !m_Contents->m_PlayerAvatars.empty()) return m_Contents->m_PlayerAvatars[0];
    return {};
}

// ---------------------------------------------------------------- PlayerInfoUI

void PlayerInfoUI::Reflect(FieldVisitor& v) {
    v.Field("m_IconPanel", m_IconPanel);
    v.Field("m_IconList", m_IconList);
    v.Field("m_RenamePanel", m_RenamePanel);
    v.Field("m_NameInput", m_NameInput);
    v.Field("ChangeEmailPanel", ChangeEmailPanel);
    v.Field("m_SignupInput", m_SignupInput);
    v.Field("m_WaitingPanel", m_WaitingPanel);
    v.Field("m_PlayerName", m_PlayerName);
    v.Field("m_PlayerEmail", m_PlayerEmail);
    v.Field("m_PlayerLevel", m_PlayerLevel);
    v.Field("m_PlayerImage", m_PlayerImage);
    v.Field("m_UploadButton", m_UploadButton);
}

void PlayerInfoUI::Awake() {
    // The newest screen takes over m_Current. OnDestroy clears it only if it still points to the
    // screen being destroyed, so an older one that goes late does not wipe out its successor.
    m_Current = this;
    ProfileScreenBase::Awake();
}

void PlayerInfoUI::Start() {
    SetActive(m_IconPanel, false);
    SetActive(m_RenamePanel, false);
    SetActive(ChangeEmailPanel, false);
    Waiting(false);
    FillIconList();
    UpdateInfo();
    ListenForInserts();
}

void PlayerInfoUI::Update() {
    // Checked on each update, so the upload button appears by itself once both e-mail and password
    // are filled in, and stays hidden for a guest.
    if (m_UploadButton && m_PlayerData)
        m_UploadButton->SetActive(!m_PlayerData->m_PlayerEmail.empty() && !m_PlayerData->m_PlayerPassword.empty());
}

void PlayerInfoUI::OnDestroy() {
    ProfileScreenBase::OnDestroy();
    if (m_Current == this) m_Current = nullptr;
}

// Empty text counts as blank too, since the search then finds nothing: "" and " \t" give true, "
// a" gives false.
bool PlayerInfoUI::IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
}

void PlayerInfoUI::UpdateInfo() {
    if (!m_PlayerData) return;
    // Typed names are logical text: the text element shapes them for display.
    if (m_PlayerName) m_PlayerName->SetText(m_PlayerData->m_PlayerName);
    if (m_PlayerEmail) m_PlayerEmail->SetText(m_PlayerData->m_PlayerEmail);
    if (m_PlayerLevel) m_PlayerLevel->SetText(NumberText::Number(m_PlayerData->m_PlayerLevel));
    if (m_PlayerImage) m_PlayerImage->SetSprite(PlayerPicture());
}

void PlayerInfoUI::FillIconList() {
    if (!m_IconList || !m_Contents) return;
    const auto& prefabs = UIData::Get().m_UIElementsPrefabs;
    if (prefabs.empty()) return;
    for (size_t i = 0; i < m_Contents->m_PlayerAvatars.size(); ++i) {
        GameObject* g = scene().Instantiate(prefabs[0], m_IconList);
        if (!g) return;
        g->name = "btn-icon-" + std::to_string(i);
        if (auto* b = g->GetComponent<ItemListButton>()) {
            // The button carries the picture's index in m_PlayerAvatars, which is the number
            // Btn_SelectIcon expects back. The second click argument is unused for stock pictures.
            b->m_ItemNum = int(i);
            b->f_Clicked = [this](int n, int) {
                Btn_SelectIcon(n);
                return true;
            };
        }
        if (auto* icon = UISystem::FindImage(g, "img-icon")) icon->SetSprite(m_Contents->m_PlayerAvatars[i]);
        if (auto* lock = g->Find("img-lock")) lock->SetActive(false);
        if (auto* title = UISystem::FindText(g, "text-title")) title->SetText("");
    }
}

// Reached through the insert event after a rename or a registration. The panels close and the
// labels refresh at once, while the profile itself stays open until the player dismisses the box.
void PlayerInfoUI::HandleDataInserted() {
    if (auto* box = UISystem::ShowMessage("UIMessage_A", 1, UISystem::Message(kSavedText), UISystem::Graphic(kProfilePicture)))
        box->f_Clicked_Exit = [] {
            SoundGallery::PlaySound("button32");
            if (PlayerInfoUI::m_Current) PlayerInfoUI::m_Current->Close();
            return true;
        };
    UpdateInfo();
    SetActive(m_RenamePanel, false);
    SetActive(ChangeEmailPanel, false);
}

void PlayerInfoUI::Btn_ShowRenamePanel() {
    // The field is refilled from the stored name each time, so text left from an abandoned rename
    // does not come back.
    if (m_NameInput && m_PlayerData) m_NameInput->SetText(m_PlayerData->m_PlayerName);
    SetActive(m_RenamePanel, true);
    SoundGallery::PlaySound("button32");
}

void PlayerInfoUI::Btn_ShowChangeEmailPanel() {
    SetActive(ChangeEmailPanel, true);
    SoundGallery::PlaySound("button32");
}

void PlayerInfoUI::Btn_ShowIconPanel() {
    SetActive(m_IconPanel, true);
    SoundGallery::PlaySound("button32");
}

// Closes the rename and the e-mail panel together, whichever of them is open; Btn_CloseNamePanel
// closes the rename panel alone.
void PlayerInfoUI::Btn_CloseRenamePanel() {
    SetActive(m_RenamePanel, false);
    SetActive(ChangeEmailPanel, false);
    SoundGallery::PlaySound("button32");
}

void PlayerInfoUI::Btn_CloseNamePanel() {
    SetActive(m_RenamePanel, false);
    SoundGallery::PlaySound("button32");
}

void PlayerInfoUI::Btn_CloseIconPanel() {
    SetActive(m_IconPanel, false);
    SoundGallery::PlaySound("button32");
}

void PlayerInfoUI::Btn_ApplyName() {
    SoundGallery::PlaySound("button32");
    if (!DataStorage::CheckInternet()) {
        UISystem::ShowNoConnection(1);
        return;
    }
    std::string name = m_NameInput ? m_NameInput->text() : "";
    // A missing input field gives an empty name and is refused here like a blank one.
    if (IsBlank(name)) {
        UISystem::ShowMessage("UIMessage_A", 1, UISystem::Message(kBadEntryText), UISystem::Graphic(kProfilePicture));
        return;
    }
    StartSequence(Co_ApplyName(std::move(name)));
}

// Takes the name by value because the sequence suspends and goes on after Btn_ApplyName has
// returned; a reference to that method's local would dangle.
Sequence PlayerInfoUI::Co_ApplyName(std::string name) {
    Waiting(true);
    co_await WaitSeconds(kWriteDelay);
    DbControl* db = Db();
    if (!db || !m_PlayerData) co_return;
    // Cleared before each write. Otherwise the failed flag of an earlier attempt could still be
    // set and the insert handler would swallow the message for this one.
    m_Write = {};
    co_await db->UpdateNameInDatabaseAsync(m_PlayerData->m_PlayerEmail, name, m_Write);
    // The labels are refreshed by HandleDataInserted; the XP bar lies outside this screen and is
    // redrawn here, only after a write that worked.
    if (m_Write.completed && !m_Write.failed) RedrawXPBar();
    // A failed write has shown the database notice; the player may try again.
    Waiting(false);
}

void PlayerInfoUI::Btn_Register() {
    SoundGallery::PlaySound("button32");
    if (!DataStorage::CheckInternet()) {
        UISystem::ShowNoConnection(1);
        return;
    }
    for (size_t i = 0; i < m_SignupInput.size(); ++i) {
        // A null field reads as blank, so it is refused with the same message as an empty entry.
        const std::string entry = m_SignupInput[i] ? m_SignupInput[i]->text() : "";
        // All the entries must be filled in, but only entry 0 has to look like an e-mail address.
        // With three fields, a blank third one stops the registration even though its text is not
        // sent.
        if (IsBlank(entry) || (i == 0 && !PlayerAccountUI::ValidateEmail(entry))) {
            UISystem::ShowMessage("UIMessage_A", 1, UISystem::Message(kBadEntryText), UISystem::Graphic(kProfilePicture));
            return;
        }
    }
    // An empty list passes the loop above without a single check, and a list of one lacks the
    // password, so the size is tested before entries 0 and 1 are read.
    if (m_SignupInput.size() < 2 || !m_SignupInput[0] || !m_SignupInput[1]) return;
    StartSequence(Co_Register(m_SignupInput[0]->text(), m_SignupInput[1]->text()));
}

// Asks whether the address is taken before writing anything. The early exits after the waiting
// panel has come up take it down again first, so the message is not left behind it and the player
// can retry.
Sequence PlayerInfoUI::Co_Register(std::string email, std::string password) {
    DbControl* db = Db();
    if (!db || !m_PlayerData) co_return;
    Waiting(true);
    DbResult<bool> taken;
    co_await db->CheckRepeatedEmail(email, taken);
    // An unfinished query says nothing about the address, so this is tested before taken.value is
    // read.
    if (!taken.completed) {
        Waiting(false);
        db->ShowDatabaseNotice();
        co_return;
    }
    if (taken.value) {
        Waiting(false);
        UISystem::ShowMessage("UIMessage_A", 1, UISystem::Message(kTakenText), UISystem::Graphic(kProfilePicture));
        co_return;
    }
    co_await WaitSeconds(kWriteDelay);
    m_Write = {};
    // The address still stored for the player goes along as the third argument, next to the new
    // one; for a guest it is empty.
    co_await db->UpdateEmailPasswordInDatabaseAsync(email, password, m_PlayerData->m_PlayerEmail, m_Write);
    // The completion message comes through OnInsertedData.
    Waiting(false);
}

void PlayerInfoUI::Btn_SelectIcon(int num) {
    SoundGallery::PlaySound("button32");
    if (!DataStorage::CheckInternet()) {
        UISystem::ShowNoConnection(1);
        return;
    }
    // Accepts 0 up to the number of stock pictures less one: with 8 pictures, 7 passes and 8 is
    // ignored without a message.
    if (!m_PlayerData || !m_Contents || num < 0 || size_t(num) >= m_Contents->m_PlayerAvatars.size()) return;
    const SpriteRef& picture = m_Contents->m_PlayerAvatars[size_t(num)];
    m_PlayerData->m_PlayerImageNum = num;
    m_PlayerData->m_PlayerAvatarSprite = picture;
    // The choice is stored before the box opens, so it does not depend on the player pressing OK.
    // OK starts the refresh in Co_IconChosen.
    m_PlayerData->SaveData();
    if (auto* box = UISystem::ShowMessage_B("UIMessage_B", 5, UISystem::Message(kPictureText), picture))
        box->f_Clicked_OK = [] {
            if (PlayerInfoUI::m_Current) PlayerInfoUI::m_Current->StartSequence(PlayerInfoUI::m_Current->Co_IconChosen());
            return true;
        };
}

// The exchange data is updated after Btn_SelectIcon has changed the player data, so it is built
// from the new choice. Close comes last because it gives up this screen's own object.
Sequence PlayerInfoUI::Co_IconChosen() {
    Waiting(true);
    if (auto* jsons = Jsons()) jsons->UpdateJsons();
    co_await WaitSeconds(kWriteDelay);
    UpdateInfo();
    RedrawXPBar();
    Waiting(false);
    SetActive(m_IconPanel, false);
    Close();
}

void PlayerInfoUI::Btn_CustomizeAvatar() {
    SoundGallery::PlaySound("button32");
    UISystem::ShowUI("PlayerAvatarUI");
    UISystem::RemoveUI(&gameObject());
}

void PlayerInfoUI::BtnUploadData() {
    SoundGallery::PlaySound("button32");
    if (!DataStorage::CheckInternet()) {
        UISystem::ShowNoConnection(1);
        return;
    }
    StartSequence(Co_Upload());
}

// Uploads in two stages, the base data and then the progress, and starts the second only when the
// first completed without failing. Trouble in either stage ends at the shared notice at the
// bottom.
Sequence PlayerInfoUI::Co_Upload() {
    DbControl* db = Db();
    if (!db || !m_PlayerData) co_return;
    Waiting(true);
    // Brought up to date first, before either stage of the upload begins.
    if (auto* jsons = Jsons()) jsons->UpdateJsons();
    // The upload keeps its results in locals, so m_Write goes on describing the last name or
    // e-mail write.
    DbResult<bool> base;
    co_await db->SaveDataToDatabaseBASEAsync(m_PlayerData->m_PlayerEmail, base);
    if (base.completed && !base.failed) {
        DbResult<bool> progress;
        // The user id is read only now, after the base write has finished, not when the upload
        // began.
        co_await db->SaveDataToDatabasePLAYERDATAAsync(m_PlayerData->m_UserID, progress);
        if (progress.completed && !progress.failed) {
            Waiting(false);
            if (auto* box = UISystem::ShowMessage("UIMessage_A", 1, UISystem::Message(kUploadedText),
                                                  UISystem::Graphic(kProfilePicture)))
                box->f_Clicked_Exit = [] {
                    if (PlayerInfoUI::m_Current) PlayerInfoUI::m_Current->Close();
                    return true;
                };
            co_return;
        }
    }
    // Nothing was kept on the server: say so and let the player try again.
    Waiting(false);
    db->ShowDatabaseNotice();
}

void PlayerInfoUI::Btn_ShowLoginPanel() {
    SoundGallery::PlaySound("button32");
    UISystem::ShowUI("PlayerAccountUI");
    UISystem::RemoveUI(&gameObject());
}

void PlayerInfoUI::BtnBack() {
    SoundGallery::PlaySound("button32");
    Close();
}

void PlayerInfoUI::Close() { BackToHub(&gameObject()); }

// ---------------------------------------------------------------- PlayerAvatarUI

void PlayerAvatarUI::Reflect(FieldVisitor& v) {
    v.Field("m_ListPanel", m_ListPanel);
    v.Field("m_WaitingPanel", m_WaitingPanel);
    v.Field("m_Buttons", m_Buttons);
    v.Field("m_PreviewLayers", m_PreviewLayers);
    v.Field("m_LayerTitle", m_LayerTitle);
    v.Field("m_LayerTitles", m_LayerTitles);
    v.Field("m_TabOn", m_TabOn);
    v.Field("m_TabOff", m_TabOff);
}

void PlayerAvatarUI::Awake() {
    m_Current = this;
    ProfileScreenBase::Awake();
}

void PlayerAvatarUI::Start() {
    ListenForInserts();
    Waiting(false);
    if (!m_PlayerData || !m_Contents) return;
    // Copied before the rig is touched, because OnDestroy puts this copy back if nothing is saved.
    // Rig layers beyond the end of the copy get part 0: with 10 layers and 8 stored parts, layers
    // 8 and 9 do.
    m_PartsAtOpen = m_PlayerData->m_PlayerAvatarParts;
    // The rig shows the player's own parts again (another screen may have used it).
    if (auto* rig = AvatarSystem::Main())
        for (size_t i = 0; i < rig->Layers(); ++i)
            rig->SetSprite(int(i), i < m_PartsAtOpen.size() ? m_PartsAtOpen[i] : 0);

    const auto& prefabs = UIData::Get().m_UIElementsPrefabs;
    const auto& lists = m_Contents->m_AvatarPartList;
    // Sized to the layers even when no buttons can be made, because Btn_ShowLayer takes its valid
    // range from this list.
    m_PartButtons.assign(lists.size(), {});
    if (m_ListPanel && !prefabs.empty()) {
        for (size_t i = 0; i < lists.size(); ++i) {
            for (size_t j = 0; j < lists[i].m_Parts.size(); ++j) {
                const AvatarPart& part = lists[i].m_Parts[j];
                GameObject* g = scene().Instantiate(prefabs[0], m_ListPanel);
                if (!g) break;
                g->name = "btn-part-" + std::to_string(i) + "-" + std::to_string(j);
                auto* b = g->GetComponent<ItemListButton>();
                if (b) {
                    // The pair is layer and part, in the order SelectPart takes them.
                    b->m_ItemNum = int(i);
                    b->m_ItemNum2 = int(j);
                    b->f_Clicked = [this](int layer, int n) { return SelectPart(layer, n); };
                }
                if (auto* title = UISystem::FindText(g, "text-title")) {
                    title->SetText(part.m_TitleFarsi);
                    title->m_FontSize = kPartTitleSize;  // the longer part names fit the button
                }
                // The icon shows the part on a plain face, which reads better than the bare layer.
                if (auto* icon = UISystem::FindImage(g, "img-icon"))
                    icon->SetSprite(!part.m_Icon.empty() ? part.m_Icon : part.m_PartSprite);
                if (auto* lock = g->Find("img-lock")) lock->SetActive(false);
                // Stored even when the button component is null, so that a position in the list
                // stays equal to the part number. MarkChosen relies on that, and the loops over
                // these lists skip nulls.
                m_PartButtons[i].push_back(b);
            }
        }
    }
    for (size_t i = 0; i < m_Buttons.size() && i < lists.size(); ++i) {
        if (!m_Buttons[i] || lists[i].m_Parts.empty()) continue;
        // The tab shows part 1 of its layer, or part 0 when the layer has just one.
        const AvatarPart& sample = lists[i].m_Parts[lists[i].m_Parts.size() > 1 ? 1 : 0];
        if (auto* icon = UISystem::FindImage(m_Buttons[i], "img-tab-icon"))
            icon->SetSprite(!sample.m_Icon.empty() ? sample.m_Icon : sample.m_PartSprite);
    }
    // Has to follow the button loop: it hides the buttons of the other layers, which were all
    // created in the same panel.
    Btn_ShowLayer(0);
    DrawPreview();
}

void PlayerAvatarUI::OnDestroy() {
    // Closed without saving: the parts chosen on the way are not kept.
    if (!m_Saved && m_PlayerData && !m_PartsAtOpen.empty()) m_PlayerData->m_PlayerAvatarParts = m_PartsAtOpen;
    ProfileScreenBase::OnDestroy();
    if (m_Current == this) m_Current = nullptr;
}

// Copies the rig's current sprites to the preview images. A layer with no sprite, or any layer
// when there is no rig, is switched off instead of keeping its previous picture.
void PlayerAvatarUI::DrawPreview() {
    AvatarSystem* rig = AvatarSystem::m_Main;
    for (size_t i = 0; i < m_PreviewLayers.size(); ++i) {
        if (!m_PreviewLayers[i]) continue;
        SpriteRef sprite = rig && i < rig->m_PartsSprites.size() ? rig->m_PartsSprites[i] : SpriteRef{};
        m_PreviewLayers[i]->SetSprite(sprite);
        m_PreviewLayers[i]->SetEnabled(!sprite.empty());
    }
    MarkChosen();
}

// Tints the button whose part number equals the player's entry for its layer and turns the others
// white. With chosen parts {2, 0}, button 2 of layer 0 and button 0 of layer 1 are tinted; a layer
// past the end of the list has none.
void PlayerAvatarUI::MarkChosen() {
    if (!m_PlayerData) return;
    const auto& chosen = m_PlayerData->m_PlayerAvatarParts;
    for (size_t i = 0; i < m_PartButtons.size(); ++i)
        for (size_t j = 0; j < m_PartButtons[i].size(); ++j) {
            ItemListButton* b = m_PartButtons[i][j];
            if (!b) continue;
            bool on = i < chosen.size() && chosen[i] == int(j);
            if (auto* back = b->GetComponent<Image>()) back->m_Color = on ? kChosenTint : Color::White();
        }
}

bool PlayerAvatarUI::SelectPart(int layer, int part) {
    // The rig changes first, since DrawPreview reads the sprites back from it.
    if (auto* rig = AvatarSystem::Main()) rig->SetSprite(layer, part);
    DrawPreview();
    return true;
}

// All layers keep their buttons in one panel, so switching layers only toggles which are active.
// Nothing is rebuilt, and the chosen parts do not change.
void PlayerAvatarUI::Btn_ShowLayer(int layer) {
    if (layer < 0 || size_t(layer) >= m_PartButtons.size()) return;
    m_ShownLayer = layer;
    for (size_t i = 0; i < m_PartButtons.size(); ++i)
        for (ItemListButton* b : m_PartButtons[i])
            if (b) b->gameObject().SetActive(int(i) == layer);
    for (size_t i = 0; i < m_Buttons.size(); ++i)
        if (m_Buttons[i])
            if (auto* back = m_Buttons[i]->GetComponent<Image>()) back->SetSprite(int(i) == layer ? m_TabOn : m_TabOff);
    // A layer without a title of its own leaves the previous title standing.
    if (m_LayerTitle && size_t(layer) < m_LayerTitles.size()) m_LayerTitle->SetText(m_LayerTitles[size_t(layer)]);
}

void PlayerAvatarUI::Btn_SaveImage() {
    SoundGallery::PlaySound("pop1");
    if (!DataStorage::CheckInternet()) {
        UISystem::ShowNoConnection(1);
        return;
    }
    AvatarSystem* rig = AvatarSystem::Main();
    if (!rig || !m_PlayerData) return;
    // Drawn before any player data is changed, so a failed drawing leaves the old picture and
    // number intact.
    SpriteRef picture = rig->GenerateAvatar();
    if (picture.empty()) return;  // the rig could not draw: nothing changes
    rig->m_GeneratedAvatar = picture;
    m_PlayerData->m_PlayerAvatarSprite = picture;
    // Stock pictures are numbered from 0, so -1 marks a built one. Co_Upload sends the same value.
    m_PlayerData->m_PlayerImageNum = -1;
    m_PlayerData->SaveData();
    m_Saved = true;
    m_PartsAtOpen = m_PlayerData->m_PlayerAvatarParts;
    // Follows the changes to the player data so that the exchange data reflects the new picture.
    if (auto* jsons = Jsons()) jsons->UpdateJsons();
    RedrawXPBar();
    StartSequence(Co_ShowSaved(picture));
}

// Holds its own copy of the picture across the wait. The avatar is already saved locally by now;
// its database write starts only when the player presses OK.
Sequence PlayerAvatarUI::Co_ShowSaved(SpriteRef picture) {
    co_await WaitSeconds(kMessageDelay);
    if (auto* box = UISystem::ShowMessage_B("UIMessage_B", 5, UISystem::Message(kBuiltText), picture))
        box->f_Clicked_OK = [] {
            if (PlayerAvatarUI::m_Current) PlayerAvatarUI::m_Current->StartSequence(PlayerAvatarUI::m_Current->Co_Upload());
            return true;
        };
}

Sequence PlayerAvatarUI::Co_Upload() {
    DbControl* db = Db();
    if (!db || !m_PlayerData) co_return;
    // Without an account there is no row to write: the picture stays on this device only.
    if (m_PlayerData->m_PlayerEmail.empty()) {
        ShowSavedNotice(kSavedOnDeviceText);
        co_return;
    }
    Waiting(true);
    co_await WaitSeconds(kWriteDelay);
    // Reset for the same reason as in Co_ApplyName: the insert handler looks at this flag. Success
    // is reported from there through HandleDataInserted, not from this sequence.
    m_Write = {};
    co_await db->UpdateAvatarInDatabaseAsync(m_PlayerData->m_PlayerEmail, -1, m_Write);
    Waiting(false);
}

void PlayerAvatarUI::HandleDataInserted() { ShowSavedNotice(kSavedText); }

// Serves both endings, written to the database or kept on this device. OK removes the builder
// before asking for the profile, which opens anew if it is not open and so reads the new picture
// in its Start.
void PlayerAvatarUI::ShowSavedNotice(int text) {
    if (auto* box = UISystem::ShowMessage("UIMessage_A", 4, UISystem::Message(text), UISystem::Graphic(kSavedPicture)))
        box->f_Clicked_OK = [] {
            if (PlayerAvatarUI::m_Current) UISystem::RemoveUI(&PlayerAvatarUI::m_Current->gameObject());
            RedrawXPBar();
            ShowProfileAgain();
            return true;
        };
}

void PlayerAvatarUI::BtnBack() {
    SoundGallery::PlaySound("pop1");
    // Only a free function follows, which uses no member of this screen, so it does not matter
    // whether the builder is already gone by then. Unsaved parts are put back in OnDestroy.
    UISystem::RemoveUI(&gameObject());
    ShowProfileAgain();
}

}  // namespace tv
