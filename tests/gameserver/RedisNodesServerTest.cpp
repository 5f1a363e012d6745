// Real tarvona-server nodes sharing their lobby through a real redis-server.
#include <gtest/gtest.h>

#include <signal.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "RedisServer.h"
#include "ServerProcess.h"
#include "WsTestClient.h"

using namespace std::chrono_literals;
using tv::test::ServerProcess;
using tv::test::WsTestClient;

namespace {

// `quick`: a short heartbeat and expiry, so that a dead node is noticed within the test.
std::map<std::string, std::string> NodeSettings(const tv::test::RedisServer& redis, const std::string& node,
                                                bool quick = true) {
    std::map<std::string, std::string> settings{{"SERVER_LOBBY", redis.Url()}, {"SERVER_NODE_ID", node}};
    // About seven beats fit into one expiry, so a single late beat does not make a live node look
    // dead.
    if (quick) settings.insert({{"SERVER_NODE_HEARTBEAT_MS", "200"}, {"SERVER_NODE_EXPIRY_MS", "1500"}});
    return settings;
}

// The presence endpoint's count of players online.
int PlayersOnline(const ServerProcess& server) {
    // Each call opens a connection of its own to /presence. It is no player and does not raise the
    // count it asks for.
    WsTestClient::Options options;
    options.Path = "/presence";
    WsTestClient monitor(server.Port(), options);
    monitor.Send(R"({"t":"ClientsCount","d":"0"})");
    auto answer = monitor.Receive();
    // The count comes as text, as in "d":"2". Without an answer the result is -1, which matches no
    // expected count.
    return answer ? std::stoi(nlohmann::json::parse(*answer)["d"].get<std::string>()) : -1;
}

// Polls `check` until it holds or the limit is over. A check that is slow itself can make the
// whole wait longer than the limit.
template <class Check>
bool Within(std::chrono::milliseconds limit, Check check) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (check()) return true;
        std::this_thread::sleep_for(50ms);
    }
    // One last try, for a change that came during the final sleep.
    return check();
}

// Every test gets its own redis-server, so stopping it or leaving entries of killed nodes behind
// affects no other test.
class RedisNodesServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!m_Redis.Start()) GTEST_SKIP() << m_Redis.Reason();
    }
    tv::test::RedisServer m_Redis;
};

TEST_F(RedisNodesServerTest, NodesCountPlayersTogetherAndSweepANodeThatDied) {
    ServerProcess a(NodeSettings(m_Redis, "node-a")), b(NodeSettings(m_Redis, "node-b"));
    ASSERT_TRUE(a.Ok()) << a.ReadLog();
    ASSERT_TRUE(b.Ok()) << b.ReadLog();
    // Both connections stay open to the end of the test, since a closed one would no longer count.
    WsTestClient onA(a.Port()), onB(b.Port());
    EXPECT_EQ(onA.Introduce("1", "A"), "n*vn%0.1.0");
    EXPECT_EQ(onB.Introduce("2", "B"), "n*vn%0.1.0");
    EXPECT_EQ(PlayersOnline(a), 2) << "the sum over both nodes";
    EXPECT_EQ(PlayersOnline(b), 2);
    auto status = a.Get("/status");
    EXPECT_EQ(status.status, 200);
    EXPECT_NE(status.body.find("node-b"), std::string::npos) << status.body;

    kill(b.Pid(), SIGKILL);  // no goodbye: its entries stay until its liveness key lapses
    // The expiry is 1.5 s, and node-a has to notice the lapse and remove the player; 6 s allows
    // for a slow machine.
    EXPECT_TRUE(Within(6s, [&] { return PlayersOnline(a) == 1; })) << "node-b's player was not swept";
}

TEST_F(RedisNodesServerTest, WithoutRedisANodeRefusesNewPlayersServesHttpAndPairsAgainSoonAfter) {
    ServerProcess node(NodeSettings(m_Redis, "node-1", false));  // the default timings
    ASSERT_TRUE(node.Ok()) << node.ReadLog();
    WsTestClient early(node.Port());
    EXPECT_EQ(early.Introduce("1", "Early"), "n*vn%0.1.0");

    m_Redis.Stop();
    // The refusal below holds only once the node has noticed the outage, and its log is where that
    // shows.
    ASSERT_TRUE(Within(3s, [&] { return node.ReadLog().find("is unreachable") != std::string::npos; }))
        << node.ReadLog();
    WsTestClient refused(node.Port());
    EXPECT_EQ(refused.Introduce("2", "Late"), "n*cl");
    EXPECT_TRUE(refused.WaitClosed());
    // Losing the lobby must not take the HTTP side down: /health still answers 200, and /status
    // reports the trouble in its body.
    EXPECT_EQ(node.Get("/health").status, 200);
    EXPECT_EQ(node.Get("/status").status, 200);
    EXPECT_NE(node.Get("/status").body.find("unreachable"), std::string::npos);

    ASSERT_TRUE(m_Redis.Start()) << m_Redis.Reason();
    auto back = std::chrono::steady_clock::now();
    // As the game does: connect again after a "cl", and ask for a match once in a while.
    std::optional<std::string> answer;
    while (!answer && std::chrono::steady_clock::now() - back < 5s) {
        // New clients in each round, because a refused connection is closed by the server and
        // cannot introduce itself again.
        WsTestClient first(node.Port()), second(node.Port());
        if (first.Introduce("3", "First") != "n*vn%0.1.0" || second.Introduce("4", "Second") != "n*vn%0.1.0") {
            std::this_thread::sleep_for(200ms);
            continue;
        }
        // Up to ten rounds of 200 ms, about 2 s on one pair of connections. Other frames are
        // passed over until one starts with "n*fom".
        for (int i = 0; i < 10 && !answer; ++i) {
            first.Send("n*fm");
            second.Send("n*fm");
            auto frame = second.Receive(200ms);
            if (frame && frame->rfind("n*fom", 0) == 0) answer = frame;
        }
    }
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - back);
    ASSERT_TRUE(answer) << "no match within 5 s of Redis's return\n" << node.ReadLog();
    // Not implied by the loop, which looks at the clock only between rounds: a round begun at 4.9
    // s can end well after 5 s.
    EXPECT_LT(took, 5s);
    RecordProperty("paired_ms_after_return", int(took.count()));
    EXPECT_NE(node.ReadLog().find("answers again"), std::string::npos);
}

TEST_F(RedisNodesServerTest, PlayersOnTwoNodesPlayAndAKilledNodesPartnersHearOdWithinThreeSeconds) {
    // Both deaths matter because the match lives on one node only: in the first round the
    // partner's own node holds it, in the second the match dies with its node.
    for (bool homeDies : {false, true}) {
        SCOPED_TRACE(homeDies ? "the node that paired them dies" : "the waiting player's node dies");
        ServerProcess a(NodeSettings(m_Redis, "node-a")), b(NodeSettings(m_Redis, "node-b"));
        ASSERT_TRUE(a.Ok()) << a.ReadLog();
        ASSERT_TRUE(b.Ok()) << b.ReadLog();
        WsTestClient onB(b.Port()), onA(a.Port());
        EXPECT_EQ(onB.Introduce("1", "B"), "n*vn%0.1.0");
        EXPECT_EQ(onA.Introduce("2", "A"), "n*vn%0.1.0");
        onB.Send("n*fm");
        // Lets B's request reach the queue first. If A came first, A would be the one waiting and
        // the match would live on node-b, which swaps the two cases.
        std::this_thread::sleep_for(100ms);
        onA.Send("n*fm");  // node-a takes node-b's waiting player: the match lives on node-a
        // Gives the next frame that is not an "n*mk%" one, or nothing when none comes in time.
        auto skipKeys = [](WsTestClient& c) {
            auto got = c.Receive();
            while (got && got->rfind("n*mk%", 0) == 0) got = c.Receive();
            return got;
        };
        // Six characters are the whole prefix "n*fom%"; a timeout becomes an empty text and fails
        // the comparison.
        for (auto* c : {&onB, &onA}) ASSERT_EQ(c->Receive().value_or("").substr(0, 6), "n*fom%") << a.ReadLog() << b.ReadLog();
        // The waiting player is side 0 and the taker side 1, hence the order of the arguments to
        // PlaySide0Win.
        EXPECT_EQ(skipKeys(onB), "n*sm%0");
        EXPECT_EQ(skipKeys(onA), "n*sm%1");
        ASSERT_TRUE(WsTestClient::PlaySide0Win(onB, onA));

        auto start = std::chrono::steady_clock::now();
        kill((homeDies ? a : b).Pid(), SIGKILL);
        // The player whose own node survives.
        auto& partner = homeDies ? onB : onA;
        std::optional<std::string> got;
        while (std::chrono::steady_clock::now() - start < 4s && got != "n*od")
            got = partner.Receive(200ms);  // skips "n*pw" from a match that waits for a dropped side
        auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        // The loop runs to 4 s, past the 3 s allowed, so a late "n*od" fails as too slow and not
        // as missing.
        EXPECT_EQ(got, "n*od") << (homeDies ? b : a).ReadLog();
        EXPECT_LT(took, 3s);
        RecordProperty(homeDies ? "od_ms_after_home_killed" : "od_ms_after_other_killed", int(took.count()));
    }
}

}  // namespace
