/*
 * Runs statements on one SQLite database through the sqlite3 C API. Execute and Query both start
 * in Prepare, which finds or compiles the statement in m_Cache and binds the values; they then
 * step it to its end and reset it for the next use. Cached statements belong to the handle in
 * m_Db, so they live exactly as long as the connection is open.
 */
#include "core/sql/SqliteConnection.h"

#include <sqlite3.h>

namespace tv::sql {

void SqliteConnection::Fail(std::string_view what) {
    int code = m_Db ? sqlite3_extended_errcode(m_Db) : SQLITE_ERROR;
    std::string message = std::string(what) + ": " + (m_Db ? sqlite3_errmsg(m_Db) : "no connection");
    // The extended code tells a duplicate key from other broken constraints, such as a foreign
    // key, which stay a plain Error.
    if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY) throw DuplicateKey(message);
    throw Error(message);
}

void SqliteConnection::Open() {
    if (m_Db) return;
    // With NOMUTEX SQLite does not lock the handle itself, so two threads must not use one
    // connection at the same time.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(m_Path.c_str(), &m_Db, flags, nullptr) != SQLITE_OK) {
        // A failed open usually still leaves a handle that holds the message, so the text is
        // copied before the handle is closed.
        std::string message = m_Db ? sqlite3_errmsg(m_Db) : "out of memory";
        sqlite3_close(m_Db);
        m_Db = nullptr;
        throw Error("cannot open " + m_Path + ": " + message);
    }
    sqlite3_busy_timeout(m_Db, 10000);
    sqlite3_extended_result_codes(m_Db, 1);
    try {
        if (m_Path != ":memory:") ExecuteScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
        // SQLite keeps this setting per connection, so it has to be repeated at every open.
        ExecuteScript("PRAGMA foreign_keys=ON;");
    } catch (...) {
        // m_Db is already set here; without Close, IsOpen would report a half-configured
        // connection as open.
        Close();
        throw;
    }
}

void SqliteConnection::Close() {
    // sqlite3_close refuses to close a handle that still has unfinalized statements, so these go
    // first.
    for (auto& [text, p] : m_Cache) sqlite3_finalize(p.stmt);
    m_Cache.clear();
    if (m_Db) sqlite3_close(m_Db);
    m_Db = nullptr;
}

// The returned reference points into m_Cache; later insertions do not move it, but Close ends its
// life.
SqliteConnection::Prepared& SqliteConnection::Prepare(std::string_view statement, const Params& params) {
    if (!m_Db) throw Error("the database connection is closed");
    auto it = m_Cache.find(std::string(statement));
    if (it == m_Cache.end()) {
        Positional positional = ToPositional(statement);
        Prepared p;
        if (sqlite3_prepare_v3(m_Db, positional.text.c_str(), int(positional.text.size()), SQLITE_PREPARE_PERSISTENT,
                               &p.stmt, nullptr) != SQLITE_OK)
            Fail("cannot prepare a statement");
        p.names = std::move(positional.names);
        it = m_Cache.emplace(std::string(statement), std::move(p)).first;
    }
    Prepared& p = it->second;
    // SQLite rejects binding to a statement that is still mid-run, so the reset comes before any
    // bind.
    sqlite3_reset(p.stmt);
    sqlite3_clear_bindings(p.stmt);
    Positional names{{}, p.names};
    auto values = OrderParams(names, params);
    for (size_t i = 0; i < values.size(); ++i) {
        // SQLite numbers parameters from 1, so values[0] goes to index 1.
        int index = int(i + 1);
        const Value& v = *values[i];
        int rc = SQLITE_OK;
        if (auto* n = std::get_if<int64_t>(&v))
            rc = sqlite3_bind_int64(p.stmt, index, *n);
        else if (auto* d = std::get_if<double>(&v))
            rc = sqlite3_bind_double(p.stmt, index, *d);
        else if (auto* s = std::get_if<std::string>(&v))
            rc = sqlite3_bind_text(p.stmt, index, s->data(), int(s->size()), SQLITE_TRANSIENT);
        else
            rc = sqlite3_bind_null(p.stmt, index);
        if (rc != SQLITE_OK) Fail("cannot bind @" + p.names[i]);
    }
    return p;
}

int64_t SqliteConnection::Execute(std::string_view statement, const Params& params) {
    Prepared& p = Prepare(statement, params);
    int rc;
    while ((rc = sqlite3_step(p.stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        // The reset reports the step's error once more, so m_Db still holds it when Fail reads it.
        sqlite3_reset(p.stmt);
        Fail("statement failed");
    }
    sqlite3_reset(p.stmt);
    return sqlite3_changes64(m_Db);
}

Rows SqliteConnection::Query(std::string_view statement, const Params& params) {
    Prepared& p = Prepare(statement, params);
    int columns = sqlite3_column_count(p.stmt);
    std::vector<std::string> names;
    for (int i = 0; i < columns; ++i) names.emplace_back(sqlite3_column_name(p.stmt, i));
    std::vector<std::vector<Value>> rows;
    int rc;
    while ((rc = sqlite3_step(p.stmt)) == SQLITE_ROW) {
        std::vector<Value> row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i) {
            switch (sqlite3_column_type(p.stmt, i)) {
                case SQLITE_INTEGER: row.emplace_back(int64_t(sqlite3_column_int64(p.stmt, i))); break;
                case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(p.stmt, i)); break;
                case SQLITE_NULL: row.emplace_back(Null{}); break;
                default: {
                    // sqlite3_column_text may convert the value, so it runs before the byte count
                    // is taken; an empty blob gives a null pointer.
                    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(p.stmt, i));
                    row.emplace_back(std::string(text ? text : "", size_t(sqlite3_column_bytes(p.stmt, i))));
                }
            }
        }
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        sqlite3_reset(p.stmt);
        Fail("query failed");
    }
    sqlite3_reset(p.stmt);
    return Rows(std::move(names), std::move(rows));
}

int64_t SqliteConnection::LastInsertId() {
    if (!m_Db) throw Error("the database connection is closed");
    return sqlite3_last_insert_rowid(m_Db);
}

void SqliteConnection::ExecuteScript(std::string_view script) {
    if (!m_Db) throw Error("the database connection is closed");
    std::string text(script);
    char* message = nullptr;
    if (sqlite3_exec(m_Db, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::string why = message ? message : "unknown error";
        sqlite3_free(message);
        throw Error("script failed: " + why);
    }
}

// Takes the write lock at once, so waiting happens here under the busy timeout and not at a later
// write inside the transaction.
void SqliteConnection::Begin() { Execute("BEGIN IMMEDIATE"); }

}  // namespace tv::sql
