// The schema `db init` makes on SQLite and on MariaDB, read back from each engine's own
// catalogue and compared: tables, columns (name, type family, nullability, default) and
// indexes (name, columns, uniqueness).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "MariaDbServer.h"
#include "core/store/AccountRow.h"
#include "schema/Migrations.h"

namespace tv {
namespace {

struct ColumnShape {
    std::string family;  // integer, text, real, blob
    bool notNull = false;
    std::optional<std::string> defaultValue;  // as the catalogue writes it ('' for an empty text)
    bool operator==(const ColumnShape&) const = default;
};

struct IndexShape {
    std::vector<std::string> columns;
    bool unique = false;
    bool operator==(const IndexShape&) const = default;
};

struct TableShape {
    std::map<std::string, ColumnShape> columns;
    std::map<std::string, IndexShape> indexes;  // the primary key as "PRIMARY"
};

using SchemaShape = std::map<std::string, TableShape>;

// SQLite keeps date-times as text, so DATETIME and DATE are of the text family.
std::string Family(std::string type) {
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
    // The checks run in order and look for substrings, so lengths and size prefixes drop out:
    // SQLite's VARCHAR(255) and MariaDB's varchar both give text, and BIGINT and tinyint both give
    // integer.
    if (type.find("int") != std::string::npos) return "integer";
    for (const char* text : {"char", "text", "clob", "date", "time"})
        if (type.find(text) != std::string::npos) return "text";
    for (const char* real : {"real", "double", "float", "dec", "num"})
        if (type.find(real) != std::string::npos) return "real";
    // A SQLite column may have no declared type, which the engine treats as blob. A type that none
    // of the checks know keeps its own lower-case name, so it matches only the same name on the
    // other engine.
    return type.empty() || type.find("blob") != std::string::npos ? "blob" : type;
}

// A column without a default and one with DEFAULT NULL both come out as nullopt, so the two count
// as equal. A text default spelled NULL is not caught by this, as the catalogues keep its quotes.
std::optional<std::string> Default(const sql::Rows& rows, std::string_view column) {
    auto text = rows.GetOptionalText(column);
    if (text && *text == "NULL") return std::nullopt;  // MariaDB writes a null default out
    return text;
}

SchemaShape ReadSqlite(sql::Connection& c) {
    SchemaShape schema;
    auto tables = c.Query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
    while (tables.Next()) {
        std::string table = tables.GetText("name");
        TableShape& shape = schema[table];
        // table_info's pk is 0 outside the key and otherwise the 1-based place in it. Sorting by
        // it gives key order even when the columns are declared in another order: PRIMARY KEY
        // (m_Day, m_ID) gives 1 and 2.
        std::map<int, std::string> primary;
        auto columns = c.Query("PRAGMA table_info(" + table + ")");
        while (columns.Next()) {
            int pk = columns.GetInt("pk");
            // A primary key column is never null, whatever the declaration says.
            shape.columns[columns.GetText("name")] = {Family(columns.GetOptionalText("type").value_or("")),
                                                      columns.GetInt("notnull") != 0 || pk > 0,
                                                      Default(columns, "dflt_value")};
            if (pk > 0) primary[pk] = columns.GetText("name");
        }
        // The key is built from table_info because an INTEGER PRIMARY KEY is the rowid itself and
        // has no entry in index_list. PRIMARY is the name MariaDB gives its key, so both sides
        // meet under it.
        if (!primary.empty()) {
            IndexShape& pk = shape.indexes["PRIMARY"];
            pk.unique = true;
            for (auto& [order, column] : primary) pk.columns.push_back(column);
        }
        auto indexes = c.Query("PRAGMA index_list(" + table + ")");
        while (indexes.Next()) {
            // A UNIQUE constraint written inside a table has origin u and is not skipped. SQLite
            // names its index sqlite_autoindex_..., which MariaDB will not have, so a unique index
            // needs an explicit name to compare equal.
            if (indexes.GetText("origin") == "pk") continue;  // the primary key, above
            std::string name = indexes.GetText("name");
            IndexShape& index = shape.indexes[name];
            index.unique = indexes.GetInt("unique") != 0;
            auto parts = c.Query("PRAGMA index_info(" + name + ")");
            while (parts.Next()) index.columns.push_back(parts.GetText("name"));
        }
    }
    return schema;
}

SchemaShape ReadMariaDb(sql::Connection& c) {
    SchemaShape schema;
    auto columns = c.Query(
        "SELECT table_name AS t, column_name AS name, data_type AS type, is_nullable AS nullable, column_default AS dflt "
        "FROM information_schema.columns WHERE table_schema = DATABASE()");
    while (columns.Next())
        schema[columns.GetText("t")].columns[columns.GetText("name")] = {
            Family(columns.GetText("type")), columns.GetText("nullable") == "NO", Default(columns, "dflt")};
    auto indexes = c.Query(
        "SELECT table_name AS t, index_name AS name, non_unique AS nonunique, column_name AS col "
        "FROM information_schema.statistics WHERE table_schema = DATABASE() ORDER BY table_name, index_name, seq_in_index");
    // There is one row per index column, so a two-column key arrives as two rows and fills one
    // IndexShape. The ORDER BY on seq_in_index is what makes push_back give key order.
    while (indexes.Next()) {
        IndexShape& index = schema[indexes.GetText("t")].indexes[indexes.GetText("name")];
        index.unique = indexes.GetInt("nonunique") == 0;
        index.columns.push_back(indexes.GetText("col"));
    }
    return schema;
}

SchemaShape Read(sql::Connection& c) { return c.Kind() == sql::Engine::Sqlite ? ReadSqlite(c) : ReadMariaDb(c); }

// Gives text such as "integer not null default 0", with "none" where there is no default. The
// second test matches this wording, so a change here must be made there too.
std::string Describe(const ColumnShape& c) {
    return c.family + (c.notNull ? " not null" : " null") + " default " + c.defaultValue.value_or("none");
}

std::string Describe(const IndexShape& i) {
    std::string text = i.unique ? "unique (" : "(";
    for (size_t n = 0; n < i.columns.size(); ++n) text += (n ? ", " : "") + i.columns[n];
    return text + ")";
}

// Each difference as "what: sqlite's | mariadb's"; empty when the two agree.
template <class Shape>
void CompareNamed(const std::string& where, const std::map<std::string, Shape>& a, const std::map<std::string, Shape>& b,
                  std::vector<std::string>& out) {
    // The union of both sides' names, each once and sorted, so that an entry missing on either
    // side is visited and the output order is stable.
    std::set<std::string> names;
    for (auto& [name, shape] : a) names.insert(name);
    for (auto& [name, shape] : b) names.insert(name);
    for (const std::string& name : names) {
        auto x = a.find(name), y = b.find(name);
        if (x != a.end() && y != b.end() && x->second == y->second) continue;
        out.push_back(where + name + ": " + (x == a.end() ? "missing" : Describe(x->second)) + " | " +
                      (y == b.end() ? "missing" : Describe(y->second)));
    }
}

std::vector<std::string> Differences(const SchemaShape& sqlite, const SchemaShape& mariadb) {
    std::vector<std::string> out;
    std::set<std::string> tables;
    for (auto& [name, t] : sqlite) tables.insert(name);
    for (auto& [name, t] : mariadb) tables.insert(name);
    for (const std::string& table : tables) {
        auto a = sqlite.find(table), b = mariadb.find(table);
        if (a == sqlite.end() || b == mariadb.end()) {
            // A table found on one side only gives this single line, and its columns and indexes
            // are not listed. The second test counts on that for the table extra.
            out.push_back("table " + table + ": " + (a == sqlite.end() ? "missing | present" : "present | missing"));
            continue;
        }
        CompareNamed(table + ".", a->second.columns, b->second.columns, out);
        CompareNamed(table + " index ", a->second.indexes, b->second.indexes, out);
    }
    return out;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (auto& line : lines) text += line + "\n";
    return text;
}

class SchemaParityTest : public ::testing::Test {
protected:
    // Makes a database, migrates it and returns the open connection, or null after recording the
    // reason. ADD_FAILURE is used because gtest's fatal assertions work only in functions
    // returning void; callers must therefore assert the pointer before they use it.
    std::unique_ptr<sql::Connection> Initialised(sql::Engine engine) {
        std::string why, url = test::NewTestDatabase(engine, &why);
        if (url.empty()) ADD_FAILURE() << why;
        if (url.empty()) return nullptr;
        auto c = sql::Connection::Create(url);
        c->Open();
        server::Migrate(*c);
        return c;
    }
};

TEST_F(SchemaParityTest, BothEnginesGetTheSameTablesColumnsAndIndexes) {
    auto sqlite = Initialised(sql::Engine::Sqlite), mariadb = Initialised(sql::Engine::MariaDb);
    ASSERT_TRUE(sqlite && mariadb);
    SchemaShape a = Read(*sqlite), b = Read(*mariadb);
    EXPECT_EQ(Differences(a, b), std::vector<std::string>{}) << Joined(Differences(a, b));
    // Parity alone would pass if both engines lost the same table, so the expected names are
    // spelled out. They are gathered before the [] look-ups below, since std::map's [] adds an
    // empty entry for a missing name.
    std::set<std::string> tables;
    for (auto& [name, table] : b) tables.insert(name);
    EXPECT_EQ(tables, (std::set<std::string>{"base", "clan", "clanmember", "dailycup", "playerdata", "schema_version", "session"}));
    EXPECT_EQ(b["base"].columns.size(), 15u);
    EXPECT_EQ(b["base"].indexes["ux_base_email"], (IndexShape{{"m_Email"}, true}));
    EXPECT_EQ(b["dailycup"].indexes["PRIMARY"], (IndexShape{{"m_Day", "m_ID"}, true}));
    EXPECT_EQ(b["base"].columns["m_AndroidID"], (ColumnShape{"text", true, "''"}));

    // The account row's description names real columns of the right family.
    for (const backend::AccountColumn& column : backend::kAccountColumns) {
        auto found = a["base"].columns.find(column.column);
        ASSERT_NE(found, a["base"].columns.end()) << column.column;
        // Int columns must be integer and other kinds text, except Flag, which is only checked to
        // exist.
        bool whole = column.kind == backend::AccountFieldKind::Int;
        if (column.kind != backend::AccountFieldKind::Flag)
            EXPECT_EQ(found->second.family, whole ? "integer" : "text") << column.column;
    }
}

// The comparison run on schemas changed on one engine only finds each change.
TEST_F(SchemaParityTest, AChangeOnOneEngineOnlyIsFound) {
    // found is a part of the one expected line, SQLite's side left of the bar and MariaDB's right.
    // The m_Created case stops after "text not null" and so leaves the defaults open.
    struct Case {
        sql::Engine engine;
        const char* change;
        const char* found;
    } cases[] = {
        {sql::Engine::Sqlite, "ALTER TABLE base ADD COLUMN m_Extra INTEGER NOT NULL DEFAULT 0",
         "base.m_Extra: integer not null default 0 | missing"},
        {sql::Engine::MariaDb, "ALTER TABLE clan ADD COLUMN m_Motto TEXT NULL", "clan.m_Motto: missing | text null default none"},
        {sql::Engine::MariaDb, "ALTER TABLE base ALTER COLUMN m_Coin SET DEFAULT 5", "base.m_Coin: integer not null default 0 | integer not null default 5"},
        {sql::Engine::MariaDb, "ALTER TABLE session MODIFY m_Created DATETIME NULL", "session.m_Created: text not null"},
        {sql::Engine::Sqlite, "CREATE INDEX ix_base_coin ON base (m_Coin)", "base index ix_base_coin: (m_Coin) | missing"},
        {sql::Engine::MariaDb, "CREATE UNIQUE INDEX ix_clan_created ON clan (m_Created, m_Name)",
         "clan index ix_clan_created: missing | unique (m_Created, m_Name)"},
        {sql::Engine::Sqlite, "CREATE TABLE extra (m_ID INTEGER)", "table extra: present | missing"},
    };
    auto sqlite = Initialised(sql::Engine::Sqlite), mariadb = Initialised(sql::Engine::MariaDb);
    ASSERT_TRUE(sqlite && mariadb);
    const SchemaShape a = Read(*sqlite), b = Read(*mariadb);
    for (const Case& c : cases) {
        // Each case needs a freshly migrated database: a change left from an earlier case would
        // add a second line and break the count of one.
        auto changed = Initialised(c.engine);
        ASSERT_TRUE(changed);
        changed->Execute(c.change);
        // The changed schema takes its own engine's place, so SQLite stays the left argument and
        // the texts in cases keep their sides.
        auto found = c.engine == sql::Engine::Sqlite ? Differences(Read(*changed), b) : Differences(a, Read(*changed));
        ASSERT_EQ(found.size(), 1u) << c.change << "\n" << Joined(found);
        EXPECT_NE(found[0].find(c.found), std::string::npos) << found[0];
    }
}

}  // namespace
}  // namespace tv
