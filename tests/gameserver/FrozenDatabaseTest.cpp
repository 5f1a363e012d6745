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

#include "MariaDbServer.h"
#include "ServerProcess.h"
#include "WsTestClient.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using tv::test::WsTestClient;

namespace {

struct Guest {
    std::string id, token;
};

Guest MakeGuest(const tv::test::ServerProcess& server, const std::string& device) {
    auto answer = server.Post("/api/guest", R"({"androidId":")" + device + R"(","password":"pw-)" + device + R"("})",
                              "application/json");
    auto j = nlohmann::json::parse(answer.body, nullptr, false);
    if (answer.status != 200 || !j.is_object()) return {};
    return {std::to_string(j["id"].get<int>()), j["token"].get<std::string>()};
}

std::optional<std::string> Introduce(WsTestClient& c, const Guest& g, const std::string& name) {
    auto profile = nlohmann::json::parse(WsTestClient::ProfileJson(g.id, name, 3));
    profile["Tk"] = g.token;
    c.Send("p*gpd%" + profile.dump());
    return c.Receive(15s);
}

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
    Guest a = MakeGuest(server, "frozen-a"), b = MakeGuest(server, "frozen-b"), late = MakeGuest(server, "frozen-c");
    ASSERT_FALSE(a.id.empty() || b.id.empty() || late.id.empty()) << server.ReadLog();
    WsTestClient ca(server.Port()), cb(server.Port());
    ASSERT_TRUE(Introduce(ca, a, "A"));
    ASSERT_TRUE(Introduce(cb, b, "B"));
    ca.Send("n*fm");
    std::this_thread::sleep_for(50ms);
    cb.Send("n*fm");
    ASSERT_TRUE(ca.Receive());  // fom
    ASSERT_EQ(ca.Receive(), "n*sm%0");
    ASSERT_TRUE(cb.Receive());
    ASSERT_EQ(cb.Receive(), "n*sm%1");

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
    auto profile = nlohmann::json::parse(WsTestClient::ProfileJson(late.id, "C", 3));
    profile["Tk"] = late.token;
    cc.Send("p*gpd%" + profile.dump());

    // For 20 s: the match relays both ways, and /health answers.
    int turn = 0, relayed = 0;
    double worstRelay = 0, worstHealth = 0;
    while (Clock::now() - frozenAt < 20s) {
        WsTestClient& from = turn % 2 == 0 ? ca : cb;
        WsTestClient& to = turn % 2 == 0 ? cb : ca;
        std::string frame = "g*ta%1x1x1x" + std::to_string(turn);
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
    Guest after;
    for (auto until = Clock::now() + 20s; after.id.empty() && Clock::now() < until;) {
        after = MakeGuest(server, "frozen-after");
        if (after.id.empty()) std::this_thread::sleep_for(200ms);
    }
    ASSERT_FALSE(after.id.empty()) << "no account could be made after the thaw\n" << server.ReadLog();
    WsTestClient cd(server.Port());
    auto version = Introduce(cd, after, "D");
    ASSERT_TRUE(version) << server.ReadLog();
    EXPECT_EQ(version->rfind("n*vn", 0), 0u) << *version;
    ca.Send("g*ta%2x1x1x9");
    EXPECT_EQ(cb.Receive(), "g*ta%2x1x1x9");
}
