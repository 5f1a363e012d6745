#pragma once
// One form of the player database as DbControl uses it: the direct forms (an SQLite file or
// a MySQL/MariaDB server, through PlayerStore) and the server form (each operation a
// request to tarvona-server with the player's session). Called on the worker thread only,
// one operation at a time. Every failure throws std::exception (sql::Error, DbFormError);
// nothing here logs or shows anything.
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/store/PlayerStore.h"

namespace tv {

using backend::BaseRow;
using backend::BaseUpload;
using backend::GuestAccount;
using backend::LoginResult;
using backend::PlayerDataRow;

class DbFormError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PlayerDbForm {
public:
    virtual ~PlayerDbForm() = default;

    virtual bool IsOpen() const = 0;
    virtual void Open() = 0;
    virtual void Close() = 0;

    virtual bool CheckRepeatedEmail(const std::string& email) = 0;
    virtual bool CheckAndroidID(const std::string& androidId) = 0;
    virtual int GetLastUSerID() = 0;
    // The server form also starts the session of that account.
    virtual std::optional<std::string> GetEmailByAndroidID(const std::string& androidId) = 0;
    virtual std::optional<BaseRow> GetDataFromDatabase(const std::string& email) = 0;
    virtual std::optional<PlayerDataRow> GetDataFromPlayerData(int userId) = 0;
    // The server form also starts the session of that account when valid.
    virtual LoginResult CheckCredentials(const std::string& email, const std::string& password) = 0;
    // A new account: its `base` and `playerdata` rows, made together (both forms), so
    // InsertDataToPlayerData that follows it has nothing left to do.
    virtual int InsertData(const std::string& name, const std::string& email, const std::string& password,
                           const std::string& androidId, const std::string& modifiedDate) = 0;
    virtual void InsertDataToPlayerData(int userId) = 0;
    virtual GuestAccount CreateGuest(const std::string& androidId, const std::string& password,
                                     const std::string& guestDomain, const std::string& modifiedDate) = 0;
    virtual void SaveBase(const std::string& email, const BaseUpload& values) = 0;
    virtual void SavePlayerData(int userId, const PlayerDataRow& values) = 0;
    virtual void UpdateEmailPassword(const std::string& newEmail, const std::string& newPassword,
                                     const std::string& oldEmail) = 0;
    virtual void UpdateName(const std::string& email, const std::string& name) = 0;
    virtual void UpdateAvatar(const std::string& email, const std::string& avatarPartsJson, int photoNum) = 0;
    virtual void SavePlayersUnlock(const std::string& email, const std::string& playersJson) = 0;
    virtual std::optional<int> GetThisPlayerRank(const std::string& email) = 0;

    // Ends the session this device holds (server form: the server forgets the token too);
    // the direct forms hold none.
    virtual void EndSession() {}

    // The session token the last operation was given (server form), to be kept by the main
    // thread; empty when nothing changed.
    virtual std::string TakeNewSession() { return {}; }
    // The account the device holds, set before each operation: the server form signs in
    // again with it (its password, else the device identifier that made it) when its
    // session has run out.
    virtual void SetIdentity(const std::string& email, const std::string& password, const std::string& androidId) {}
};

// Prepares an embedded (SQLite) player database the first time a direct form opens it. The
// game program installs the schema migrations here, so that the default set-up signs in on
// a fresh machine without a separate `db init`; MySQL/MariaDB databases are left to their
// administrator. Set once at start-up, before any operation runs.
using EmbeddedSchemaSetup = std::function<void(sql::Connection&)>;
void SetEmbeddedSchemaSetup(EmbeddedSchemaSetup setup);

// The form the settings choose: "sqlite" (db_file; relative paths inside the data folder),
// "mysql" (db_url, else db_host, db_port, db_name, db_user, db_password) or "server"
// (tarvona-server at web_base_url; `session` is the token kept from the last sign-in).
// Throws DbFormError for an unknown form.
std::shared_ptr<PlayerDbForm> MakePlayerDbForm(const std::string& session);
// Forms for tests and tools.
std::shared_ptr<PlayerDbForm> MakeDirectForm(const std::string& url);
std::shared_ptr<PlayerDbForm> MakeServerForm(const std::string& baseUrl, const std::string& session);

}  // namespace tv
