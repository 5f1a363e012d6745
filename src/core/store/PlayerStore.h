#pragma once
// Every player-database operation as one synchronous function over a sql::Connection.
// DbControl runs these on a worker (direct forms); tarvona-server runs them for its HTTP
// API. Each operation opens the connection first when it is closed and leaves it open;
// closing is the caller's choice. Database failures throw sql::Error (sql::DuplicateKey
// when a unique e-mail is taken); nothing here logs a password.
//
// Passwords: m_Password holds only an argon2id hash. CheckCredentials verifies what was
// typed against it, byte for byte (case-sensitive); every write of a password hashes it
// first.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/sql/Connection.h"
#include "core/store/AccountRow.h"
#include "core/store/LoginThrottle.h"

namespace tv::backend {

// The seven JSON texts of a `playerdata` row. A null column reads as "".
struct PlayerDataRow {
    std::string characters;
    std::string skins;
    std::string characterPowers;
    std::string specialPowers;
    std::string characterUpgrades;
    std::string skinNum;
    std::string playerAchievements;
};

struct GuestAccount {
    int id = 0;
    std::string name;   // "guest" + id
    std::string email;  // "guest" + id + "@" + domain
};

enum class LoginResult {
    Valid,
    Invalid,    // unknown address, no password, or a different password
    LockedOut,  // too many failures for this address lately; not checked
};

struct PasswordHashCost {
    // libsodium's "interactive" argon2id limits by default; tests may lower them.
    unsigned long long opsLimit = 2;
    size_t memLimitBytes = 64u << 20;
};

class PlayerStore {
public:
    // `throttle` may be null (no lockout). Both must outlive the store.
    explicit PlayerStore(sql::Connection& connection, LoginThrottle* throttle = nullptr,
                         PasswordHashCost cost = {});

    // Whether a row holds exactly this address (case-sensitive), through the e-mail index.
    bool CheckRepeatedEmail(std::string_view email);
    bool CheckAndroidID(std::string_view androidId);
    // The highest m_ID, 0 on an empty table.
    int GetLastUSerID();
    // The e-mail of the first row created by this device; nothing when none.
    std::optional<std::string> GetEmailByAndroidID(std::string_view androidId);
    std::optional<BaseRow> GetDataFromDatabase(std::string_view email);
    std::optional<BaseRow> GetDataById(int userId);
    std::optional<PlayerDataRow> GetDataFromPlayerData(int userId);

    LoginResult CheckCredentials(std::string_view email, std::string_view password);

    // Writes of the caller that must commit or fail together with a change of one account
    // (its sessions), run inside that change's transaction with the account's id.
    using SameTransaction = std::function<void(sql::Connection&, int userId)>;

    // Inserts a `base` row (password hashed) and returns the id the database gave it.
    int InsertData(std::string_view name, std::string_view email, std::string_view password,
                   std::string_view androidId, std::string_view modifiedDate);
    void InsertDataToPlayerData(int userId);
    // One transaction: the `base` row, its `playerdata` row and `alsoWrite`; a failure or a
    // crash on the way leaves no part of the account. Returns the new id.
    int CreateAccount(std::string_view name, std::string_view email, std::string_view password,
                      std::string_view androidId, std::string_view modifiedDate, const SameTransaction& alsoWrite = {});
    // One transaction: the `base` row, its id read back, name and e-mail built from that id,
    // the `playerdata` row and `alsoWrite`. Two devices at once get two different ids.
    GuestAccount CreateGuest(std::string_view androidId, std::string_view password,
                             std::string_view guestDomain, std::string_view modifiedDate,
                             const SameTransaction& alsoWrite = {});

    // The updates find their row by e-mail, as the device knows its account by it. Each
    // returns whether a row was found.
    bool SaveDataToDatabaseBASE(std::string_view email, const BaseUpload& values);
    bool SaveDataToDatabasePLAYERDATA(int userId, const PlayerDataRow& values);
    bool UpdateEmailPassword(std::string_view newEmail, std::string_view newPassword,
                             std::string_view oldEmail);
    bool UpdateName(std::string_view email, std::string_view name);
    bool UpdateAvatar(std::string_view email, std::string_view avatarPartsJson, int photoNum);
    bool SavePlayersUnlock(std::string_view email, std::string_view playersJson);
    // The same updates by id, for the server, which knows the session's account by id.
    bool SaveBaseById(int userId, const BaseUpload& values);
    // `alsoWrite` runs in the same transaction when the row was found.
    bool UpdateEmailPasswordById(int userId, std::string_view newEmail, std::string_view newPassword,
                                 const SameTransaction& alsoWrite = {});
    bool UpdateNameById(int userId, std::string_view name);
    bool UpdateAvatarById(int userId, std::string_view avatarPartsJson, int photoNum);
    bool SavePlayersUnlockById(int userId, std::string_view playersJson);

    // The number of rows whose m_PlayerLevel is at least that of the row with this e-mail
    // (the player included); nothing when no row has the address.
    std::optional<int> GetThisPlayerRank(std::string_view email);

    // Replaces every m_Password that is not an argon2id hash (rows written before passwords
    // were hashed) by its hash; returns how many rows changed.
    int HashClearPasswords();

private:
    sql::Connection& Conn();
    std::string Hash(std::string_view password) const;
    // A hash of a password nobody knows, made once per cost.
    const std::string& StandInHash() const;

    sql::Connection& m_Conn;
    LoginThrottle* m_Throttle;
    PasswordHashCost m_Cost;
};

}  // namespace tv::backend
