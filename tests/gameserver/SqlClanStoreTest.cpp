// Clans kept in the player database, through the server's own schema on each engine.
#include <gtest/gtest.h>

#include "MariaDbServer.h"
#include "SqlClanStore.h"
#include "schema/Migrations.h"

using tv::game::ClanResult;

// The parameter is the engine; each test runs once on every engine listed at the end.
class SqlClanStoreTest : public ::testing::TestWithParam<tv::sql::Engine> {};

TEST_P(SqlClanStoreTest, CreateJoinLeaveWithinFiveMembers) {
    // `why` is declared first because the call that sets `url` writes its reason there.
    std::string why, url = tv::test::NewTestDatabase(GetParam(), &why);
    ASSERT_FALSE(url.empty()) << why;
    tv::sql::ConnectionPool pool(tv::sql::Url::Parse(url));
    {
        // The inner block ends the use of this connection before the store asks the pool for its
        // own.
        auto db = pool.Acquire();
        tv::server::Migrate(*db);
        // Player 1 founds the clan, 2 to 5 fill it, 6 finds it full and 7 founds Solo. 99 stays
        // without a row.
        for (int id = 1; id <= 7; ++id)
            db->Execute("INSERT INTO base (m_ID, m_Name) VALUES (@id, 'p')", {{"id", id}});
    }
    tv::game::SqlClanStore clans(pool);
    EXPECT_EQ(clans.Create("Owls", "1"), ClanResult::Ok);
    EXPECT_EQ(clans.Create("Owls", "2"), ClanResult::NameTaken);
    EXPECT_EQ(clans.Create("Hawks", "1"), ClanResult::AlreadyInClan);
    EXPECT_EQ(clans.Create("Ghosts", "99"), ClanResult::NoSuchPlayer);
    EXPECT_EQ(clans.Create("Bad%Name", "2"), ClanResult::BadName);
    // The founder is a member already, so four joins reach the limit of five.
    for (const char* id : {"2", "3", "4", "5"}) EXPECT_EQ(clans.Join("Owls", id), ClanResult::Ok) << id;
    EXPECT_EQ(clans.Join("Owls", "6"), ClanResult::ClanFull);
    EXPECT_EQ(clans.Join("Owls", "3"), ClanResult::AlreadyInClan);
    EXPECT_EQ(clans.Join("Hawks", "6"), ClanResult::NoSuchClan);
    // An id that is not a number is answered like an unknown player, not with a database error.
    EXPECT_EQ(clans.Join("Owls", "x1"), ClanResult::NoSuchPlayer);

    EXPECT_EQ(clans.Leave("3"), ClanResult::Ok);
    // The place that 3 left is free again, so the player refused above now gets in.
    EXPECT_EQ(clans.Join("Owls", "6"), ClanResult::Ok);
    auto owls = clans.ClanOf("6");
    ASSERT_TRUE(owls);
    EXPECT_EQ(owls->Name, "Owls");
    EXPECT_EQ(owls->MemberIds, (std::vector<std::string>{"1", "2", "4", "5", "6"}));
    EXPECT_FALSE(clans.ClanOf("3"));
    EXPECT_EQ(clans.ClanNamed("Owls")->MemberIds.size(), 5u);

    // The last member out dissolves the clan and frees its name.
    EXPECT_EQ(clans.Create("Solo", "7"), ClanResult::Ok);
    EXPECT_EQ(clans.Leave("7"), ClanResult::Ok);
    EXPECT_FALSE(clans.ClanNamed("Solo"));
    // Works only if both are free: the name Solo, and player 3, who left the Owls above.
    EXPECT_EQ(clans.Create("Solo", "3"), ClanResult::Ok);
}

// The engine's name becomes part of the test's name, so a failure shows which database it came
// from.
INSTANTIATE_TEST_SUITE_P(Engines, SqlClanStoreTest, ::testing::Values(tv::sql::Engine::Sqlite, tv::sql::Engine::MariaDb),
                         [](const auto& info) { return tv::test::EngineName(info.param); });
