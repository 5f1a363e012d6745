#pragma once
// The player database of the current scene: one asynchronous operation per query. Each
// operation runs its database work on the worker thread and resumes on the main thread,
// where it applies the results to the shared records, writes its log lines and shows the
// database-error notice. Callers run the operations one after another from a sequence:
//
//   DbResult<bool> known;
//   co_await DbControl::m_Current->CheckAndroidID(id, known);
//   if (!known.completed) co_return;   // the error passed to this caller
//
// `completed` is false when an error passes to the caller (the look-ups) and when the
// owner went away; the writes swallow their errors and complete, with `failed` set.
//
// Connection handling: an operation opens m_conn only when it is closed. The inserts,
// updates, CheckAndroidID and the two row loads close it in every case; CheckRepeatedEmail,
// GetLastUSerID, GetEmailByAndroidID and CheckCredentials close it only when they finish
// normally, so a later operation may find it open and use it.
//
// Which database: the setting db_connection (sqlite, mysql, server), see PlayerDbForm.h.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/db/PlayerDbForm.h"
#include "platform/Async.h"
#include "platform/EventList.h"
#include "platform/GameObject.h"

namespace tv {

class DataStorage;
class ExchangingJsons;
struct PlayerData;
struct Contents;
struct GameplayData;
struct UIGraphicContents;
struct UITextContents;

template <class T>
struct DbResult {
    bool completed = false;  // ran to its end (false: the error passed to the caller)
    bool failed = false;     // the database could not be asked or refused, swallowed or not
    bool badRow = false;     // a row came back but one of its values could not be applied
    T value{};
    std::string error;
};

// A list of handlers without arguments, added and removed by the screens that listen.
using DbEvent = EventList<>;

class DbControl : public Component {
public:
    static inline DbControl* m_Current = nullptr;
    static constexpr const char* kSessionKey = "m_SessionToken";
    static constexpr float kNoticeSeconds = 1;

    std::shared_ptr<PlayerDbForm> m_conn;
    int m_MainPlayerRank = 0;
    std::vector<std::string> str_MessageUI;  // 0: the database-error notice

    PlayerData* m_PlayerData = nullptr;
    DataStorage* m_DataStorage = nullptr;
    Contents* m_Contents = nullptr;
    GameplayData* m_GameplayData = nullptr;
    UIGraphicContents* m_UIGraphicContents = nullptr;
    UITextContents* m_UITextContentsContents = nullptr;

    DbEvent OnInsertedData;  // after each of the four small updates
    DbEvent OnUploaddData;   // for screens; nothing raises it

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

    // Replaces the connection object (tests, tools); the default comes from the settings.
    void UseForm(std::shared_ptr<PlayerDbForm> form);

    Sequence CheckRepeatedEmail(std::string m_Emails, DbResult<bool>& out);
    Sequence CheckAndroidID(std::string m_AndroidID, DbResult<bool>& out);
    Sequence GetLastUSerID(int m_LastUserID, DbResult<int>& out);
    Sequence GetEmailByAndroidID(std::string m_AndroidID, DbResult<std::optional<std::string>>& out);
    Sequence GetDataFromDatabaseAsync(std::string m_Emails, DbResult<bool>& out);
    Sequence GetDataFromPlayerDataAsync(int m_UserID, DbResult<bool>& out);
    Sequence CheckCredentials(std::string m_Emails, std::string m_Password, DbResult<bool>& out);
    Sequence InsertDataAsync(std::string m_Name, std::string m_Emails, std::string m_Password, std::string m_AndroidID,
                             DbResult<bool>& out);
    Sequence InsertDataToPlayerDataAsync(int m_Userid, DbResult<bool>& out);
    // A guest account in one step: its id is the one the database gave the new row, and
    // its name and e-mail are made from that id. Sets and saves the identity on success.
    Sequence CreateGuestAsync(std::string m_Password, std::string m_AndroidID, DbResult<bool>& out);
    Sequence SaveDataToDatabaseBASEAsync(std::string m_Emails, DbResult<bool>& out);
    Sequence SaveDataToDatabasePLAYERDATAAsync(int m_userID, DbResult<bool>& out);
    Sequence UpdateEmailPasswordInDatabaseAsync(std::string m_Emails, std::string m_Password, std::string m_OldEmails,
                                                DbResult<bool>& out);
    Sequence UpdateNameInDatabaseAsync(std::string m_Emails, std::string m_Names, DbResult<bool>& out);
    Sequence UpdateAvatarInDatabaseAsync(std::string m_Emails, int m_Photonum, DbResult<bool>& out);
    Sequence SavePlayersUnlockAsync(std::string m_Emails, DbResult<bool>& out);
    // Asynchronous like the others (it waits for the database); the count goes to
    // m_MainPlayerRank.
    Sequence GetThisPlayerRank(std::string m_Emails, DbResult<bool>& out);

    // Ends the account's session on the server and lets go of the account on this device:
    // the identity goes back to a fresh one (the device identifier stays), the session and
    // the password leave the credential store. The local part runs even when the server
    // cannot be told (failed is set then).
    Sequence SignOutAsync(DbResult<bool>& out);

    void SaveCredentials(const std::string& pName, const std::string& em, const std::string& pass);
    void CloseDBConnections();

    // The database-error notice, closing itself after a second.
    void ShowDatabaseNotice();

private:
    enum class CloseRule { Always, OnSuccess };
    template <class T>
    struct WorkResult {
        bool ok = false;
        T value{};
        std::string error;
        std::string session;
    };
    // The work on the worker, opening the connection first when it is closed.
    template <class T, class F>
    AsyncTask<WorkResult<T>> Work(CloseRule rule, F f);
    // A look-up whose failure passes to the caller: logged, out left incomplete and the
    // connection left open; on success out gets use(the work's value).
    template <class T, class R>
    Sequence LookUp(std::function<T(PlayerDbForm&)> work, bool keepSession, DbResult<R>& out,
                    std::function<R(T&)> use);
    // How a write reports the failure it swallows.
    struct WriteReport {
        const char* errorPrefix = "Error: ";  // the log line, before the error
        bool notice = false;                  // the database-error notice too
        bool keepSession = true;
        bool raiseInserted = false;           // OnInsertedData afterwards, failed or not
    };
    // A write: the work (none when empty) on the worker, its failure logged and kept in
    // out, then the local effect (given the work's value when it succeeded) and completion.
    template <class T>
    Sequence Write(std::function<T(PlayerDbForm&)> work, WriteReport report, DbResult<bool>& out,
                   std::function<void(const T*)> effect = {});
    Sequence Write(std::function<void(PlayerDbForm&)> work, WriteReport report, DbResult<bool>& out,
                   std::function<void()> effect = {});
    bool EnsureForm(std::string& error);
    void KeepSession(const std::string& session);
    ExchangingJsons* Jsons() const;
    std::shared_ptr<bool> m_Life = std::make_shared<bool>(true);  // gone with this component
    void Bind();
};

}  // namespace tv
