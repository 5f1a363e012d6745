// The direct forms: the device holds the database login and runs each operation through
// PlayerStore on its own connection (tests of the rules, trusted deployments).
#include <filesystem>

#include "backend/db/PlayerDbForm.h"
#include "core/Settings.h"
#include "platform/DeviceId.h"

namespace tv {
namespace {

// Builds the player database form that the settings choose. MakePlayerDbForm reads the settings,
// turns them into an SQLite or MySQL URL for a DirectForm, or hands the base URL and session to
// the server form. A DirectForm owns its connection and passes each operation to PlayerStore with
// the arguments unchanged. The setup function held here is shared by the direct forms of the
// process and read in Open, so it has to be installed before the first Open that should use it.
EmbeddedSchemaSetup g_EmbeddedSchemaSetup;

class DirectForm : public PlayerDbForm {
public:
    explicit DirectForm(const std::string& url)
        : m_Conn(sql::Connection::Create(url)), m_Store(*m_Conn, &m_Throttle) {}

    bool IsOpen() const override { return m_Conn->IsOpen(); }
    // The connection is opened first because the setup runs on it. While no setup is installed the
    // flag stays false, so one installed later still runs at the next Open.
    void Open() override {
        m_Conn->Open();
        if (!m_SchemaChecked && m_Conn->Kind() == sql::Engine::Sqlite && g_EmbeddedSchemaSetup) {
            g_EmbeddedSchemaSetup(*m_Conn);
            m_SchemaChecked = true;  // only once it worked: a failure is tried again next time
        }
    }
    void Close() override { m_Conn->Close(); }

    bool CheckRepeatedEmail(const std::string& email) override { return m_Store.CheckRepeatedEmail(email); }
    bool CheckAndroidID(const std::string& androidId) override { return m_Store.CheckAndroidID(androidId); }
    int GetLastUSerID() override { return m_Store.GetLastUSerID(); }
    std::optional<std::string> GetEmailByAndroidID(const std::string& androidId) override {
        return m_Store.GetEmailByAndroidID(androidId);
    }
    std::optional<BaseRow> GetDataFromDatabase(const std::string& email) override {
        return m_Store.GetDataFromDatabase(email);
    }
    std::optional<PlayerDataRow> GetDataFromPlayerData(int userId) override {
        return m_Store.GetDataFromPlayerData(userId);
    }
    LoginResult CheckCredentials(const std::string& email, const std::string& password) override {
        return m_Store.CheckCredentials(email, password);
    }
    int InsertData(const std::string& name, const std::string& email, const std::string& password,
                   const std::string& androidId, const std::string& modifiedDate) override {
        // Both rows of the account in one transaction, so a crash never leaves half of it.
        return m_Store.CreateAccount(name, email, password, androidId, modifiedDate);
    }
    // The playerdata row was made with the account.
    void InsertDataToPlayerData(int) override {}
    GuestAccount CreateGuest(const std::string& androidId, const std::string& password, const std::string& guestDomain,
                             const std::string& modifiedDate) override {
        return m_Store.CreateGuest(androidId, password, guestDomain, modifiedDate);
    }
    void SaveBase(const std::string& email, const BaseUpload& values) override {
        m_Store.SaveDataToDatabaseBASE(email, values);
    }
    void SavePlayerData(int userId, const PlayerDataRow& values) override {
        m_Store.SaveDataToDatabasePLAYERDATA(userId, values);
    }
    void UpdateEmailPassword(const std::string& newEmail, const std::string& newPassword,
                             const std::string& oldEmail) override {
        m_Store.UpdateEmailPassword(newEmail, newPassword, oldEmail);
    }
    void UpdateName(const std::string& email, const std::string& name) override { m_Store.UpdateName(email, name); }
    void UpdateAvatar(const std::string& email, const std::string& avatarPartsJson, int photoNum) override {
        m_Store.UpdateAvatar(email, avatarPartsJson, photoNum);
    }
    void SavePlayersUnlock(const std::string& email, const std::string& playersJson) override {
        m_Store.SavePlayersUnlock(email, playersJson);
    }
    std::optional<int> GetThisPlayerRank(const std::string& email) override { return m_Store.GetThisPlayerRank(email); }

private:
    // Kept per form: a second form on the same file runs the setup again, so the setup must cope
    // with a database that is already prepared.
    bool m_SchemaChecked = false;
    // Members are built in declaration order, and m_Store takes the connection and the throttle in
    // its constructor, so it has to stay after both. Destruction runs backwards, so the store goes
    // before what it refers to.
    std::unique_ptr<sql::Connection> m_Conn;
    backend::LoginThrottle m_Throttle;
    backend::PlayerStore m_Store;
};

std::string MysqlUrlFromSettings() {
    std::string url = Settings::Get("db_url");
    // A full db_url wins, and the separate settings are then not read.
    if (!url.empty()) return url;
    // The split form of the same URL; user and password percent-encoded.
    auto encode = [](const std::string& s) {
        std::string out;
        static const char* hex = "0123456789ABCDEF";
        // The unsigned type matters: with a signed char, a byte above 127 would be negative, which
        // isalnum does not accept and which would index outside the hex table.
        for (unsigned char c : s) {
            if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') out += char(c);
            else { out += '%'; out += hex[c >> 4]; out += hex[c & 15]; }
        }
        return out;
    };
    return "mysql://" + encode(Settings::Get("db_user")) + ":" + encode(Settings::Get("db_password")) + "@" +
           Settings::Get("db_host", "127.0.0.1") + ":" + Settings::Get("db_port", "3306") + "/" +
           Settings::Get("db_name", "tarvona");
}

std::string SqliteUrlFromSettings() {
    std::filesystem::path file = Settings::Get("db_file", "players.db");
    // With data folder "/data", "players.db" becomes "/data/players.db". An absolute path is kept,
    // and with no data folder a relative one stays relative to the working directory.
    if (file.is_relative() && !DeviceId::DataDir().empty()) file = std::filesystem::path(DeviceId::DataDir()) / file;
    return "sqlite:" + file.string();
}

}  // namespace

void SetEmbeddedSchemaSetup(EmbeddedSchemaSetup setup) { g_EmbeddedSchemaSetup = std::move(setup); }

std::shared_ptr<PlayerDbForm> MakeDirectForm(const std::string& url) { return std::make_shared<DirectForm>(url); }

// The settings are read at each call, so a changed setting affects the next form made and not one
// already in use. The session is used by the server form alone.
std::shared_ptr<PlayerDbForm> MakePlayerDbForm(const std::string& session) {
    std::string form = Settings::Get("db_connection", "server");
    if (form == "sqlite") return MakeDirectForm(SqliteUrlFromSettings());
    if (form == "mysql") return MakeDirectForm(MysqlUrlFromSettings());
    if (form == "server") {
        return MakeServerForm(Settings::Get("web_base_url", "http://127.0.0.1:8084/"), session);
    }
    throw DbFormError("unknown db_connection \"" + form + "\" (sqlite, mysql or server)");
}

}  // namespace tv
