#pragma once
// The embedded engine: one SQLite file (WAL, a busy wait so several connections of one
// process can share it), prepared statements kept per statement text.
#include <memory>
#include <string>
#include <unordered_map>

#include "core/sql/Connection.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tv::sql {

class SqliteConnection final : public Connection {
public:
    explicit SqliteConnection(std::string path) : m_Path(std::move(path)) {}
    ~SqliteConnection() override { Close(); }

    Engine Kind() const override { return Engine::Sqlite; }
    void Open() override;
    void Close() override;
    bool IsOpen() const override { return m_Db != nullptr; }
    int64_t Execute(std::string_view statement, const Params& params = {}) override;
    Rows Query(std::string_view statement, const Params& params = {}) override;
    int64_t LastInsertId() override;
    void ExecuteScript(std::string_view script) override;
    void Begin() override;

private:
    struct Prepared {
        sqlite3_stmt* stmt = nullptr;
        std::vector<std::string> names;
    };
    Prepared& Prepare(std::string_view statement, const Params& params);
    [[noreturn]] void Fail(std::string_view what);

    std::string m_Path;
    sqlite3* m_Db = nullptr;
    std::unordered_map<std::string, Prepared> m_Cache;
};

}  // namespace tv::sql
