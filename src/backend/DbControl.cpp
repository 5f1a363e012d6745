/*
 * Runs the account and progress queries and moves their data between the shared records and the
 * database. Most look-ups go through LookUp, the writes through Write; CheckAndroidID and the two
 * row loads call Work themselves. Work runs a closure against the connection object and hands back
 * a value, an error text and a new session token. Closures carry copies of their inputs, and after
 * a wait the records are touched again only once m_Life shows that the component still exists.
 * Awake fills the record pointers, so it has to come first. The DbResult a caller passes must
 * outlive the sequence, which holds it by reference.
 */
#include "backend/DbControl.h"

#include "backend/ExchangingJsons.h"
#include "core/DateTime.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "data/DataStorage.h"
#include "data/GameRecords.h"
#include "data/PlayerData.h"
#include "platform/ComponentRegistry.h"
#include "platform/prefs/CredentialStore.h"
#include "ui/UIData.h"
#include "ui/UIMessage.h"
#include "ui/UISystem.h"

namespace tv {

// Only the notice texts are visited; Bind fills the record pointers.
void DbControl::Reflect(FieldVisitor& v) { v.Field("str_MessageUI", str_MessageUI); }

// Fills only the pointers that are still null, so one set beforehand is kept. Without current
// GameRecords the four record pointers stay as they are, which is why the operations test them
// before use.
void DbControl::Bind() {
    auto* records = GameRecords::Current();
    if (records) {
        if (!m_PlayerData) m_PlayerData = &records->m_PlayerData;
        if (!m_DataStorage) m_DataStorage = &records->m_DataStorage;
        if (!m_Contents) m_Contents = &records->m_Contents;
        if (!m_GameplayData) m_GameplayData = &records->m_GameplayData;
    }
    auto& ui = UIData::Get();
    if (!m_UIGraphicContents) m_UIGraphicContents = &ui.m_UIGraphicContents;
    if (!m_UITextContentsContents) m_UITextContentsContents = &ui.m_UITextContentsContents;
}

void DbControl::Awake() {
    Bind();
    m_Current = this;
    // The connection object is built now and opened by the first operation.
    std::string error;
    // The error text is dropped here because EnsureForm has logged it. On failure m_conn stays
    // empty and the next operation tries to build it again.
    EnsureForm(error);
}

void DbControl::OnDestroy() {
    // Another DbControl may have made itself current already, and its registration must survive
    // the end of this one.
    if (m_Current == this) m_Current = nullptr;
}

// Work that has started holds its own reference to the former object and finishes on it. Passing
// null makes the next EnsureForm build the default one.
void DbControl::UseForm(std::shared_ptr<PlayerDbForm> form) { m_conn = std::move(form); }

// Returns at once when an object is there, so one given through UseForm is never replaced. An
// exception while building becomes a false result with its text in error, since the callers report
// failures through DbResult.
bool DbControl::EnsureForm(std::string& error) {
    if (m_conn) return true;
    try {
        std::string session;
        // With the store closed or no token kept, the connection object is built with an empty
        // session.
        if (CredentialStore::IsOpen()) session = CredentialStore::Get(kSessionKey).value_or("");
        m_conn = MakePlayerDbForm(session);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        Log::Errorf("Error: {}", error);
        return false;
    }
}

void DbControl::KeepSession(const std::string& session) {
    // An empty session means the work brought no new token; the stored one must not be overwritten
    // by it.
    if (session.empty() || !CredentialStore::IsOpen()) return;
    CredentialStore::Set(kSessionKey, session);
}

// Prefers the registered instance and falls back to a component reached from this one. The result
// can still be null, so callers test it.
ExchangingJsons* DbControl::Jsons() const {
    if (ExchangingJsons::m_Current) return ExchangingJsons::m_Current;
    return GetComponent<ExchangingJsons>();
}

void DbControl::ShowDatabaseNotice() {
    // Without configured texts the notice appears with an empty text, where indexing the empty
    // list would be undefined.
    std::string text = str_MessageUI.empty() ? std::string() : str_MessageUI[0];
    if (auto* box = UISystem::ShowMessage("UIMessage_A", 1, text, SpriteRef{})) box->AutoCloseMessage(kNoticeSeconds);
}

// Packs f into a task that turns exceptions into WorkResult fields, so a failure reaches the
// awaiting sequence as ok == false and an error text. The rule decides whether the connection is
// closed after a failure. EnsureForm must have succeeded before, because the task uses form
// without testing it.
template <class T, class F>
AsyncTask<DbControl::WorkResult<T>> DbControl::Work(CloseRule rule, F f) {
    // The identity is copied before the task exists, so the worker doesn't read m_PlayerData while
    // the main thread may change it.
    std::string email = m_PlayerData ? m_PlayerData->m_PlayerEmail : "";
    std::string password = m_PlayerData ? m_PlayerData->m_PlayerPassword : "";
    std::string androidId = m_PlayerData ? m_PlayerData->m_AndroidID : "";
    return AsyncTask<WorkResult<T>>([form = m_conn, rule, f = std::move(f), email, password, androidId]() mutable {
        WorkResult<T> r;
        try {
            // Set on each run and ahead of Open, so a connection left open by an earlier operation
            // also gets the identity the record holds now.
            form->SetIdentity(email, password, androidId);
            if (!form->IsOpen()) form->Open();
            r.value = f(*form);
            r.ok = true;
        } catch (const std::exception& e) {
            r.error = e.what();
        } catch (...) {
            r.error = "unknown database failure";
        }
        // Taken after a failure too, and before the connection is closed: the work may have
        // received a token before it threw.
        r.session = form->TakeNewSession();
        if (rule == CloseRule::Always || r.ok) {
            try {
                // An exception from closing is swallowed so that it can't replace the result: a
                // value already read still counts as ok.
                if (form->IsOpen()) form->Close();
            } catch (...) {
            }
        }
        return r;
    });
}

// Each operation: build the connection object if needed, run the work, and stop quietly
// when this component went away meanwhile (the scene ended).
#define TV_DB_BEGIN(out)                         \
    std::string formError;                       \
    if (!EnsureForm(formError)) {                \
        out.failed = true;                       \
        out.error = formError;                   \
    }                                            \
    std::weak_ptr<bool> alive = m_Life;

// T is what the database work returns and R what the caller receives; use converts one into the
// other back in the sequence. CheckCredentials, for instance, turns a LoginResult into a bool. The
// two functions are taken by value because they must live as long as the suspended coroutine.
template <class T, class R>
Sequence DbControl::LookUp(std::function<T(PlayerDbForm&)> work, bool keepSession, DbResult<R>& out,
                           std::function<R(T&)> use) {
    // A connection object that can't be built ends the look-up with completed still false;
    // EnsureForm has logged the reason.
    TV_DB_BEGIN(out)
    if (out.failed) co_return;
    auto task = Work<T>(CloseRule::OnSuccess, std::move(work));
    auto r = co_await task;
    // Has to come before any use of a member: the component may have been destroyed during the
    // wait. completed stays false, which tells the caller to stop.
    if (alive.expired()) co_return;
    // Done before the failure test, so a token received by work that failed later is kept as well.
    if (keepSession) KeepSession(r.session);
    if (!r.ok) {
        Log::Errorf("Error: {}", r.error);
        out.failed = true;
        out.error = r.error;
        co_return;
    }
    // use may refer to this, which is still valid here because of the test above. completed
    // follows last, once value is in place.
    out.value = use(r.value);
    out.completed = true;
}

// A value of true means the address is already taken.
Sequence DbControl::CheckRepeatedEmail(std::string m_Emails, DbResult<bool>& out) {
    return LookUp<bool, bool>(
        [email = m_Emails](PlayerDbForm& db) { return db.CheckRepeatedEmail(email); }, true, out,
        [email = m_Emails](bool& same) {
            if (same) Log::Infof("We have equal Email {}", email);
            return same;
        });
}

// Doesn't use LookUp, because a failure here completes: the caller gets completed and failed
// together, with value false. Looking at value alone can't tell an unknown device from a database
// that didn't answer.
Sequence DbControl::CheckAndroidID(std::string m_AndroidID, DbResult<bool>& out) {
    TV_DB_BEGIN(out)
    if (out.failed) {
        Log::Errorf("Error checking Android ID: {}", out.error);
        out.completed = true;
        co_return;
    }
    auto task = Work<bool>(CloseRule::Always,
                                 [id = m_AndroidID](PlayerDbForm& db) { return db.CheckAndroidID(id); });
    auto r = co_await task;
    if (alive.expired()) co_return;
    KeepSession(r.session);
    out.completed = true;
    if (!r.ok) {
        Log::Errorf("Error checking Android ID: {}", r.error);
        out.failed = true;
        out.error = r.error;
        out.value = false;
        co_return;
    }
    Log::Info(r.value ? "We have the android id" : "We DON'T have the android id");
    out.value = r.value;
}

// The int argument is ignored, and a new session token from this query is not stored.
Sequence DbControl::GetLastUSerID(int, DbResult<int>& out) {
    return LookUp<int, int>([](PlayerDbForm& db) { return db.GetLastUSerID(); }, false, out, [](int& id) { return id; });
}

// An address that is found also goes into the local player record and is saved before the caller
// sees it. With no match the record keeps its address and the caller gets an empty optional, which
// is not a failure.
Sequence DbControl::GetEmailByAndroidID(std::string m_AndroidID, DbResult<std::optional<std::string>>& out) {
    using Email = std::optional<std::string>;
    return LookUp<Email, Email>(
        [id = m_AndroidID](PlayerDbForm& db) { return db.GetEmailByAndroidID(id); }, true, out,
        [this](Email& email) {
            if (email && m_PlayerData) {
                m_PlayerData->m_PlayerEmail = *email;
                m_PlayerData->SaveData();
            }
            return email;
        });
}

// Loads the base row and spreads it over the player record and the data storage. out.value is not
// written, so callers go by failed and badRow; an account without a row sets neither and changes
// nothing.
Sequence DbControl::GetDataFromDatabaseAsync(std::string m_Emails, DbResult<bool>& out) {
    TV_DB_BEGIN(out)
    std::optional<BaseRow> row;
    if (!out.failed) {
        auto task = Work<std::optional<BaseRow>>(CloseRule::Always, [email = m_Emails](PlayerDbForm& db) { return db.GetDataFromDatabase(email); });
        auto r = co_await task;
        if (alive.expired()) co_return;
        KeepSession(r.session);
        if (r.ok) row = std::move(r.value);
        else { out.failed = true; out.error = r.error; }
    }
    // The notice and the log cover a connection object that couldn't be built as well as a failed
    // query, since both leave their text in out.error.
    if (out.failed) {
        ShowDatabaseNotice();
        Log::Infof("Error while reading database column: {}", out.error);
    } else if (row && m_PlayerData && m_DataStorage) {
        // An exception midway skips the steps after it, the saves included, while fields assigned
        // before it stay changed in memory.
        try {
            m_PlayerData->m_PlayerName = row->name;
            m_PlayerData->m_PlayerEmail = row->email;
            m_PlayerData->m_UserID = row->id;
            m_PlayerData->m_PlayerLevel = row->playerLevel;
            m_PlayerData->m_PlayerImageNum = row->photoNum;
            m_DataStorage->Coin = row->coin;
            m_DataStorage->Gem = row->gem;
            m_DataStorage->m_PlayerXP = row->playerXP;
            m_DataStorage->m_WinCount = row->winCount;
            m_DataStorage->m_LastLevelNum = row->lastLevelUnlock;
            // Must follow the assignment of m_PlayerImageNum, which UpdatingAvatarData reads to
            // choose the picture, and precede SaveData, so that the new avatar parts are in the
            // record when it is saved.
            if (auto* jsons = Jsons()) jsons->UpdatingAvatarData(row->avatarParts);
            m_PlayerData->SaveData();
            m_DataStorage->AcceptBalances();  // the account's own balances, not a jump to refuse
            m_DataStorage->SaveData();
        } catch (const std::exception& e) {
            out.badRow = true;
            out.error = e.what();
            ShowDatabaseNotice();
            Log::Infof("Error while reading database column: {}", e.what());
            Log::Info("Error while reading database column: in GetDataFromDatabaseAsync, applying the base row");
        }
    }
    out.completed = true;
}

// Loads the progress row, whose columns are JSON texts, and applies them to the contents. As in
// the base load, out.value stays untouched, and a missing row or missing records complete without
// a change.
Sequence DbControl::GetDataFromPlayerDataAsync(int m_UserID, DbResult<bool>& out) {
    TV_DB_BEGIN(out)
    std::optional<PlayerDataRow> row;
    if (!out.failed) {
        auto task = Work<std::optional<PlayerDataRow>>(CloseRule::Always, [id = m_UserID](PlayerDbForm& db) { return db.GetDataFromPlayerData(id); });
        auto r = co_await task;
        if (alive.expired()) co_return;
        KeepSession(r.session);
        if (r.ok) row = std::move(r.value);
        else { out.failed = true; out.error = r.error; }
    }
    auto* jsons = Jsons();
    if (!out.failed && row && jsons && m_Contents) {
        // The columns are applied one by one, and the first that throws stops the rest. If the
        // skins text is bad, the character unlocks are already in place, while powers, upgrades
        // and achievements keep their local state.
        try {
            jsons->UpdatePlayersUnlocks(row->characters);
            ExchangingJsons::UpdateItemsUnlocks(m_Contents->m_CharacterSkins, row->skins);
            ExchangingJsons::UpdateItemsUnlocks(m_Contents->m_Powers, row->characterPowers);
            ExchangingJsons::UpdateItemsUnlocks(m_Contents->m_SpecialPower, row->specialPowers);
            ExchangingJsons::UpdateItemsUpgrades(m_Contents->m_Characters, row->characterUpgrades);
            jsons->InsertCharactersSkinNums(row->skinNum);
            jsons->UpdateAchievements(row->playerAchievements);
        } catch (const std::exception& e) {
            out.badRow = true;
            out.error = e.what();
        }
    }
    // One notice serves both cases: the database failed, or a row came back with a column that
    // couldn't be applied.
    if (out.failed || out.badRow) {
        ShowDatabaseNotice();
        Log::Infof("Error while reading database column: {}", out.error);
    }
    out.completed = true;
}

// A wrong password is a completed look-up with value false, not a failure; failed is for a
// database that couldn't answer.
Sequence DbControl::CheckCredentials(std::string m_Emails, std::string m_Password, DbResult<bool>& out) {
    return LookUp<LoginResult, bool>(
        [email = m_Emails, password = std::move(m_Password)](PlayerDbForm& db) {
            return db.CheckCredentials(email, password);
        },
        true, out,
        [email = m_Emails](LoginResult& result) {
            if (result == LoginResult::Valid) Log::Infof("Valid credentials for email: {}", email);
            else if (result == LoginResult::LockedOut) Log::Infof("Too many failed logins for {}; try again later", email);
            // A lockout gives false like any other refusal, so only the log tells the two apart.
            return result == LoginResult::Valid;
        });
}

// Runs work, then effect, then the event, and completes even after a failure, unless the component
// went away during the wait. Empty work skips the database and doesn't count as failed. effect
// runs in each of these cases and learns the outcome from its pointer.
template <class T>
Sequence DbControl::Write(std::function<T(PlayerDbForm&)> work, WriteReport report, DbResult<bool>& out,
                          std::function<void(const T*)> effect) {
    TV_DB_BEGIN(out)
    std::optional<T> value;
    if (!out.failed && work) {
        auto task = Work<T>(CloseRule::Always, std::move(work));
        auto r = co_await task;
        if (alive.expired()) co_return;
        if (report.keepSession) KeepSession(r.session);
        if (r.ok) value = std::move(r.value);
        else { out.failed = true; out.error = r.error; }
    }
    if (out.failed) {
        if (report.notice) ShowDatabaseNotice();
        Log::Info(report.errorPrefix + out.error);
    }
    // The pointer is null when the work failed or there was none. It points into this coroutine's
    // frame, so effect must not keep it.
    if (effect) effect(value ? &*value : nullptr);
    // Raised after effect, so handlers find the local records already changed.
    if (report.raiseInserted) OnInsertedData.Raise();
    out.value = !out.failed;
    out.completed = true;
}

// Adapts work without a result to the template above. Calls that pass a bare lambda end up here,
// because T can't be deduced from a lambda. effect gets no argument and therefore runs without
// knowing whether the work succeeded.
Sequence DbControl::Write(std::function<void(PlayerDbForm&)> work, WriteReport report, DbResult<bool>& out,
                          std::function<void()> effect) {
    std::function<bool(PlayerDbForm&)> counted;
    // The template needs a value to hold, hence the true. Empty work must stay empty: a wrapper
    // around it would look callable and throw once the worker ran it.
    if (work) counted = [work = std::move(work)](PlayerDbForm& db) { work(db); return true; };
    std::function<void(const bool*)> then;
    // Wrapped only when present, for the same reason: the template tests whether there is an
    // effect to call.
    if (effect) then = [effect = std::move(effect)](const bool*) { effect(); };
    return Write<bool>(std::move(counted), report, out, std::move(then));
}

// The date is taken when the operation is requested, not when the worker gets to it. Name, e-mail
// and password go to the local record whatever the outcome; only the id depends on the insert.
Sequence DbControl::InsertDataAsync(std::string m_Name, std::string m_Emails, std::string m_Password,
                                    std::string m_AndroidID, DbResult<bool>& out) {
    return Write<int>(
        [name = m_Name, email = m_Emails, password = m_Password, androidId = m_AndroidID,
         date = LocalDateTime()](PlayerDbForm& db) { return db.InsertData(name, email, password, androidId, date); },
        {}, out,
        [this, name = m_Name, email = m_Emails, password = m_Password](const int* id) {
            if (!m_PlayerData) return;
            m_PlayerData->m_PlayerName = name;
            m_PlayerData->m_PlayerEmail = email;
            m_PlayerData->m_PlayerPassword = password;
            // No id after a failure, or one that isn't positive, leaves the former m_UserID in
            // place.
            if (id && *id > 0) m_PlayerData->m_UserID = *id;
            m_PlayerData->SaveData();
        });
}

Sequence DbControl::InsertDataToPlayerDataAsync(int m_Userid, DbResult<bool>& out) {
    return Write([id = m_Userid](PlayerDbForm& db) { db.InsertDataToPlayerData(id); }, {.keepSession = false}, out);
}

Sequence DbControl::CreateGuestAsync(std::string m_Password, std::string m_AndroidID, DbResult<bool>& out) {
    std::string domain = Settings::Get("guest_email_domain", "guest.tarvona.local");
    return Write<GuestAccount>(
        [password = m_Password, androidId = m_AndroidID, domain, date = LocalDateTime()](PlayerDbForm& db) {
            return db.CreateGuest(androidId, password, domain, date);
        },
        {}, out,
        [this, password = m_Password](const GuestAccount* guest) {
            // Unlike InsertDataAsync, a failure leaves the whole local identity as it was, since
            // the name and the address exist only in the returned account.
            if (!guest || !m_PlayerData) return;
            m_PlayerData->m_UserID = guest->id;
            m_PlayerData->m_PlayerName = guest->name;
            m_PlayerData->m_PlayerEmail = guest->email;
            m_PlayerData->m_PlayerPassword = password;
            m_PlayerData->SaveData();
        });
}

// The local part is an effect without an argument, so it runs even if EndSession failed.
// keepSession is off because the token is about to be deleted anyway.
Sequence DbControl::SignOutAsync(DbResult<bool>& out) {
    return Write([](PlayerDbForm& db) { db.EndSession(); }, {.keepSession = false}, out, [this] {
        if (CredentialStore::IsOpen()) CredentialStore::Delete(kSessionKey);
        if (m_PlayerData) {
            // Copied out first, as the reset below wipes the whole record. The record is
            // overwritten in place, so pointers to it held elsewhere stay valid.
            std::string device = m_PlayerData->m_AndroidID;
            *m_PlayerData = PlayerData{};
            m_PlayerData->m_AndroidID = device;
            m_PlayerData->SaveData();
        }
        Log::Info("Signed out");
    });
}

// Copies the values into the closure now, so changes made while the upload waits for the worker
// are not part of it. Without the two records save stays empty and Write leaves the database
// alone.
Sequence DbControl::SaveDataToDatabaseBASEAsync(std::string m_Emails, DbResult<bool>& out) {
    std::function<void(PlayerDbForm&)> save;
    if (m_PlayerData && m_DataStorage) {
        BaseUpload values;
        values.name = m_PlayerData->m_PlayerName;
        values.photoNum = m_PlayerData->m_PlayerImageNum;
        values.playerLevel = m_PlayerData->m_PlayerLevel;
        values.playerXP = m_DataStorage->m_PlayerXP;
        values.coin = m_DataStorage->Coin;
        values.gem = m_DataStorage->Gem;
        // The text is used as it stands and isn't rebuilt here; changed avatar parts are in it
        // only after ExchangingJsons::UpdateJsons has run.
        if (auto* jsons = Jsons()) values.avatarParts = jsons->m_PlayerAvatarPartsJson;
        values.modifiedDate = LocalDateTime();
        values.winCount = m_DataStorage->m_WinCount;
        values.lastLevelUnlock = m_DataStorage->m_LastLevelNum;
        save = [email = m_Emails, values](PlayerDbForm& db) { db.SaveBase(email, values); };
    }
    return Write(std::move(save), {}, out);
}

// Uploads the columns that GetDataFromPlayerDataAsync reads back, again as a copy made now. If the
// contents or the JSON component are missing, nothing is sent.
Sequence DbControl::SaveDataToDatabasePLAYERDATAAsync(int m_userID, DbResult<bool>& out) {
    std::function<void(PlayerDbForm&)> save;
    auto* jsons = Jsons();
    if (jsons && m_Contents) {
        PlayerDataRow values;
        // The unlock and upgrade texts are made fresh from the contents. The skin numbers and
        // achievements below are ready texts, as current as the last ExchangingJsons::UpdateJsons.
        values.characters = ExchangingJsons::CreateUnlocksJson(m_Contents->m_Characters);
        values.skins = ExchangingJsons::CreateUnlocksJson(m_Contents->m_CharacterSkins);
        values.characterPowers = ExchangingJsons::CreateUnlocksJson(m_Contents->m_Powers);
        values.specialPowers = ExchangingJsons::CreateUnlocksJson(m_Contents->m_SpecialPower);
        values.characterUpgrades = ExchangingJsons::CreateUpgradesJson(m_Contents->m_Characters);
        values.skinNum = jsons->m_CharacterSkinsNumJson;
        values.playerAchievements = jsons->m_PlayerAchievementsJson;
        save = [id = m_userID, values](PlayerDbForm& db) { db.SavePlayerData(id, values); };
    }
    return Write(std::move(save), {.errorPrefix = "ErrorInPlayerData: "}, out);
}

// Work copies the identity from the record before the effect changes it, so this update still goes
// out under the address and password held so far.
Sequence DbControl::UpdateEmailPasswordInDatabaseAsync(std::string m_Emails, std::string m_Password,
                                                       std::string m_OldEmails, DbResult<bool>& out) {
    return Write(
        [email = m_Emails, password = m_Password, old = m_OldEmails](PlayerDbForm& db) {
            db.UpdateEmailPassword(email, password, old);
        },
        {.notice = true, .raiseInserted = true}, out,
        [this, email = m_Emails, password = m_Password] {
            // The event raised after this lets listening screens read the new address from the
            // record.
            if (!m_PlayerData) return;
            m_PlayerData->m_PlayerEmail = email;
            m_PlayerData->m_PlayerPassword = password;
            m_PlayerData->SaveData();
        });
}

Sequence DbControl::UpdateNameInDatabaseAsync(std::string m_Emails, std::string m_Names, DbResult<bool>& out) {
    return Write([email = m_Emails, name = m_Names](PlayerDbForm& db) { db.UpdateName(email, name); },
                 {.notice = true, .raiseInserted = true}, out,
                 [this, email = m_Emails, name = m_Names] {
                     if (!m_PlayerData) return;
                     m_PlayerData->m_PlayerName = name;
                     m_PlayerData->m_PlayerEmail = email;
                     m_PlayerData->SaveData();
                 });
}

// Sends the prepared parts text together with the picture number. The local record isn't changed
// here; without the JSON component the parts text is empty.
Sequence DbControl::UpdateAvatarInDatabaseAsync(std::string m_Emails, int m_Photonum, DbResult<bool>& out) {
    std::string parts;
    if (auto* jsons = Jsons()) parts = jsons->m_PlayerAvatarPartsJson;
    return Write([email = m_Emails, parts, photo = m_Photonum](PlayerDbForm& db) { db.UpdateAvatar(email, parts, photo); },
                 {.notice = true, .raiseInserted = true}, out);
}

// The unlock text is built before the work is queued, so the worker doesn't walk the character
// list.
Sequence DbControl::SavePlayersUnlockAsync(std::string m_Emails, DbResult<bool>& out) {
    std::string players = m_Contents ? ExchangingJsons::CreateUnlocksJson(m_Contents->m_Characters) : "";
    return Write([email = m_Emails, players](PlayerDbForm& db) { db.SavePlayersUnlock(email, players); },
                 {.notice = true, .raiseInserted = true}, out);
}

// A query, yet run through Write so that a failure is swallowed with a notice and the sequence
// completes. out.value says only that the query ran, not that a rank was found.
Sequence DbControl::GetThisPlayerRank(std::string m_Emails, DbResult<bool>& out) {
    return Write<std::optional<int>>(
        [email = m_Emails](PlayerDbForm& db) { return db.GetThisPlayerRank(email); },
        {.errorPrefix = "Error while reading database column:      ", .notice = true}, out,
        [this](const std::optional<int>* rank) {
            // Two levels: a null pointer means the query failed, an empty optional that there is
            // no rank. Either way m_MainPlayerRank keeps its number; with a rank of 7 the double
            // dereference stores 7.
            if (rank && *rank) m_MainPlayerRank = **rank;
        });
}

// Local only: changes and saves the player record without asking the database.
void DbControl::SaveCredentials(const std::string& pName, const std::string& em, const std::string& pass) {
    if (!m_PlayerData) return;
    m_PlayerData->m_PlayerName = pName;
    m_PlayerData->m_PlayerEmail = em;
    m_PlayerData->m_PlayerPassword = pass;
    m_PlayerData->SaveData();
}

// Leaves m_conn in place, so a later operation opens the same object again.
void DbControl::CloseDBConnections() {
    if (!m_conn) return;
    // The closure shares ownership, so the object lasts until it is closed even if this component
    // is destroyed first.
    auto form = m_conn;
    // On the worker, after whatever operation is running.
    detail::RunOnWorker([form] {
        try {
            if (form->IsOpen()) form->Close();
        } catch (...) {
        }
    });
}

TV_COMPONENT(DbControl);

}  // namespace tv
