// The server form: the device holds no database login. Each operation is a JSON POST to
// tarvona-server's player API (server/API.md), which runs the same statement on its own
// database, acting only on the row of the session's account. Guest creation, the restore
// by device identifier and a valid login hand out the session token; the account
// operations send it as "Authorization: Bearer TOKEN" and, when it has run out, sign in
// again once with the account the device holds.
#include <type_traits>

#include "backend/db/PlayerDbForm.h"
#include "core/JsonRecord.h"
#include "platform/net/Http.h"

namespace tv {
namespace {

// Carries out the player database operations as HTTP requests. Operations on an account go through
// Account, which adds the session token by way of Post and, after a 401, signs in through
// SignInAgain and repeats the request once; the others call Post directly. Keep stores each token
// received twice: m_Session for the next requests, m_NewSession until TakeNewSession collects it.
// SetIdentity has to come before an account operation, since signing in again relies on the email,
// password and device identifier it stored.
struct Answer {
    long status = 0;
    std::string body;
};

// A whole answer with a status the operation does not take; 401 says the session ran out.
class StatusError : public DbFormError {
public:
    StatusError(long status, const std::string& what) : DbFormError(what), m_Status(status) {}
    long Status() const { return m_Status; }

private:
    long m_Status;
};

constexpr long kNoSession = 401;

class ServerForm : public PlayerDbForm {
public:
    ServerForm(std::string base, std::string session) : m_Base(std::move(base)), m_Session(std::move(session)) {
        if (!m_Base.empty() && m_Base.back() != '/') m_Base += '/';
    }

    // No connection to hold: "open" only marks the operation's span.
    bool IsOpen() const override { return m_Open; }
    void Open() override { m_Open = true; }
    void Close() override { m_Open = false; }

    void SetIdentity(const std::string& email, const std::string& password, const std::string& androidId) override {
        m_Email = email;
        m_Password = password;
        m_AndroidId = androidId;
    }
    // Hands the token over once: the exchange empties m_NewSession, so a second call returns ""
    // until Keep stores another token. m_Session is untouched and requests go on using it.
    std::string TakeNewSession() override { return std::exchange(m_NewSession, {}); }

    void EndSession() override {
        if (m_Session.empty()) return;
        // The token goes whatever the server answers; 401 says it had ended already.
        struct Forget {
            ServerForm& form;
            ~Forget() {
                form.m_Session.clear();
                form.m_NewSession.clear();
            }
        } forget{*this};
        Post("api/logout", JsonObjectWriter(), true, {kNoSession});
    }

    // An answer without an "exists" field counts as false, while a failed request throws from Post
    // and is never reported as "not found".
    bool CheckRepeatedEmail(const std::string& email) override {
        return Read(Post("api/check-email", JsonObjectWriter().Add("email", email))).Bool("exists").value_or(false);
    }
    bool CheckAndroidID(const std::string& androidId) override {
        return Read(Post("api/check-android-id", JsonObjectWriter().Add("androidId", androidId))).Bool("exists").value_or(false);
    }
    int GetLastUSerID() override { return Read(Post("api/last-user-id", JsonObjectWriter())).Int("id").value_or(0); }

    std::optional<std::string> GetEmailByAndroidID(const std::string& androidId) override {
        // Sent without a session, since this call is what obtains one. 404 is let through as the
        // ordinary answer for a device with no account; other error statuses throw.
        auto a = Post("api/restore", JsonObjectWriter().Add("androidId", androidId), false, {404});
        if (a.status == 404) return std::nullopt;
        JsonObjectReader r(a.body);
        Keep(r);
        return r.String("email");
    }

    std::optional<BaseRow> GetDataFromDatabase(const std::string& email) override {
        auto a = Account("api/account/base", JsonObjectWriter(), {404});
        if (a.status == 404) return std::nullopt;
        JsonObjectReader r(a.body);
        BaseRow row;
        backend::ForEachAccountField(row, [&](const backend::AccountColumn& c, auto& field) {
            using T = std::decay_t<decltype(field)>;
            if constexpr (std::is_same_v<T, std::string>)
                field = r.String(c.json).value_or("");
            else if constexpr (std::is_same_v<T, bool>)
                field = r.Bool(c.json).value_or(false);
            else
                field = r.Int(c.json).value_or(0);
        });
        // The session's own row: a request for another address finds nothing.
        if (row.email != email) return std::nullopt;
        return row;
    }

    // The user id is not sent, as the session decides whose row is read. The columns are passed on
    // as plain strings without looking inside them.
    std::optional<PlayerDataRow> GetDataFromPlayerData(int) override {
        auto a = Account("api/account/playerdata", JsonObjectWriter(), {404});
        if (a.status == 404) return std::nullopt;
        JsonObjectReader r(a.body);
        PlayerDataRow row;
        row.characters = r.String("characters").value_or("");
        row.skins = r.String("skins").value_or("");
        row.characterPowers = r.String("characterPowers").value_or("");
        row.specialPowers = r.String("specialPowers").value_or("");
        row.characterUpgrades = r.String("characterUpgrades").value_or("");
        row.skinNum = r.String("skinNum").value_or("");
        row.playerAchievements = r.String("playerAchievements").value_or("");
        return row;
    }

    LoginResult CheckCredentials(const std::string& email, const std::string& password) override {
        // 429 has its own result, so the caller can tell a lockout from a wrong password. It is
        // checked before the body is read, so that answer needs no JSON of any particular form.
        auto a = Post("api/login", JsonObjectWriter().Add("email", email).Add("password", password), false, {429});
        if (a.status == 429) return LoginResult::LockedOut;
        JsonObjectReader r(a.body);
        // A refused login is expected as a 200 answer whose "valid" is false or absent. Returning
        // before Keep leaves the current session as it was.
        if (!r.Bool("valid").value_or(false)) return LoginResult::Invalid;
        Keep(r);
        return LoginResult::Valid;
    }

    int InsertData(const std::string& name, const std::string& email, const std::string& password,
                   const std::string& androidId, const std::string& modifiedDate) override {
        JsonObjectReader r(Post("api/signup", JsonObjectWriter()
                                                   .Add("name", name)
                                                   .Add("email", email)
                                                   .Add("password", password)
                                                   .Add("androidId", androidId)
                                                   .Add("modifiedDate", modifiedDate))
                               .body);
        // The token in the answer makes the new account the session's account, so the account
        // operations that follow act on it without a separate login.
        Keep(r);
        return r.Int("id").value_or(0);
    }
    // The server makes both rows of an account at sign-up.
    void InsertDataToPlayerData(int) override {}

    // The guest domain is not sent: the name and email of the guest are taken from the answer,
    // whereas the direct form passes the domain to its store.
    GuestAccount CreateGuest(const std::string& androidId, const std::string& password, const std::string&,
                             const std::string& modifiedDate) override {
        JsonObjectReader r(Post("api/guest", JsonObjectWriter()
                                                  .Add("androidId", androidId)
                                                  .Add("password", password)
                                                  .Add("modifiedDate", modifiedDate))
                               .body);
        Keep(r);
        GuestAccount g;
        g.id = r.Int("id").value_or(0);
        g.name = r.String("name").value_or("");
        g.email = r.String("email").value_or("");
        // Without a positive id and an email the caller could not address the account later, so
        // such an answer is treated as a failure rather than returned half filled.
        if (g.id <= 0 || g.email.empty()) throw DbFormError("the server made no guest account");
        return g;
    }

    void SaveBase(const std::string&, const BaseUpload& v) override {
        JsonObjectWriter body;
        backend::ForEachAccountField(v, [&](const backend::AccountColumn& c, const auto& field) { body.Add(c.json, field); });
        Write("api/account/save-base", body);
    }
    void SavePlayerData(int, const PlayerDataRow& v) override {
        Write("api/account/save-playerdata", JsonObjectWriter()
                                                   .Add("characters", v.characters)
                                                   .Add("skins", v.skins)
                                                   .Add("characterPowers", v.characterPowers)
                                                   .Add("specialPowers", v.specialPowers)
                                                   .Add("characterUpgrades", v.characterUpgrades)
                                                   .Add("skinNum", v.skinNum)
                                                   .Add("playerAchievements", v.playerAchievements));
    }
    void UpdateEmailPassword(const std::string& newEmail, const std::string& newPassword, const std::string&) override {
        Write("api/account/email-password", JsonObjectWriter().Add("email", newEmail).Add("password", newPassword));
        // The next sign-in uses the new account details.
        m_Email = newEmail;
        m_Password = newPassword;
    }
    void UpdateName(const std::string&, const std::string& name) override {
        Write("api/account/name", JsonObjectWriter().Add("name", name));
    }
    void UpdateAvatar(const std::string&, const std::string& avatarPartsJson, int photoNum) override {
        Write("api/account/avatar", JsonObjectWriter().Add("avatarParts", avatarPartsJson).Add("photoNum", photoNum));
    }
    void SavePlayersUnlock(const std::string&, const std::string& playersJson) override {
        Write("api/account/players-unlock", JsonObjectWriter().Add("players", playersJson));
    }
    std::optional<int> GetThisPlayerRank(const std::string&) override {
        return JsonObjectReader(Account("api/account/rank", JsonObjectWriter()).body).Int("rank");
    }

private:
    static JsonObjectReader Read(const Answer& a) { return JsonObjectReader(a.body); }

    // An answer without a token, or with an empty one, changes nothing, so a working session is
    // not wiped. If two tokens arrive before TakeNewSession is called, only the later one is
    // handed out.
    void Keep(const JsonObjectReader& r) {
        if (auto token = r.String("token"); token && !token->empty()) {
            m_Session = *token;
            m_NewSession = *token;
        }
    }

    // One request; a status other than 200 or one of `allowed` throws with the server's reason.
    Answer Post(const std::string& path, const JsonObjectWriter& body, bool withSession = false,
                std::initializer_list<long> allowed = {}) {
        std::vector<std::string> headers;
        if (withSession && !m_Session.empty()) headers.push_back("Authorization: Bearer " + m_Session);
        auto r = Http::PostJson(m_Base + path, body.Text(), headers);
        if (r.outcome == Http::Outcome::ConnectionError)
            throw DbFormError("no whole answer from the player server at " + m_Base + ": " + r.error);
        if (r.status == 200) return {r.status, std::move(r.body)};
        for (long s : allowed)
            if (r.status == s) return {r.status, std::move(r.body)};
        std::string reason;
        try {
            reason = JsonObjectReader(r.body).String("error").value_or("");
        } catch (const JsonError&) {
        }
        throw StatusError(r.status, "player server answered " + std::to_string(r.status) + (reason.empty() ? "" : ": " + reason));
    }

    // An operation on the session's account, signing in again once when the session ran out.
    Answer Account(const std::string& path, const JsonObjectWriter& body, std::initializer_list<long> allowed = {}) {
        try {
            return Post(path, body, true, allowed);
        } catch (const StatusError& e) {
            if (e.Status() != kNoSession || !SignInAgain()) throw;
        }
        return Post(path, body, true, allowed);
    }

    // A write on the session's account: kept only when the server says so ("saved": true);
    // any other answer, one without that member included, is a failed write.
    void Write(const std::string& path, const JsonObjectWriter& body) {
        if (JsonObjectReader(Account(path, body).body).Bool("saved") != true)
            throw DbFormError("the player server did not keep " + path);
    }

    // A new session for the account the device holds: by its password, else by the device
    // identifier when that device made this very account.
    bool SignInAgain() {
        if (m_Email.empty()) return false;
        // When a password is held its result is final: a refused or locked-out login does not fall
        // back to the device identifier.
        if (!m_Password.empty()) return CheckCredentials(m_Email, m_Password) == LoginResult::Valid;
        if (m_AndroidId.empty()) return false;
        auto a = Post("api/restore", JsonObjectWriter().Add("androidId", m_AndroidId), false, {404});
        if (a.status == 404) return false;
        JsonObjectReader r(a.body);
        // The identifier may lead to a different account from the one in use. Keeping that token
        // would send the repeated request, perhaps a save, to the wrong row, so the emails are
        // compared before Keep.
        if (r.String("email").value_or("") != m_Email) return false;
        Keep(r);
        return true;
    }

    std::string m_Base;
    std::string m_Session;
    // Set only by Keep and emptied by TakeNewSession; the token passed to the constructor is not
    // reported back as new.
    std::string m_NewSession;
    std::string m_Email, m_Password, m_AndroidId;
    bool m_Open = false;
};

}  // namespace

std::shared_ptr<PlayerDbForm> MakeServerForm(const std::string& baseUrl, const std::string& session) {
    return std::make_shared<ServerForm>(baseUrl, session);
}

}  // namespace tv
