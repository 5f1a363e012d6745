/*
 * Runs the sign-in as a chain of coroutines that share m_Busy and the player record.
 * GameInitialize picks a path, each path awaits its DbControl steps in order, and a step passes
 * its outcome back through a DbResult held in the waiting coroutine. Complete ends a path that
 * succeeded; ShowRetry ends one that failed, and its buttons lead back to GameInitialize or on to
 * PlayOffline. Awake must run before GameInitialize, because it fetches the records that the paths
 * read and write.
 */
#include "backend/GameLoadingUI.h"

#include "backend/DbControl.h"
#include "backend/ExchangingJsons.h"
#include "core/Log.h"
#include "data/DataStorage.h"
#include "data/GameRecords.h"
#include "data/PlayerData.h"
#include "platform/ComponentRegistry.h"
#include "platform/DeviceId.h"
#include "platform/ui/Graphics.h"
#include "ui/UIData.h"
#include "ui/UIMessage.h"
#include "ui/UISystem.h"

namespace tv {

std::string AndroidIDManager::GetAndroidID() { return DeviceId::Get(); }

void GameLoadingUI::Reflect(FieldVisitor& v) { v.Field("m_RetryText", m_RetryText); }

// Without the shared records m_PlayerData stays null, and GameInitialize then returns before doing
// anything.
void GameLoadingUI::Awake() {
    if (auto* records = GameRecords::Current()) {
        m_PlayerData = &records->m_PlayerData;
        m_DataStorage = &records->m_DataStorage;
        m_Contents = &records->m_Contents;
        m_GameplayData = &records->m_GameplayData;
    }
    auto& ui = UIData::Get();
    m_UIGraphicContents = &ui.m_UIGraphicContents;
    m_UITextContentsContents = &ui.m_UITextContentsContents;
}

DbControl* GameLoadingUI::Db() { return DbControl::m_Current; }

void GameLoadingUI::Start() {
    // The handlers are added before the first decision so that they are in place when a path
    // starts. m_SubscribedTo remembers which database object holds them.
    if (auto* db = Db()) {
        m_SubscribedTo = db;
        m_InsertedHandler = db->OnInsertedData.Add([this] { HandleInsertedData(); });
        m_UploadedHandler = db->OnUploaddData.Add([this] { HandleUploadedData(); });
    }
    GameInitialize();
}

void GameLoadingUI::OnDestroy() {
    // The stored pointer is only compared here, and is followed only when it is still the current
    // database object. If another one has taken its place, there is nothing to remove from it.
    if (m_SubscribedTo && m_SubscribedTo == DbControl::m_Current) {
        m_SubscribedTo->OnInsertedData.Remove(m_InsertedHandler);
        m_SubscribedTo->OnUploaddData.Remove(m_UploadedHandler);
    }
}

void GameLoadingUI::GameInitialize() {
    // A second call while a path runs is dropped, so two sign-ins never write the same record
    // together. ShowRetry and Complete clear the flag.
    if (m_Busy || !m_PlayerData) return;
    if (!DataStorage::CheckInternet()) {
        ShowRetryOrOffline(kNoConnectionText);
        return;
    }
    Log::Info("in here");
    if (!Db()) {
        ShowRetry("no player database in this scene");
        return;
    }
    // An e-mail in the local record means the device already has its account, so the local
    // progress goes up. Otherwise the device identifier decides between restoring and making a
    // guest.
    if (m_PlayerData->m_PlayerEmail.empty()) CheckAndroidID();
    else StartSequence(Async_UploadData());
}

bool GameLoadingUI::RetryNoNet() {
    GameInitialize();
    return true;
}

bool GameLoadingUI::PlayOffline() {
    Log::Info("Start-up: playing offline with the local progress");
    // The flag is set before Complete, so whoever sees the transfer flag already finds the offline
    // choice made.
    if (m_GameplayData) m_GameplayData->m_PlayingOffline = true;
    Complete();
    return true;
}

UIMessage_A* GameLoadingUI::ShowRetry(const std::string& why) {
    // The failed path gives up its claim before the notice appears; with m_Busy still set, the
    // retry button would reach GameInitialize and be turned away.
    m_Busy = false;
    Log::Infof("Sign-in stopped: {}", why);
    return ShowRetryOrOffline(m_RetryText);
}

UIMessage_A* GameLoadingUI::ShowRetryOrOffline(int text) {
    // The same number selects the button layout for ShowMessage and indexes m_ButtonPanels below.
    constexpr int kTwoButtons = 0;  // yes: retry, no: play offline
    auto* box = UISystem::ShowMessage("UIMessage_A", kTwoButtons, UISystem::Message(text),
                                      UISystem::Graphic(kNoConnectionPicture));
    if (!box) return nullptr;
    box->f_Clicked_Yes = [this] { return RetryNoNet(); };
    box->f_Clicked_No = [this] { return PlayOffline(); };
    // The panel may be absent, as may a button's label. The labels are then left as they are,
    // while the click handlers set above still apply.
    if (size_t(kTwoButtons) < box->m_ButtonPanels.size() && box->m_ButtonPanels[kTwoButtons]) {
        GameObject* panel = box->m_ButtonPanels[kTwoButtons];
        for (auto [button, label] : {std::pair{"btn-yes", kRetryLabel}, std::pair{"btn-no", kPlayOfflineLabel}})
            if (UIText* t = UISystem::FindText(panel->Find(button), "label")) t->SetText(UISystem::Message(label));
    }
    return box;
}

void GameLoadingUI::Complete() {
    m_Busy = false;
    if (m_GameplayData) m_GameplayData->m_CheckCompleteDataTransfer = true;
}

void GameLoadingUI::CheckAndroidID() {
    // Claimed before the sequence starts, so the frames spent waiting for the identifier are
    // covered too.
    m_Busy = true;
    StartSequence(Co_AskAndroidID());
}

Sequence GameLoadingUI::Co_AskAndroidID() {
    std::string id;
    // The platform may not have the identifier at once; ask again, a frame apart.
    for (int i = 0; i < kAndroidIdTries; ++i) {
        id = AndroidIDManager::GetAndroidID();
        Log::Infof("m_AndroidID: {}", id);
        if (!id.empty()) break;
        co_await NextFrame();
    }
    if (id.empty()) {
        ShowRetry("no device identifier");
        co_return;
    }
    // Both copies are needed: the login looks the e-mail up by the member, while the device check
    // and the guest creation send the one in the record.
    m_AndroidID = id;
    m_PlayerData->m_AndroidID = id;
    m_PlayerData->SaveData();
    auto deviceCheck = Async_HandleCheckAndroidID();
    co_await deviceCheck;
}

Sequence GameLoadingUI::Async_HandleCheckAndroidID() {
    Log::Info("Async_HandleCheckAndroidID");
    DbResult<bool> known;
    auto asking = Db()->CheckAndroidID(m_PlayerData->m_AndroidID, known);
    co_await asking;
    // A failed check is not "unknown": a guest made now would leave the device's account behind.
    if (!known.completed || known.failed) {
        ShowRetry("the device check failed");
        co_return;
    }
    if (known.value) {
        auto restoring = Async_HandleLogin();
        co_await restoring;
    } else {
        Log::Info("Async_HandleSignupGuestUser");
        auto makingGuest = Async_HandleSignupGuestUser();
        co_await makingGuest;
    }
}

Sequence GameLoadingUI::Async_HandleLogin() {
    Log::Info("Async_HandleLogin");
    DbResult<std::optional<std::string>> email;
    auto findingEmail = Db()->GetEmailByAndroidID(m_AndroidID, email);
    co_await findingEmail;
    // An answer without an e-mail stops here too, since the next step dereferences the optional.
    if (!email.completed || !email.value) {
        ShowRetry("the account of this device was not found");
        co_return;
    }
    DbResult<bool> base;
    auto loadingBase = Db()->GetDataFromDatabaseAsync(*email.value, base);
    co_await loadingBase;
    if (!base.completed || base.failed) {
        ShowRetry("the account could not be read");
        co_return;
    }
    // The second load is keyed by m_UserID, which is read from the record only once the base load
    // has succeeded. Swapping the two would ask with whatever id the record held before.
    DbResult<bool> progress;
    auto loadingProgress = Db()->GetDataFromPlayerDataAsync(m_PlayerData->m_UserID, progress);
    co_await loadingProgress;
    if (!progress.completed || progress.failed) {
        ShowRetry("the account's progress could not be read");
        co_return;
    }
    // The restored collection is kept now: the next start-up uploads what the device holds.
    m_DataStorage->SaveData();
    Complete();
}

Sequence GameLoadingUI::Async_HandleSignupGuestUser() {
    Log::Info("Async_HandleSignupGuestUser");
    // The password is made on the device and handed to CreateGuestAsync; this coroutine keeps no
    // copy beyond its own local.
    std::string password = SecureRandom::Text(kGuestPasswordLength);
    DbResult<bool> guest;
    auto creating = Db()->CreateGuestAsync(password, m_PlayerData->m_AndroidID, guest);
    co_await creating;
    if (!guest.completed || guest.failed) {
        ShowRetry("the guest account could not be made");
        co_return;
    }
    Log::Info("Guest User Created SUCCESSFULLY");
    Log::Info("Guest User PlayerData Created SUCCESSFULLY");
    // Progress played offline before this device had an account goes up with the new one.
    auto uploading = Async_UploadData();
    co_await uploading;
}

Sequence GameLoadingUI::Async_UploadData() {
    m_Busy = true;
    // The cached texts are rebuilt first because the uploads take them from ExchangingJsons;
    // otherwise an older state would go up.
    if (auto* jsons = ExchangingJsons::m_Current) jsons->UpdateJsons();
    DbResult<bool> base;
    auto uploadingBase = Db()->SaveDataToDatabaseBASEAsync(m_PlayerData->m_PlayerEmail, base);
    co_await uploadingBase;
    if (!base.completed || base.failed) {
        ShowRetry("the progress could not be uploaded");
        co_return;
    }
    // The collection follows only after the base row succeeded. If this step fails the base is
    // already uploaded, and a retry with a local e-mail sends both again.
    DbResult<bool> progress;
    auto uploadingProgress = Db()->SaveDataToDatabasePLAYERDATAAsync(m_PlayerData->m_UserID, progress);
    co_await uploadingProgress;
    if (!progress.completed || progress.failed) {
        ShowRetry("the collection could not be uploaded");
        co_return;
    }
    Complete();
}

TV_COMPONENT(GameLoadingUI);

}  // namespace tv
