// tarvona-server on MariaDB while the database is frozen (SIGSTOP): the process stays up and
// answers /health, running matches keep relaying, requests that need the database fail in
// their time-out instead of hanging, and everything works again once it thaws.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "GuestAccounts.h"
#include "MariaDbServer.h"
#include "ServerProcess.h"
#include "WsTestClient.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using tv::test::Account;
using tv::test::Claim;
using tv::test::Guest;
using tv::test::WsTestClient;

namespace {

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Thaws the database whatever the test's outcome, so the next test finds it running.
struct Frozen {
    int pid;
    explicit Frozen(int p) : pid(p) { kill(pid, SIGSTOP); }
    ~Frozen() { Thaw(); }
    void Thaw() {
        if (pid) kill(pid, SIGCONT);
        pid = 0;
    }
};

}  // namespace

TEST(FrozenDatabaseTest, HealthAndRunningMatchesOutliveAFrozenMariaDb) {
    std::string why;
    std::string db = tv::test::NewTestDatabase(tv::sql::Engine::MariaDb, &why);
    if (db.empty()) GTEST_SKIP() << why;
    auto* mariadb = tv::test::MariaDbServer::Get();
    ASSERT_TRUE(mariadb);
    tv::test::ServerProcess server({{"DB_READ_TIMEOUT_SECONDS", "5"}, {"DB_WRITE_TIMEOUT_SECONDS", "5"}}, db);
    ASSERT_TRUE(server.Ok()) << server.ReadLog();

    // Two signed-in players in a match, and a third account that will introduce itself
    // while the database is frozen.
    Account a = Guest(server, "frozen-a"), b = Guest(server, "frozen-b"), late = Guest(server, "frozen-c");
    ASSERT_FALSE(a.id.empty() || b.id.empty() || late.id.empty()) << server.ReadLog();
    WsTestClient ca(server.Port()), cb(server.Port());
    ASSERT_TRUE(Claim(ca, a.id, "A", a.token, 15s));
    ASSERT_TRUE(Claim(cb, b.id, "B", b.token, 15s));
    ca.Send("n*fm");
    std::this_thread::sleep_for(50ms);
    cb.Send("n*fm");
    ASSERT_TRUE(ca.Receive());  // fom
    ASSERT_EQ(ca.Receive(), "n*sm%0");
    ASSERT_TRUE(cb.Receive());
    ASSERT_EQ(cb.Receive(), "n*sm%1");
    for (auto* c : {&ca, &cb}) ASSERT_EQ(c->Receive().value_or("").rfind("n*mk%", 0), 0u);

    Frozen frozen(mariadb->Pid());
    auto frozenAt = Clock::now();

    // Requests that need the database pile up on the server's workers meanwhile.
    std::atomic<int> stuckAnswered{0};
    std::vector<std::jthread> stuck;
    for (int i = 0; i < 8; ++i)
        stuck.emplace_back([&, i] {
            server.Post("/api/login", R"({"email":"nobody)" + std::to_string(i) + R"(@x.io","password":"x"})",
                        "application/json");
            ++stuckAnswered;
        });
    WsTestClient cc(server.Port());
    cc.Send("p*gpd%" + [&] {
        auto profile = nlohmann::json::parse(WsTestClient::ProfileJson(late.id, "C", 3));
        profile["Tk"] = late.token;
        return profile.dump();
    }());

    // For 20 s: the match relays both ways, and /health answers.
    int turn = 0, relayed = 0;
    double worstRelay = 0, worstHealth = 0;
    while (Clock::now() - frozenAt < 20s) {
        WsTestClient& from = turn % 2 == 0 ? ca : cb;
        WsTestClient& to = turn % 2 == 0 ? cb : ca;
        std::string frame = "g*ch%0x" + std::to_string(turn);  // chat: the relay, not the battle, is tested
        auto sent = Clock::now();
        from.Send(frame);
        auto got = to.Receive(5s);
        ASSERT_EQ(got, frame) << "frame " << turn << " was not relayed within 5 s of a frozen database";
        worstRelay = std::max(worstRelay, Ms(Clock::now() - sent));
        ++relayed;
        ++turn;
        auto asked = Clock::now();
        ASSERT_EQ(server.Get("/health").status, 200) << "/health went unanswered " << Ms(asked - frozenAt) << " ms in\n" << server.ReadLog();
        worstHealth = std::max(worstHealth, Ms(Clock::now() - asked));
        std::this_thread::sleep_for(200ms);
    }
    frozen.Thaw();
    for (auto& t : stuck) t.join();
    EXPECT_EQ(stuckAnswered.load(), 8) << "every request that needed the database got an answer";
    EXPECT_LT(worstRelay, 1000) << "slowest relay during the freeze, ms";
    EXPECT_LT(worstHealth, 1000) << "slowest /health during the freeze, ms";
    std::printf("frozen 20 s: %d frames relayed, slowest %.1f ms; slowest /health %.1f ms\n", relayed, worstRelay,
                worstHealth);

    // After the thaw the database serves again: a new account and a new introduction.
    std::optional<Account> after;
    for (auto until = Clock::now() + 20s; !after && Clock::now() < until;) {
        after = tv::test::TryGuest(server, "frozen-after");
        if (!after) std::this_thread::sleep_for(200ms);
    }
    ASSERT_TRUE(after) << "no account could be made after the thaw\n" << server.ReadLog();
    WsTestClient cd(server.Port());
    auto version = Claim(cd, after->id, "D", after->token, 15s);
    ASSERT_TRUE(version) << server.ReadLog();
    EXPECT_EQ(version->rfind("n*vn", 0), 0u) << *version;
    // The match still relays.
    WsTestClient& next = turn % 2 == 0 ? ca : cb;
    WsTestClient& partner = turn % 2 == 0 ? cb : ca;
    next.Send("g*ch%1x9");
    EXPECT_EQ(partner.Receive(), "g*ch%1x9");
}
