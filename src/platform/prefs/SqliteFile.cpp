#include "platform/prefs/SqliteFile.h"

#include <sqlite3.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "core/Log.h"

namespace tv::prefs {

bool SqliteFile::Open(const std::string& path, const char* journalMode, const char* schema) {
    Close();
    m_Path = path;
    m_LastCode = sqlite3_open_v2(path.c_str(), &m_Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (m_LastCode != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails. Fail reads the message from
        // it, so Close has to come after.
        Fail("cannot open");
        Close();
        return false;
    }
    sqlite3_extended_result_codes(m_Db, 0);
    // Two game processes on one data folder wait for each other instead of failing.
    sqlite3_busy_timeout(m_Db, 2000);
    std::string pragmas = std::string("PRAGMA journal_mode=") + journalMode + "; PRAGMA synchronous=FULL;";
    if (!Exec(pragmas.c_str()) || !Exec(schema)) {
        int code = m_LastCode;
        Close();
        m_LastCode = code;
        return false;
    }
    return true;
}

void SqliteFile::Close() {
    if (m_Db) sqlite3_close_v2(m_Db);
    m_Db = nullptr;
}

// Runs the statements in order and stops at the first that fails; earlier ones keep their effect
// unless a transaction is rolled back.
bool SqliteFile::Exec(const char* sql) {
    char* message = nullptr;
    m_LastCode = sqlite3_exec(m_Db, sql, nullptr, nullptr, &message);
    if (m_LastCode == SQLITE_OK) return true;
    Log::Errorf("Error: {}: {}", m_Path, message ? message : sqlite3_errstr(m_LastCode));
    sqlite3_free(message);
    return false;
}

void SqliteFile::Fail(std::string_view what) {
    if (m_Db) m_LastCode = sqlite3_errcode(m_Db);
    Log::Errorf("Error: {}: {}: {}", m_Path, what, m_Db ? sqlite3_errmsg(m_Db) : sqlite3_errstr(m_LastCode));
}

// On failure the statement stays null, so callers check Ok() before they bind or step.
Statement::Statement(SqliteFile& db, const char* sql) : m_Db(db) {
    if (sqlite3_prepare_v2(db.Handle(), sql, -1, &m_Stmt, nullptr) != SQLITE_OK) {
        db.Fail("cannot prepare a statement");
        m_Stmt = nullptr;
    }
}

Statement::~Statement() { sqlite3_finalize(m_Stmt); }

void Statement::Reset() {
    sqlite3_reset(m_Stmt);
    // A reset alone keeps the old bindings, which could leak into the next row.
    sqlite3_clear_bindings(m_Stmt);
}

void Statement::BindText(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go before Step. The
    // explicit length means it needs no terminator.
    sqlite3_bind_text(m_Stmt, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

void Statement::BindBlob(int index, const void* data, size_t size) {
    sqlite3_bind_blob(m_Stmt, index, data, int(size), SQLITE_TRANSIENT);
}

void Statement::BindInt(int index, long long value) { sqlite3_bind_int64(m_Stmt, index, value); }
void Statement::BindDouble(int index, double value) { sqlite3_bind_double(m_Stmt, index, value); }

int Statement::Step() {
    int rc = sqlite3_step(m_Stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) m_Db.Fail("statement failed");
    return rc;
}

namespace {
bool Taken(const std::string& name) {
    struct stat st {};
    // Side files count too, so a leftover log from an earlier damaged copy is not overwritten.
    for (const char* side : {"", "-wal", "-shm", "-journal"})
        if (lstat((name + side).c_str(), &st) == 0) return true;
    return false;
}
}  // namespace

void MoveAside(const std::string& path) {
    // Each damaged copy keeps its own name: NAME.broken, then NAME.broken-2, NAME.broken-3...
    std::string aside = path + ".broken";
    // With prefs.db.broken and prefs.db.broken-2 taken, the result is prefs.db.broken-3.
    for (int n = 2; Taken(aside); ++n) aside = path + ".broken-" + std::to_string(n);
    Log::Errorf("Error: {} is damaged; moved to {} and starting a new one", path, aside);
    std::rename(path.c_str(), aside.c_str());
    // The side files follow the database, as prefs.db-wal to prefs.db.broken-wal, so the new
    // database does not meet an old log. A missing one just fails to rename.
    for (const char* side : {"-wal", "-shm", "-journal"})
        std::rename((path + side).c_str(), (aside + side).c_str());
}

}  // namespace tv::prefs
