/*
 * Reads and writes accounts in `base` and game progress in `playerdata` over one sql::Connection.
 * The general read and the progress upload of `base` take their columns from kAccountColumns, so
 * the SQL and the values bound to it follow the same table. Conn opens the connection on demand,
 * and a new password passes through Hash before it is stored. Where several rows must change
 * together, the method wraps them in one sql::Transaction. The bool of an update tells whether
 * Execute reported a changed row.
 */
#include "core/store/PlayerStore.h"

#include <map>
#include <mutex>
#include <type_traits>

#include "core/crypto/Password.h"

namespace tv::backend {

using sql::Param;

namespace {

// The SELECT of every BaseRow field, each under its column's name.
const std::string& BaseSelect() {
    static const std::string text = [] {
        std::string select;
        for (const AccountColumn& c : kAccountColumns) {
            // The text is empty only for the first column, which gives "SELECT m_ID, m_Name, ...".
            select += select.empty() ? "SELECT " : ", ";
            // A derived column keeps its plain name through AS, so "m_Password IS NOT NULL AS
            // m_Password" is read back as m_Password and the hash itself never leaves the database
            // here.
            select += c.derived ? std::string(c.derived) + " AS " + c.column : c.column;
        }
        return select + " FROM base ";
    }();
    return text;
}

// Null and empty text come back alike, so a caller that must tell them apart has to ask the Rows
// itself.
std::string TextOrEmpty(const sql::Rows& rows, std::string_view column) {
    return rows.GetOptionalText(column).value_or("");
}

// Expects `rows` to stand on a row already, so callers check Next first.
BaseRow ReadBase(const sql::Rows& rows) {
    BaseRow r;
    ForEachAccountField(r, [&](const AccountColumn& c, auto& field) {
        using T = std::decay_t<decltype(field)>;
        // The type of the BaseRow field, not the column's kind, picks the getter; the bool comes
        // from a 0 or 1 computed by the SELECT.
        if constexpr (std::is_same_v<T, std::string>)
            field = TextOrEmpty(rows, c.column);
        else if constexpr (std::is_same_v<T, bool>)
            field = rows.GetInt(c.column) != 0;
        else
            field = rows.GetInt(c.column);
    });
    return r;
}

// Each written column's parameter is named after the column.
sql::Params UploadParams(const BaseUpload& v) {
    sql::Params params;
    ForEachAccountField(v, [&](const AccountColumn& c, const auto& field) { params.emplace_back(c.column, field); });
    return params;
}

// Builds "UPDATE base SET m_Name = @m_Name, m_PhotoNum = @m_PhotoNum, ..." once and keeps it. The
// names match those of UploadParams because both walk the same columns. Columns without an upload
// field, such as m_Email and m_Password, are skipped and so can't be changed by an upload. The
// caller adds the WHERE clause; without one the statement would hit every account.
const std::string& UploadSet() {
    static const std::string text = [] {
        std::string set;
        // Its values are never read; the object only drives the walk over the upload columns.
        const BaseUpload columnsOnly;
        ForEachAccountField(columnsOnly, [&](const AccountColumn& c, const auto&) {
            set += set.empty() ? "UPDATE base SET " : ", ";
            set += std::string(c.column) + " = @" + c.column;
        });
        return set + " ";
    }();
    return text;
}

}  // namespace

// The connection and the throttle are borrowed and must outlive the store; a null throttle turns
// off the counting of logins.
PlayerStore::PlayerStore(sql::Connection& connection, LoginThrottle* throttle, PasswordHashCost cost)
    : m_Conn(connection), m_Throttle(throttle), m_Cost(cost) {}

// Also reopens a connection that was closed in the meantime. Methods use m_Conn directly only
// after a call to Conn.
sql::Connection& PlayerStore::Conn() {
    if (!m_Conn.IsOpen()) m_Conn.Open();
    return m_Conn;
}

// Turns a failure in hashing into sql::Error, so callers can handle it like a failed statement.
std::string PlayerStore::Hash(std::string_view password) const {
    try {
        return crypto::HashPassword(password, m_Cost.opsLimit, m_Cost.memLimitBytes);
    } catch (const std::exception& e) {
        throw sql::Error(e.what());
    }
}

// Gives a hash for CheckCredentials to verify against when there is no usable account. One is kept
// per cost setting and shared by all stores of the process, because a hash made at another cost
// would take a different time to check. The lock is held while hashing, so the first call for a
// cost makes the others wait. The returned reference stays valid because map nodes don't move and
// nothing is erased.
const std::string& PlayerStore::StandInHash() const {
    static std::mutex mutex;
    static std::map<std::pair<unsigned long long, size_t>, std::string> byCost;
    std::lock_guard lock(mutex);
    auto [it, added] = byCost.try_emplace({m_Cost.opsLimit, m_Cost.memLimitBytes});
    if (added) it->second = Hash(crypto::RandomHex(16));
    return it->second;
}

bool PlayerStore::CheckRepeatedEmail(std::string_view email) {
    // Exactly this address: a collation may also match it with trailing spaces.
    auto rows = Conn().Query("SELECT m_Email FROM base WHERE m_Email = @email LIMIT 1", {{"email", email}});
    return rows.Next() && rows.GetText("m_Email") == email;
}

bool PlayerStore::CheckAndroidID(std::string_view androidId) {
    auto rows = Conn().Query("SELECT m_AndroidID FROM base WHERE m_AndroidID = @m_AndroidID LIMIT 1",
                             {{"m_AndroidID", androidId}});
    return rows.Count() > 0;
}

int PlayerStore::GetLastUSerID() {
    auto rows = Conn().Query("SELECT MAX(m_ID) FROM base");
    // MAX over an empty table still yields one row, holding null, so that case gives 0. The column
    // is read under the text of its expression.
    if (!rows.Next() || rows.IsNull("MAX(m_ID)")) return 0;
    return rows.GetInt("MAX(m_ID)");
}

std::optional<std::string> PlayerStore::GetEmailByAndroidID(std::string_view androidId) {
    // Several accounts may carry the same device id; the lowest m_ID wins, so the answer does not
    // depend on row order.
    auto rows = Conn().Query("SELECT m_Email FROM base WHERE m_AndroidID = @androidid ORDER BY m_ID LIMIT 1",
                             {{"androidid", androidId}});
    if (!rows.Next() || rows.IsNull("m_Email")) return std::nullopt;
    return rows.GetText("m_Email");
}

std::optional<BaseRow> PlayerStore::GetDataFromDatabase(std::string_view email) {
    auto rows = Conn().Query(BaseSelect() + "WHERE m_Email = @email", {{"email", email}});
    if (!rows.Next()) return std::nullopt;
    return ReadBase(rows);
}

std::optional<BaseRow> PlayerStore::GetDataById(int userId) {
    auto rows = Conn().Query(BaseSelect() + "WHERE m_ID = @id", {{"id", userId}});
    if (!rows.Next()) return std::nullopt;
    return ReadBase(rows);
}

// Null columns become empty strings, so nullopt is the only sign that the row is missing.
std::optional<PlayerDataRow> PlayerStore::GetDataFromPlayerData(int userId) {
    auto rows = Conn().Query(
        "SELECT m_Characters, m_Skins, m_CharacterPowers, m_SpecialPowers, m_CharacterUpgrades, m_SkinNum, "
        "m_PlayerAchievements FROM playerdata WHERE m_ID = @userid",
        {{"userid", userId}});
    if (!rows.Next()) return std::nullopt;
    PlayerDataRow r;
    r.characters = TextOrEmpty(rows, "m_Characters");
    r.skins = TextOrEmpty(rows, "m_Skins");
    r.characterPowers = TextOrEmpty(rows, "m_CharacterPowers");
    r.specialPowers = TextOrEmpty(rows, "m_SpecialPowers");
    r.characterUpgrades = TextOrEmpty(rows, "m_CharacterUpgrades");
    r.skinNum = TextOrEmpty(rows, "m_SkinNum");
    r.playerAchievements = TextOrEmpty(rows, "m_PlayerAchievements");
    return r;
}

// Reserve counts the attempt as failed at the start, so a wrong password needs no further call and
// a right one wipes the count through RecordSuccess. With the throttle's default limit of 5, five
// wrong passwords in a row use it up and the sixth call returns LockedOut without a query or a
// hash check.
LoginResult PlayerStore::CheckCredentials(std::string_view email, std::string_view password) {
    // Counted before the slow check, so that guesses sent at once cannot outrun the count.
    if (m_Throttle && !m_Throttle->Reserve(email)) return LoginResult::LockedOut;
    auto rows = Conn().Query("SELECT m_Email, m_Password FROM base WHERE m_Email = @Email LIMIT 1", {{"Email", email}});
    // A collation may match "a@x.io " to "a@x.io"; only the exact address counts. An
    // unknown address is checked against a stand-in hash so it costs as long as a wrong
    // password.
    bool found = rows.Next() && rows.GetText("m_Email") == email && !rows.IsNull("m_Password");
    bool valid = crypto::VerifyPassword(found ? rows.GetText("m_Password") : StandInHash(), password) && found;
    if (valid && m_Throttle) m_Throttle->RecordSuccess(email);
    return valid ? LoginResult::Valid : LoginResult::Invalid;
}

// Writes only the `base` row; the matching `playerdata` row needs InsertDataToPlayerData, and the
// two calls share no transaction here. CreateAccount does both as one unit.
int PlayerStore::InsertData(std::string_view name, std::string_view email, std::string_view password,
                            std::string_view androidId, std::string_view modifiedDate) {
    std::string hash = Hash(password);
    Conn().Execute(
        "INSERT INTO base (m_Name, m_Email, m_Password, m_ModifiedDate, m_AndroidID) "
        "VALUES (@name, @email, @password, @modifieddate, @androidid)",
        {{"name", name}, {"email", email}, {"password", hash}, {"modifieddate", modifiedDate}, {"androidid", androidId}});
    return int(m_Conn.LastInsertId());
}

void PlayerStore::InsertDataToPlayerData(int userId) {
    Conn().Execute("INSERT INTO playerdata (m_ID) VALUES (@userid)", {{"userid", userId}});
}

// Inserts the `base` row, its `playerdata` row and whatever alsoWrite adds in one transaction. An
// exception from any of these steps leaves before Commit is reached.
int PlayerStore::CreateAccount(std::string_view name, std::string_view email, std::string_view password,
                               std::string_view androidId, std::string_view modifiedDate, const SameTransaction& alsoWrite) {
    std::string hash = Hash(password);  // before the transaction: it takes a while
    sql::Connection& c = Conn();
    sql::Transaction tx(c);
    c.Execute(
        "INSERT INTO base (m_Name, m_Email, m_Password, m_ModifiedDate, m_AndroidID) "
        "VALUES (@name, @email, @password, @modifieddate, @androidid)",
        {{"name", name}, {"email", email}, {"password", hash}, {"modifieddate", modifiedDate}, {"androidid", androidId}});
    // Read right after the insert into `base`, before another insert can replace the value.
    int id = int(c.LastInsertId());
    c.Execute("INSERT INTO playerdata (m_ID) VALUES (@userid)", {{"userid", id}});
    // Runs once both rows exist, so it can refer to the new id. It must write through `c` to be
    // part of this transaction.
    if (alsoWrite) alsoWrite(c, id);
    tx.Commit();
    return id;
}

// A guest's name and address are built from the account id, which is known only after the insert.
// The row therefore starts with an empty name and a null address and is completed by an update in
// the same transaction.
GuestAccount PlayerStore::CreateGuest(std::string_view androidId, std::string_view password,
                                      std::string_view guestDomain, std::string_view modifiedDate,
                                      const SameTransaction& alsoWrite) {
    std::string hash = Hash(password);  // before the transaction: it takes a while
    sql::Connection& c = Conn();
    sql::Transaction tx(c);
    c.Execute(
        "INSERT INTO base (m_Name, m_Email, m_Password, m_ModifiedDate, m_AndroidID) "
        "VALUES (@name, NULL, @password, @modifieddate, @androidid)",
        {{"name", ""}, {"password", hash}, {"modifieddate", modifiedDate}, {"androidid", androidId}});
    GuestAccount guest;
    guest.id = int(c.LastInsertId());
    // Id 42 gives the name "guest42" and the address "guest42@" followed by guestDomain.
    guest.name = "guest" + std::to_string(guest.id);
    guest.email = guest.name + "@" + std::string(guestDomain);
    c.Execute("UPDATE base SET m_Name = @name, m_Email = @email WHERE m_ID = @id",
              {{"name", guest.name}, {"email", guest.email}, {"id", guest.id}});
    c.Execute("INSERT INTO playerdata (m_ID) VALUES (@userid)", {{"userid", guest.id}});
    if (alsoWrite) alsoWrite(c, guest.id);
    tx.Commit();
    return guest;
}

bool PlayerStore::SaveDataToDatabaseBASE(std::string_view email, const BaseUpload& values) {
    auto params = UploadParams(values);
    // The upload parameters are all named after "m_" columns, so "email" can't collide with one of
    // them.
    params.emplace_back("email", email);
    return Conn().Execute(UploadSet() + "WHERE m_Email = @email", params) > 0;
}

bool PlayerStore::SaveBaseById(int userId, const BaseUpload& values) {
    auto params = UploadParams(values);
    params.emplace_back("id", userId);
    return Conn().Execute(UploadSet() + "WHERE m_ID = @id", params) > 0;
}

// Replaces all seven columns at once, so the caller must pass the full row: an empty field
// overwrites the stored text. It does not create a missing row but returns false.
bool PlayerStore::SaveDataToDatabasePLAYERDATA(int userId, const PlayerDataRow& v) {
    return Conn().Execute(
               "UPDATE playerdata SET m_Characters = @newcharacters, m_Skins = @newskins, "
               "m_CharacterPowers = @newcharacterpowers, m_SpecialPowers = @newspecialpowers, "
               "m_CharacterUpgrades = @newcharacterupgrades, m_SkinNum = @newskinnum, "
               "m_PlayerAchievements = @newplayerachievements WHERE m_ID = @userId",
               {{"newcharacters", v.characters},
                {"newskins", v.skins},
                {"newcharacterpowers", v.characterPowers},
                {"newspecialpowers", v.specialPowers},
                {"newcharacterupgrades", v.characterUpgrades},
                {"newskinnum", v.skinNum},
                {"newplayerachievements", v.playerAchievements},
                {"userId", userId}}) > 0;
}

// Finds the account by its old address, so a second call with the same oldEmail no longer matches
// once the address has changed.
bool PlayerStore::UpdateEmailPassword(std::string_view newEmail, std::string_view newPassword,
                                      std::string_view oldEmail) {
    std::string hash = Hash(newPassword);
    return Conn().Execute("UPDATE base SET m_Email = @newemail, m_Password = @newpassword WHERE m_Email = @oldemail",
                          {{"newemail", newEmail}, {"newpassword", hash}, {"oldemail", oldEmail}}) > 0;
}

bool PlayerStore::UpdateEmailPasswordById(int userId, std::string_view newEmail, std::string_view newPassword,
                                          const SameTransaction& alsoWrite) {
    // Hashed before the transaction starts, as in CreateAccount, so the slow step does not keep it
    // open.
    std::string hash = Hash(newPassword);
    sql::Connection& c = Conn();
    sql::Transaction tx(c);
    bool found = c.Execute("UPDATE base SET m_Email = @newemail, m_Password = @newpassword WHERE m_ID = @id",
                           {{"newemail", newEmail}, {"newpassword", hash}, {"id", userId}}) > 0;
    // An unknown id skips alsoWrite; the transaction then commits without changes and the result
    // is false.
    if (found && alsoWrite) alsoWrite(c, userId);
    tx.Commit();
    return found;
}

bool PlayerStore::UpdateName(std::string_view email, std::string_view name) {
    return Conn().Execute("UPDATE base SET m_Name = @newname WHERE m_Email = @email",
                          {{"newname", name}, {"email", email}}) > 0;
}

bool PlayerStore::UpdateNameById(int userId, std::string_view name) {
    return Conn().Execute("UPDATE base SET m_Name = @newname WHERE m_ID = @id", {{"newname", name}, {"id", userId}}) > 0;
}

// Avatar parts and photo number change in one statement, so no reader sees the new one beside the
// old other.
bool PlayerStore::UpdateAvatar(std::string_view email, std::string_view avatarPartsJson, int photoNum) {
    return Conn().Execute(
               "UPDATE base SET m_AvatarParts = @newplayeravatarparts, m_PhotoNum = @newphotonum WHERE m_Email = @email",
               {{"newplayeravatarparts", avatarPartsJson}, {"newphotonum", photoNum}, {"email", email}}) > 0;
}

bool PlayerStore::UpdateAvatarById(int userId, std::string_view avatarPartsJson, int photoNum) {
    return Conn().Execute(
               "UPDATE base SET m_AvatarParts = @newplayeravatarparts, m_PhotoNum = @newphotonum WHERE m_ID = @id",
               {{"newplayeravatarparts", avatarPartsJson}, {"newphotonum", photoNum}, {"id", userId}}) > 0;
}

// m_Players has no upload field, so saving progress leaves it alone; it is written here and in
// SavePlayersUnlockById.
bool PlayerStore::SavePlayersUnlock(std::string_view email, std::string_view playersJson) {
    return Conn().Execute("UPDATE base SET m_Players = @newPlayers WHERE m_Email = @email",
                          {{"newPlayers", playersJson}, {"email", email}}) > 0;
}

bool PlayerStore::SavePlayersUnlockById(int userId, std::string_view playersJson) {
    return Conn().Execute("UPDATE base SET m_Players = @newPlayers WHERE m_ID = @id",
                          {{"newPlayers", playersJson}, {"id", userId}}) > 0;
}

// Replaces passwords stored as plain text with their hashes, one row at a time and with no
// transaction of its own. Rows already done no longer match on a second run, so the method can be
// repeated. Returns the number of rows changed.
int PlayerStore::HashClearPasswords() {
    auto rows = Conn().Query(
        "SELECT m_ID, m_Password FROM base WHERE m_Password IS NOT NULL AND m_Password NOT LIKE '$argon2id$%'");
    int changed = 0;
    while (rows.Next()) {
        std::string clear = rows.GetText("m_Password");
        // The LIKE pattern filters out one hash form in the database; this check leaves alone any
        // other value that already counts as a hash.
        if (crypto::IsPasswordHash(clear)) continue;
        // The comparison with the old text guards a password changed since the query: the update
        // then matches no row and nothing is counted.
        changed += int(m_Conn.Execute("UPDATE base SET m_Password = @hash WHERE m_ID = @id AND m_Password = @clear",
                                      {{"hash", Hash(clear)}, {"id", rows.GetInt("m_ID")}, {"clear", clear}}));
    }
    return changed;
}

// The rank is the number of accounts at the same level or higher, the player included. With levels
// 10, 8, 8 and 5, the ranks are 1, 3, 3 and 4, so tied players share the lower place.
std::optional<int> PlayerStore::GetThisPlayerRank(std::string_view email) {
    auto level = Conn().Scalar("SELECT m_PlayerLevel FROM base WHERE m_Email = @email", {{"email", email}});
    if (std::holds_alternative<sql::Null>(level)) return std::nullopt;
    auto rows = Conn().Query("SELECT COUNT(*) AS ranked FROM base WHERE m_PlayerLevel >= @level", {{"level", level}});
    // COUNT yields one row even when nothing matches, so the result of Next is not checked.
    rows.Next();
    return rows.GetInt("ranked");
}

}  // namespace tv::backend
