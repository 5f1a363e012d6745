// tarvona-server killed (SIGKILL) again and again while players sign up at once: every
// account that exists afterwards is whole (its playerdata row and nothing half-made), and
// every sign-up that was answered is there.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <signal.h>

#include <atomic>
#include <random>
#include <thread>

#include "MariaDbServer.h"
#include "ServerProcess.h"

namespace tv {
namespace {

using nlohmann::json;

// Starts the server 200 times on one database, lets four threads post sign-ups and kills it after
// a random few milliseconds. The database outlives each server, so every restart works on what the
// last kill left behind. Ids of answered sign-ups gather in one vector under a mutex. After the
// last round the tables are read directly, first for rows without their partner and then for each
// answered id.
class SignupCrashTest : public ::testing::TestWithParam<sql::Engine> {};

TEST_P(SignupCrashTest, KillsDuringSignUpsLeaveNoHalfMadeAccount) {
    constexpr int kKills = 200, kThreads = 4;
    std::string why, db = test::NewTestDatabase(GetParam(), &why);
    ASSERT_FALSE(db.empty()) << why;
    // The fixed seed repeats the same delays on every run, though where a kill lands still depends
    // on timing.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayMs(2, 25);
    // Lives outside the loop so that no email is sent twice, even across restarts.
    std::atomic<int> next{0};
    std::vector<int> answered;  // ids of sign-ups that got their 200
    std::mutex answeredMutex;

    for (int kill = 0; kill < kKills; ++kill) {
        test::ServerProcess server({}, db);
        ASSERT_TRUE(server.Ok()) << server.ReadLog();
        std::atomic<bool> stop{false};
        std::vector<std::thread> players;
        for (int t = 0; t < kThreads; ++t)
            players.emplace_back([&] {
                while (!stop) {
                    std::string email = "p" + std::to_string(next++) + "@mail.example";
                    auto r = server.Post("/api/signup",
                                         json{{"name", "n"}, {"email", email}, {"password", "pw"}, {"androidId", "d"}}.dump(),
                                         "application/json");
                    // A killed server leaves status 0. Such a sign-up may or may not have been
                    // stored, so its id is not expected later.
                    if (r.status != 200) continue;
                    std::lock_guard lock(answeredMutex);
                    answered.push_back(json::parse(r.body)["id"]);
                }
            });
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        ::kill(server.Pid(), SIGKILL);
        // Set only after the kill, so that sign-ups are still running when it strikes. The joins
        // must finish before server and stop go out of scope, as the threads use both.
        stop = true;
        for (auto& p : players) p.join();
    }

    auto c = sql::Connection::Create(db);
    c->Open();
    auto count = [&](const char* statement) { return std::get<int64_t>(c->Scalar(statement)); };
    // The LEFT JOIN keeps every account and fills p with NULL where no playerdata row matches, so
    // the count is of accounts lacking one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM base b LEFT JOIN playerdata p ON p.m_ID = b.m_ID WHERE p.m_ID IS NULL"), 0)
        << "accounts without playerdata";
    EXPECT_EQ(count("SELECT COUNT(*) FROM base b LEFT JOIN session s ON s.m_ID = b.m_ID WHERE s.m_ID IS NULL"), 0)
        << "accounts whose sign-up handed out no session";
    // The reverse check: playerdata left behind without an account.
    EXPECT_EQ(count("SELECT COUNT(*) FROM playerdata p LEFT JOIN base b ON b.m_ID = p.m_ID WHERE b.m_ID IS NULL"), 0);
    // Requires at least 51 answers, since with hardly any the checks would pass without having
    // tested much.
    EXPECT_GT(answered.size(), size_t(kKills / 4)) << "too few sign-ups ran between the kills to mean anything";
    RecordProperty("answered_signups", int(answered.size()));
    // A count of 0 would mean that a sign-up was answered before its rows were stored for good.
    for (int id : answered)
        EXPECT_EQ(count(("SELECT COUNT(*) FROM playerdata WHERE m_ID = " + std::to_string(id)).c_str()), 1) << id;
}

INSTANTIATE_TEST_SUITE_P(Engines, SignupCrashTest, ::testing::Values(sql::Engine::Sqlite, sql::Engine::MariaDb),
                         [](const auto& info) { return test::EngineName(info.param); });

}  // namespace
}  // namespace tv
