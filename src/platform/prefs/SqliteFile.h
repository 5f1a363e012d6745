#pragma once
// A small owner of one SQLite connection for the on-device stores (preferences,
// credentials). Errors are logged with the file name; nothing here throws.
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace tv::prefs {

class SqliteFile {
public:
    SqliteFile() = default;
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;
    ~SqliteFile() { Close(); }

    // Opens (creating) `path` with the given journal mode ("WAL" or "DELETE") and
    // synchronous=FULL, then runs `schema`. On failure the connection is closed and
    // LastCode() tells why (SQLITE_NOTADB / SQLITE_CORRUPT for a damaged file).
    bool Open(const std::string& path, const char* journalMode, const char* schema);
    void Close();
    bool IsOpen() const { return m_Db != nullptr; }
    sqlite3* Handle() const { return m_Db; }
    const std::string& Path() const { return m_Path; }
    int LastCode() const { return m_LastCode; }

    // Runs statements without results; logs and returns false on error.
    bool Exec(const char* sql);
    // Logs "what: <sqlite message>" and remembers the error code.
    void Fail(std::string_view what);

private:
    sqlite3* m_Db = nullptr;
    std::string m_Path;
    int m_LastCode = 0;
};

// A prepared statement, finalized on scope exit.
class Statement {
public:
    Statement(SqliteFile& db, const char* sql);
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();
    bool Ok() const { return m_Stmt != nullptr; }
    sqlite3_stmt* Get() const { return m_Stmt; }
    void Reset();
    void BindText(int index, std::string_view text);
    void BindBlob(int index, const void* data, size_t size);
    void BindInt(int index, long long value);
    void BindDouble(int index, double value);
    // SQLITE_ROW, SQLITE_DONE or an error code (logged).
    int Step();

private:
    SqliteFile& m_Db;
    sqlite3_stmt* m_Stmt = nullptr;
};

// Moves a damaged database (and its -wal / -shm / -journal side files) out of the way
// as "<path>.broken" so that a fresh one can be created; logged.
void MoveAside(const std::string& path);

}  // namespace tv::prefs
