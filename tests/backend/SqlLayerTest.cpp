#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <iterator>
#include <limits>

#include "MariaDbServer.h"
#include "core/Settings.h"
#include "core/sql/Connection.h"

namespace tv {
namespace {

TEST(SqlUrlTest, ParsesBothForms) {
    auto m = sql::Url::Parse("mysql://game%40x:p%3Ass@db.example:3307/tarvona");
    EXPECT_EQ(m.engine, sql::Engine::MariaDb);
    EXPECT_EQ(m.user, "game@x");
    EXPECT_EQ(m.password, "p:ss");
    EXPECT_EQ(m.host, "db.example");
    EXPECT_EQ(m.port, 3307);
    EXPECT_EQ(m.database, "tarvona");
    EXPECT_EQ(m.Redacted().find("p:ss"), std::string::npos);
    EXPECT_EQ(sql::Url::Parse("mysql://u@h/d").port, 3306);
    auto s = sql::Url::Parse("sqlite:/tmp/x.db");
    EXPECT_EQ(s.engine, sql::Engine::Sqlite);
    EXPECT_EQ(s.path, "/tmp/x.db");
    for (const char* bad : {"postgres://u@h/d", "mysql://u@h:0/d", "mysql://u@h:99999/d", "mysql://u@h", "sqlite:",
                            "mysql://u:%zz@h/d"})
        EXPECT_THROW(sql::Url::Parse(bad), sql::Error) << bad;
}

TEST(SqlParamsTest, NamesOutsideQuotesBecomePositions) {
    auto p = sql::ToPositional("SELECT '@notme', \"@nor\" FROM t WHERE a = @a AND b = @b_2 -- @comment\n OR c = @a");
    EXPECT_EQ(p.text, "SELECT '@notme', \"@nor\" FROM t WHERE a = ? AND b = ? -- @comment\n OR c = ?");
    EXPECT_EQ(p.names, (std::vector<std::string>{"a", "b_2", "a"}));
    EXPECT_THROW(sql::OrderParams(p, {{"a", 1}}), sql::Error);
}

TEST(SqlRowsTest, ReadsByColumnNameAndRefusesWrongTypes) {
    auto c = sql::Connection::Create("sqlite::memory:");
    c->Open();
    c->ExecuteScript("CREATE TABLE t (n INTEGER, s TEXT); INSERT INTO t VALUES (5, 'x'), (NULL, '12');");
    auto rows = c->Query("SELECT n, s FROM t ORDER BY rowid");
    ASSERT_TRUE(rows.Next());
    EXPECT_EQ(rows.GetInt("n"), 5);
    EXPECT_EQ(rows.GetText("n"), "5");
    EXPECT_THROW(rows.GetInt("s"), sql::Error);
    EXPECT_THROW(rows.GetInt("missing"), sql::Error);
    ASSERT_TRUE(rows.Next());
    EXPECT_TRUE(rows.IsNull("n"));
    EXPECT_THROW(rows.GetInt("n"), sql::Error);
    EXPECT_EQ(rows.GetInt("s"), 12);
    EXPECT_FALSE(rows.Next());
    EXPECT_EQ(std::get<int64_t>(c->Scalar("SELECT COUNT(*) FROM t")), 2);
    EXPECT_TRUE(std::holds_alternative<sql::Null>(c->Scalar("SELECT n FROM t WHERE s = @s", {{"s", "none"}})));
    EXPECT_THROW(c->Execute("INSERT INTO nowhere VALUES (1)"), sql::Error);
}

// Whole-number columns of a store edited by hand may hold any REAL: only whole values in
// range read as numbers (the others are errors, never a wrapped number).
TEST(SqlRowsTest, RealValuesReadAsWholeNumbersOnlyInRange) {
    auto c = sql::Connection::Create("sqlite::memory:");
    c->Open();
    c->ExecuteScript("CREATE TABLE t (k INTEGER, v REAL);");
    struct Case {
        double value;
        bool whole;
        int64_t expected;
    } cases[] = {{3.0, true, 3},
                 {-9223372036854775808.0, true, std::numeric_limits<int64_t>::min()},
                 {9223372036854775808.0, false, 0},
                 {1e300, false, 0},
                 {-1e300, false, 0},
                 {2.5, false, 0},
                 {std::numeric_limits<double>::infinity(), false, 0}};
    for (size_t i = 0; i < std::size(cases); ++i)
        c->Execute("INSERT INTO t VALUES (@k, @v)", {{"k", int(i)}, {"v", sql::Value(cases[i].value)}});
    auto rows = c->Query("SELECT v FROM t ORDER BY k");
    for (const Case& kase : cases) {
        ASSERT_TRUE(rows.Next());
        if (kase.whole) EXPECT_EQ(rows.GetInt64("v"), kase.expected) << kase.value;
        else EXPECT_THROW(rows.GetInt64("v"), sql::Error) << kase.value;
    }
}

// A frozen MariaDB (SIGSTOP) fails a statement after the read timeout instead of holding
// its caller for as long as the freeze lasts.
TEST(MariaDbTimeoutTest, AStatementToAFrozenServerFailsWithinTheReadTimeout) {
    auto* server = test::MariaDbServer::Get();
    ASSERT_NE(server, nullptr) << test::MariaDbServer::Reason();
    setenv("TARVONA_DB_READ_TIMEOUT_SECONDS", "1", 1);
    setenv("TARVONA_DB_WRITE_TIMEOUT_SECONDS", "1", 1);
    Settings::Load("");
    auto db = sql::Connection::Create(server->NewDatabase());
    db->Open();
    db->Execute("CREATE TABLE t (a INT)");

    ASSERT_EQ(kill(server->Pid(), SIGSTOP), 0);
    auto started = std::chrono::steady_clock::now();
    EXPECT_THROW(db->Execute("INSERT INTO t (a) VALUES (1)"), sql::Error);
    auto waited = std::chrono::steady_clock::now() - started;
    kill(server->Pid(), SIGCONT);
    EXPECT_LT(waited, std::chrono::seconds(8)) << "the statement waited for the frozen server";

    unsetenv("TARVONA_DB_READ_TIMEOUT_SECONDS");
    unsetenv("TARVONA_DB_WRITE_TIMEOUT_SECONDS");
    Settings::Load("");
    // Once it thaws, a new connection works again.
    auto again = sql::Connection::Create(server->NewDatabase());
    again->Open();
    EXPECT_EQ(std::get<int64_t>(again->Scalar("SELECT 1")), 1);
}

}  // namespace
}  // namespace tv
