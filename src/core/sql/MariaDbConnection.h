/*
 * Declares the MariaDB side of Connection around one client handle, m_Db, whose being non-null is
 * what IsOpen reports. The client library's structs are only forward-declared, so code that
 * includes this header does not need the library's own headers.
 */
#pragma once
// MySQL / MariaDB through MariaDB Connector/C: server-side prepared statements (binary
// protocol, values never in the statement text), kept per statement text, utf8mb4.
#include <string>
#include <unordered_map>

#include "core/sql/Connection.h"

struct st_mysql;
struct st_mysql_stmt;

namespace tv::sql {

class MariaDbConnection final : public Connection {
public:
    explicit MariaDbConnection(Url url) : m_Url(std::move(url)) {}
    ~MariaDbConnection() override { Close(); }

    Engine Kind() const override { return Engine::MariaDb; }
    void Open() override;
    void Close() override;
    bool IsOpen() const override { return m_Db != nullptr; }
    int64_t Execute(std::string_view statement, const Params& params = {}) override;
    Rows Query(std::string_view statement, const Params& params = {}) override;
    // Returns the kept m_LastInsertId without asking the server or checking that the connection is
    // open; it reads 0 until something sets it.
    int64_t LastInsertId() override { return m_LastInsertId; }
    void ExecuteScript(std::string_view script) override;

private:
    struct Prepared {
        st_mysql_stmt* stmt = nullptr;
        std::vector<std::string> names;
    };
    Prepared& Run(std::string_view statement, const Params& params);
    [[noreturn]] void Fail(std::string_view what, unsigned code, const char* message);

    Url m_Url;
    st_mysql* m_Db = nullptr;
    std::unordered_map<std::string, Prepared> m_Cache;
    int64_t m_LastInsertId = 0;
};

}  // namespace tv::sql
