/*
 * Gives the menu its online callbacks. Each looks up the version check, client or database when it
 * is called rather than when it is installed, so a hook set before those objects exist still finds
 * them later. Creating a guest runs from CreateGuest into a sequence on the database object and
 * ends in the done callback.
 */
#include "app/MenuWiring.h"

#include <functional>
#include <string>

#include "backend/DbControl.h"
#include "backend/GameLoadingUI.h"
#include "backend/WebClients.h"
#include "core/Log.h"
#include "data/GameRecords.h"
#include "meta/MainMenu.h"
#include "online/ClientControl.h"
#include "platform/DeviceId.h"

namespace tv::app {
namespace {

// The same guest account as the start-up screen makes, from the hub's online button.
Sequence Co_CreateGuest(DbControl* db, std::string androidId, std::function<void(bool)> done) {
    // Lives in the coroutine frame, so it stays in place across the co_await; the parameters are
    // taken by value for the same reason.
    DbResult<bool> guest;
    auto creating = db->CreateGuestAsync(SecureRandom::Text(GameLoadingUI::kGuestPasswordLength), androidId, guest);
    co_await creating;
    done(guest.completed && !guest.failed);
}

void CreateGuest(std::function<void(bool)> done) {
    DbControl* db = DbControl::m_Current;
    auto* records = GameRecords::Current();
    if (!db || !records) {
        Log::Info("No player database in this scene: no guest account");
        done(false);
        return;
    }
    PlayerData& player = records->m_PlayerData;
    // The id is fetched once and saved before the request, so later attempts send the same one.
    if (player.m_AndroidID.empty()) {
        player.m_AndroidID = AndroidIDManager::GetAndroidID();
        player.SaveData();
    }
    db->StartSequence(Co_CreateGuest(db, player.m_AndroidID, std::move(done)));
}

}  // namespace

void InstallMenuHooks() {
    MenuHooks::Online hooks;
    // Without a version check in the scene there is nothing to wait for.
    hooks.versionAnswered = [] { return !CheckVersion::m_Main || CheckVersion::m_Main->m_GotVersion; };
    hooks.versionCurrent = [] { return !CheckVersion::m_Main || CheckVersion::m_Main->m_CurrectVersion; };
    // With no version check this answers false, while the two hooks above answer true.
    hooks.versionFailed = [] { return CheckVersion::m_Main && CheckVersion::m_Main->m_Failed; };
    hooks.retryVersion = [] {
        if (CheckVersion::m_Main) CheckVersion::m_Main->DoCheckVersion();
    };
    hooks.startConnection = [] { ClientControl::Instance().StartConnection(); };
    hooks.createGuest = CreateGuest;
    hooks.closeDbConnections = [] {
        if (DbControl::m_Current) DbControl::m_Current->CloseDBConnections();
    };
    MenuHooks::Set(std::move(hooks));
}

}  // namespace tv::app
