// Session lifetimes on both engines, with a clock the test moves.
#include <gtest/gtest.h>

#include "MariaDbServer.h"
#include "api/Sessions.h"
#include "schema/Migrations.h"

namespace tv {
namespace {

using namespace std::chrono_literals;
// Tests server::Sessions directly against a migrated database on each engine, without the HTTP
// server. Make gives each Sessions object a clock that reads the fixture's now, so adding to now
// ages sessions without waiting. The cases create tokens, move the clock and call Resolve, which
// yields the account id or nullopt. StoredEnd reads the expiry from the table, to tell a renewed
// session from one merely accepted.
constexpr std::time_t kDay = 24 * 3600;

class SessionsTest : public ::testing::TestWithParam<sql::Engine> {
protected:
    void SetUp() override {
        std::string why, url = test::NewTestDatabase(GetParam(), &why);
        ASSERT_FALSE(url.empty()) << why;
        db = sql::Connection::Create(url);
        db->Open();
        // Needs the open connection, and must run before a case uses the session table.
        server::Migrate(*db);
    }
    server::Sessions Make(std::chrono::seconds lifetime) {
        // The lambda holds the fixture's address and reads now at each call, so later changes to
        // now count.
        return server::Sessions(lifetime, [this] { return now; });
    }
    // MAX spans the whole table, so the result belongs to a given session only while it is the
    // only one.
    std::string StoredEnd() { return std::get<std::string>(db->Scalar("SELECT MAX(m_Expires) FROM session")); }

    std::unique_ptr<sql::Connection> db;
    std::time_t now = 1'800'000'000;
};

TEST_P(SessionsTest, ASessionUnusedForItsLifetimeIsRefusedAndEachUseMovesTheEnd) {
    auto sessions = Make(30 * 24h);
    std::string token = sessions.Create(*db, 7);
    std::string firstEnd = StoredEnd();

    now += 600;  // a use within the hour writes nothing
    EXPECT_EQ(sessions.Resolve(*db, token), 7);
    EXPECT_EQ(StoredEnd(), firstEnd);

    now += 29 * kDay;  // used before it ran out: 30 days from now again
    EXPECT_EQ(sessions.Resolve(*db, token), 7);
    // Now 58 days and 10 minutes after creation, well past the first end at 30 days, so only the
    // renewal keeps the token alive.
    now += 29 * kDay;
    EXPECT_EQ(sessions.Resolve(*db, token), 7);

    now += 30 * kDay + 1;  // unused for the whole lifetime
    EXPECT_EQ(sessions.Resolve(*db, token), std::nullopt);
}

TEST_P(SessionsTest, ASessionMadeUnderALongerLifetimeEndsUnderTheCurrentOne) {
    std::string token = Make(365 * 24h).Create(*db, 3);
    auto sessions = Make(30 * 24h);
    // This use has to pull the end in from 365 days to 30, or the refusal below would not come.
    EXPECT_EQ(sessions.Resolve(*db, token), 3);
    now += 30 * kDay + 1;
    EXPECT_EQ(sessions.Resolve(*db, token), std::nullopt);
}

TEST_P(SessionsTest, EndingOneOrTheOthers) {
    auto sessions = Make(30 * 24h);
    std::string a = sessions.Create(*db, 1), b = sessions.Create(*db, 1), c = sessions.Create(*db, 1);
    std::string other = sessions.Create(*db, 2);
    // Keeps b and ends a and c; account 2 must not be touched.
    sessions.EndOthers(*db, 1, b);
    EXPECT_EQ(sessions.Resolve(*db, a), std::nullopt);
    EXPECT_EQ(sessions.Resolve(*db, c), std::nullopt);
    EXPECT_EQ(sessions.Resolve(*db, b), 1);
    EXPECT_EQ(sessions.Resolve(*db, other), 2);

    EXPECT_TRUE(sessions.End(*db, b));
    // End reports whether it ended anything, so repeated and unknown tokens give false.
    EXPECT_FALSE(sessions.End(*db, b));
    EXPECT_FALSE(sessions.End(*db, "not-a-token"));
    EXPECT_EQ(sessions.Resolve(*db, b), std::nullopt);
    EXPECT_EQ(sessions.Resolve(*db, other), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, SessionsTest, ::testing::Values(sql::Engine::Sqlite, sql::Engine::MariaDb),
                         [](const auto& info) { return test::EngineName(info.param); });

}  // namespace
}  // namespace tv
