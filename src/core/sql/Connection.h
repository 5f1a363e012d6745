#pragma once
// One interface to the player database, whichever engine holds it:
//
//   auto db = sql::Connection::Create("sqlite:players.db");   // or mysql://user:pw@host:3306/db
//   db->Open();
//   auto rows = db->Query("SELECT m_ID FROM base WHERE m_Email = @email", {{"email", address}});
//   while (rows.Next()) int id = rows.GetInt("m_ID");
//
// Statements name their parameters as @name (letters, digits, _); values are always bound,
// never pasted into the text. A connection is for one thread at a time. Every failure (no
// server, a failed statement, a value that cannot be read as the asked type) throws
// sql::Error; nothing here logs.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tv::sql {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A duplicate key (a unique index refused the row): callers often answer it differently.
class DuplicateKey : public Error {
public:
    using Error::Error;
};

using Null = std::monostate;
using Value = std::variant<Null, int64_t, double, std::string>;

struct Param {
    std::string name;  // without the @
    Value value;
    Param(std::string n, Value v) : name(std::move(n)), value(std::move(v)) {}
    Param(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
    Param(std::string n, std::string_view v) : name(std::move(n)), value(std::string(v)) {}
    Param(std::string n, const std::string& v) : name(std::move(n)), value(v) {}
    Param(std::string n, std::string&& v) : name(std::move(n)), value(std::move(v)) {}
    Param(std::string n, int v) : name(std::move(n)), value(int64_t(v)) {}
    Param(std::string n, long v) : name(std::move(n)), value(int64_t(v)) {}
    Param(std::string n, long long v) : name(std::move(n)), value(int64_t(v)) {}
};
using Params = std::vector<Param>;

// The rows of one query, read into memory; columns by name (as the statement names them,
// e.g. "MAX(m_ID)" or an alias).
class Rows {
public:
    Rows() = default;
    Rows(std::vector<std::string> columns, std::vector<std::vector<Value>> rows)
        : m_Columns(std::move(columns)), m_Rows(std::move(rows)) {}
    // Moves to the next row; false after the last.
    bool Next();
    size_t Count() const { return m_Rows.size(); }
    const std::vector<std::string>& Columns() const { return m_Columns; }

    bool IsNull(std::string_view column) const;
    // Throws Error when the column is absent, null or not a whole number.
    int64_t GetInt64(std::string_view column) const;
    int GetInt(std::string_view column) const;  // also throws when out of 32-bit range
    // Numbers come back in decimal; throws when the column is absent or null.
    std::string GetText(std::string_view column) const;
    std::optional<std::string> GetOptionalText(std::string_view column) const;
    const Value& Get(std::string_view column) const;

private:
    size_t Index(std::string_view column) const;
    std::vector<std::string> m_Columns;
    std::vector<std::vector<Value>> m_Rows;
    size_t m_Next = 0;  // one past the current row
};

enum class Engine { Sqlite, MariaDb };

// The parts of a connection URL. mysql://user:password@host:3306/db (mariadb:// too; user
// and password percent-decoded; port 3306 when left out) or sqlite:PATH (sqlite::memory:
// for a private in-memory database).
struct Url {
    Engine engine = Engine::Sqlite;
    std::string path;  // sqlite
    std::string host, user, password, database;
    int port = 3306;
    // Throws Error on a malformed URL (the message never holds the password).
    static Url Parse(std::string_view text);
    // The URL with the password masked, for logs.
    std::string Redacted() const;
};

class Connection {
public:
    virtual ~Connection() = default;
    // Builds the connection object without opening it. Throws Error for a bad URL.
    static std::unique_ptr<Connection> Create(std::string_view url);
    static std::unique_ptr<Connection> Create(const Url& url);

    virtual Engine Kind() const = 0;
    virtual void Open() = 0;  // no-op when open
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

    // A statement without rows; returns the number of rows it matched (an UPDATE that writes
    // the values a row already holds counts it, on both engines).
    virtual int64_t Execute(std::string_view statement, const Params& params = {}) = 0;
    virtual Rows Query(std::string_view statement, const Params& params = {}) = 0;
    // The first column of the first row; Null when there is no row.
    Value Scalar(std::string_view statement, const Params& params = {});
    // The automatic id given to the last row this connection inserted.
    virtual int64_t LastInsertId() = 0;
    // Several statements separated by ';', without parameters (schema scripts).
    virtual void ExecuteScript(std::string_view script) = 0;

    virtual void Begin();  // a write transaction
    virtual void Commit();
    virtual void Rollback();  // never throws
};

// Begin on construction; rolls back unless Commit() was called.
class Transaction {
public:
    explicit Transaction(Connection& c) : m_Conn(c) { m_Conn.Begin(); }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction() {
        if (!m_Done) m_Conn.Rollback();
    }
    void Commit() {
        m_Conn.Commit();
        m_Done = true;
    }

private:
    Connection& m_Conn;
    bool m_Done = false;
};

// "@name" placeholders turned into "?" (outside quotes and comments), with the names in the
// order they appear. Used by the engines to bind by position.
struct Positional {
    std::string text;
    std::vector<std::string> names;
};
Positional ToPositional(std::string_view statement);
// The value for each positional name; throws Error when a name has no parameter.
std::vector<const Value*> OrderParams(const Positional& p, const Params& params);

}  // namespace tv::sql
