// The lobby state's contract, on one node in process and on Redis, and what only a shared
// store must do: several nodes that count, find and pair across each other, and a node that
// loses Redis and gets it back.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "InProcessLobbyState.h"
#include "RedisServer.h"
#include "lobby/RedisLobbyState.h"
#include "lobby/RedisLoginThrottle.h"
#include "lobby/RedisNodeLink.h"

using namespace std::chrono_literals;
using tv::game::LobbyState;
using tv::game::PlayerListing;
using tv::game::SessionId;
using tv::server::RedisLobbyState;

namespace {

// One redis-server for the whole test program.
tv::test::RedisServer& SharedRedis() {
    // Built on the first call, so a run that picks no Redis test starts no server.
    static tv::test::RedisServer server;
    // The initialiser runs Start once for the program; a failed start is not tried again, so
    // callers ask Running() and skip when it is false.
    static bool started = server.Start();
    (void)started;
    return server;
}

// Settings that let a test see beats and outages within seconds: with a beat every 100 ms, about
// thirty fit into one 3 s expiry.
RedisLobbyState::Options FastNode(std::string id) {
    RedisLobbyState::Options options;
    options.NodeId = std::move(id);
    options.Heartbeat = 100ms;
    options.NodeExpiry = 3s;  // long: a node starved by a loaded machine must not be swept
    options.Timeout = 200ms;
    // Small blocks make the 200 ids of SessionIdsAreNewAndGrow span four of them, so the step from
    // one block to the next is tested too.
    options.SessionIdBlock = 50;
    return options;
}

// Nodes made with the same `redis` share one lobby and differ by `id` alone. The parsed address is
// dereferenced unchecked, so Url() has to be one that Parse accepts.
std::unique_ptr<RedisLobbyState> RedisNode(const std::string& id, const tv::test::RedisServer& redis) {
    return std::make_unique<RedisLobbyState>(*tv::server::RedisAddress::Parse(redis.Url()), FastNode(id));
}

// The two type arguments of the contract suite. Make() gives a fresh, empty state, or null when
// that kind cannot run on this machine.
struct InProcess {
    static std::unique_ptr<LobbyState> Make() { return std::make_unique<tv::game::InProcessLobbyState>(); }
};
struct OnRedis {
    static std::unique_ptr<LobbyState> Make() {
        auto& redis = SharedRedis();
        if (!redis.Running()) return nullptr;
        // Wipes what an earlier test left, and does so before the node exists, or the node's own
        // first entries would go too.
        redis.Cli("FLUSHALL");
        return RedisNode("contract", redis);
    }
};

// Runs each contract test once per Kind against the LobbyState interface, so both implementations
// must give the same answers. The state is made anew for each test.
template <class Kind>
class LobbyStateContract : public ::testing::Test {
protected:
    void SetUp() override {
        m_State = Kind::Make();
        // A skip in SetUp keeps the test body from running, which is why the tests use m_State
        // without a null check. InProcess::Make never returns null, so the reason is Redis's.
        if (!m_State) GTEST_SKIP() << "no redis-server: " << SharedRedis().Reason();
    }
    // A new player with the next session id; `id` empty: an unverified guest.
    SessionId Add(const std::string& id, bool inMatch = false) {
        SessionId s = m_State->NewSessionId();
        // The fields are session, id, name, level and in-match flag; the fixed level 7 and the
        // "name-" prefix are what the idle list test reads back.
        m_State->AddPlayer({s, id, "name-" + id, 7, inMatch});
        return s;
    }
    std::unique_ptr<LobbyState> m_State;
};

using Kinds = ::testing::Types<InProcess, OnRedis>;
class KindNames {
public:
    template <class T>
    static std::string GetName(int) {
        return std::is_same_v<T, InProcess> ? "InProcess" : "Redis";
    }
};
TYPED_TEST_SUITE(LobbyStateContract, Kinds, KindNames);

TYPED_TEST(LobbyStateContract, SessionIdsAreNewAndGrow) {
    SessionId last = 0;
    for (int i = 0; i < 200; ++i) {  // past several of Redis's blocks of ids
        // The base class depends on the type parameter, so its members are found only through
        // `this->`.
        SessionId s = this->m_State->NewSessionId();
        EXPECT_GT(s, last);
        last = s;
    }
}

TYPED_TEST(LobbyStateContract, TheDirectoryFindsCheckedIdsOnlyAndCountsEveryone) {
    auto& state = *this->m_State;
    SessionId first = this->Add("u1");
    SessionId guest = this->Add("");
    SessionId again = this->Add("u1");  // the same account a second time
    EXPECT_EQ(state.PlayerCount(), 3u);
    EXPECT_EQ(state.FindPlayer("u1"), again) << "the most recent session of the id";
    EXPECT_FALSE(state.FindPlayer(""));
    EXPECT_FALSE(state.FindPlayer("nobody"));
    EXPECT_TRUE(state.IsOnline("u1"));
    EXPECT_FALSE(state.IsOnline(""));

    state.RemovePlayer(again);
    // The id falls back to its older session: a second login must not overwrite the first, or
    // closing the newer one would make a connected player look offline.
    EXPECT_EQ(state.FindPlayer("u1"), first);
    state.RemovePlayer(first);
    EXPECT_FALSE(state.FindPlayer("u1"));
    EXPECT_FALSE(state.IsOnline("u1"));
    EXPECT_EQ(state.PlayerCount(), 1u);
    // Unlisted gives back those of the asked sessions that the directory does not hold, in the
    // order asked. The guest has no findable id but is still connected, so it is missing from the
    // answer.
    EXPECT_EQ(state.Unlisted({first, guest, again}), (std::vector<SessionId>{first, again})) << "guests are listed too";
    state.RemovePlayer(guest);
    state.RemovePlayer(guest);  // twice changes nothing
    EXPECT_EQ(state.PlayerCount(), 0u);
}

TYPED_TEST(LobbyStateContract, IdlePlayersAreListedOldestFirstWithoutGuestsMatchesOrTheAsker) {
    auto& state = *this->m_State;
    SessionId a = this->Add("a");
    this->Add("");
    SessionId b = this->Add("b");
    SessionId c = this->Add("c", true);
    SessionId d = this->Add("d");
    // Gives only the ids, in the order listed. Session ids start above 0, so an `except` of 0
    // leaves nobody out.
    auto ids = [&](SessionId except, size_t max) {
        std::vector<std::string> out;
        for (const auto& p : state.ListIdlePlayers(except, max)) out.push_back(p.ID);
        return out;
    };
    EXPECT_EQ(ids(0, 10), (std::vector<std::string>{"a", "b", "d"}));
    EXPECT_EQ(ids(a, 10), (std::vector<std::string>{"b", "d"}));
    // The limit counts players after the asker is left out: a is passed over and b fills the
    // single place, where counting a first would give an empty list.
    EXPECT_EQ(ids(a, 1), (std::vector<std::string>{"b"}));
    EXPECT_TRUE(ids(0, 0).empty());
    auto listed = state.ListIdlePlayers(a, 1);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].Session, b);
    EXPECT_EQ(listed[0].Name, "name-b");
    EXPECT_EQ(listed[0].Level, 7);

    state.SetInMatch(b, true);
    state.SetInMatch(c, false);
    // The order follows arrival and not the moment of becoming idle: c arrived between b and d, so
    // it shows up before d although d was idle all along.
    EXPECT_EQ(ids(0, 10), (std::vector<std::string>{"a", "c", "d"})) << "back from a match keeps its place";
    state.RemovePlayer(d);
    EXPECT_EQ(ids(0, 10), (std::vector<std::string>{"a", "c"}));
}

TYPED_TEST(LobbyStateContract, QuickMatchPairsInArrivalOrderAndQueuesOnce) {
    auto& state = *this->m_State;
    SessionId a = this->Add("a"), b = this->Add("b"), c = this->Add("c"), d = this->Add("d");
    EXPECT_FALSE(state.TakePartnerOrWait(a));
    EXPECT_FALSE(state.TakePartnerOrWait(a)) << "asking again neither pairs it with itself nor queues it twice";
    // Taking a partner removes it from the queue and does not add the taker, so the queue is empty
    // after this line. Had a been queued twice, the next call would find it again.
    EXPECT_EQ(state.TakePartnerOrWait(b), a);
    EXPECT_FALSE(state.TakePartnerOrWait(b)) << "the queue was empty again: b waits now";
    state.LeaveQueue(b);
    EXPECT_FALSE(state.TakePartnerOrWait(c));
    EXPECT_FALSE(state.TakePartnerOrWait(d) == b) << "b left the queue";
    // Passes only if d took c just before: were c or d still waiting, a would get a partner here.
    EXPECT_FALSE(state.TakePartnerOrWait(a));
    state.RemovePlayer(a);
    EXPECT_FALSE(state.TakePartnerOrWait(b)) << "a removed player leaves the queue";
}

TYPED_TEST(LobbyStateContract, ClanSearchPairsOnlyDifferentClans) {
    auto& state = *this->m_State;
    SessionId a = this->Add("a"), b = this->Add("b"), c = this->Add("c"), d = this->Add("d");
    EXPECT_FALSE(state.TakeClanOpponentOrWait(a, "Red"));
    EXPECT_FALSE(state.TakeClanOpponentOrWait(a, "Red"));
    EXPECT_FALSE(state.TakeClanOpponentOrWait(b, "Red")) << "the same clan waits beside it";
    // Both a and b are Red and waiting; a came first. It leaves the search with this call, and b
    // stays until its removal below.
    EXPECT_EQ(state.TakeClanOpponentOrWait(c, "Blue"), a) << "the longest-waiting other clan";
    state.RemovePlayer(b);
    EXPECT_FALSE(state.TakeClanOpponentOrWait(d, "Blue")) << "b left with its connection";
    SessionId e = this->Add("e");
    state.SetInMatch(d, true);
    // d is Blue and would suit e, but a player in a match must not be handed out. e now waits as
    // Red.
    EXPECT_FALSE(state.TakeClanOpponentOrWait(e, "Red")) << "d has started a quick match since";
    state.SetInMatch(d, false);
    // The one still searching is e, of the same clan as f, so a partner here could only be d, put
    // back by mistake when its match ended.
    EXPECT_FALSE(state.TakeClanOpponentOrWait(this->Add("f"), "Red")) << "d left the search for good";
}

TYPED_TEST(LobbyStateContract, NodesCountTheirPlayersAndMatches) {
    auto& state = *this->m_State;
    this->Add("a", true);
    this->Add("b", true);
    SessionId c = this->Add("");
    auto nodes = state.Nodes();
    ASSERT_EQ(nodes.size(), 1u);
    // The guest counts as a player like the others, while only a and b were added as being in a
    // match.
    EXPECT_EQ(nodes[0].Players, 3u);
    EXPECT_EQ(nodes[0].InMatch, 2u);
    state.SetInMatch(c, true);
    // The count must follow changes of the flag and not calls: adding one per call would give 4
    // instead of 3.
    state.SetInMatch(c, true);  // once counted
    EXPECT_EQ(state.Nodes()[0].InMatch, 3u);
    EXPECT_TRUE(state.Available());
}

// For what only Redis can show. Tests that stop the server start one of their own, since the
// shared one has to stay up for the rest of the program.
class RedisNodesTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!SharedRedis().Running()) GTEST_SKIP() << "no redis-server: " << SharedRedis().Reason();
        SharedRedis().Cli("FLUSHALL");
    }
};

TEST_F(RedisNodesTest, TwoNodesShareOneDirectory) {
    auto a = RedisNode("node-a", SharedRedis()), b = RedisNode("node-b", SharedRedis());
    // Both nodes draw ids from the same store; equal ids would let one node's player stand for the
    // other's in the shared directory and queues.
    SessionId onA = a->NewSessionId(), onB = b->NewSessionId();
    EXPECT_NE(onA, onB);
    a->AddPlayer({onA, "alice", "Alice", 3, false});
    b->AddPlayer({onB, "", "guest", 1, false});
    EXPECT_EQ(a->PlayerCount(), 2u) << "the sum over nodes";
    EXPECT_EQ(b->PlayerCount(), 2u);
    EXPECT_EQ(b->FindPlayer("alice"), onA) << "introduced on the other node";
    EXPECT_TRUE(b->IsOnline("alice"));
    // Only alice is listed: the guest on node-b itself counts as online but has no id to be
    // invited by.
    ASSERT_EQ(b->ListIdlePlayers(0, 5).size(), 1u);
    auto nodes = b->Nodes();
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].Node, "node-b") << "this node first";
    EXPECT_EQ(b->NodesAlive(), 2u);
}

TEST_F(RedisNodesTest, AHeldMatchNamesItsNodeWhileThatNodeLasts) {
    auto a = RedisNode("node-a", SharedRedis()), b = RedisNode("node-b", SharedRedis());
    a->KeepMatchHome("k1");
    a->KeepMatchHome("k2");
    EXPECT_EQ(b->MatchHome("k1"), "node-a");
    EXPECT_EQ(b->MatchHome("k3"), std::nullopt);
    a->ForgetMatchHome("k1");
    EXPECT_EQ(b->MatchHome("k1"), std::nullopt);
    // Destroying the node must remove its entries at once. The check follows directly, long before
    // the 3 s expiry could have done it.
    a.reset();  // a node that stops takes its matches along
    EXPECT_EQ(b->MatchHome("k2"), std::nullopt);
}

// Each session joins and asks once, from many threads on three nodes. Finding a waiter and
// removing it has to be one step in the store; as two steps, two nodes could take the same waiter.
TEST_F(RedisNodesTest, ConcurrentQuickMatchesAcrossNodesPairEverySessionExactlyOnce) {
    std::vector<std::unique_ptr<RedisLobbyState>> nodes;
    for (const char* id : {"n1", "n2", "n3"}) nodes.push_back(RedisNode(id, SharedRedis()));
    constexpr int kThreads = 12, kPerThread = 40;
    std::mutex lock;
    std::multiset<SessionId> taken;  // every partner handed out, and every taker
    std::atomic<int> pairs{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Four threads share each node (0, 3, 6 and 9 use n1), so callers compete within a
            // node as well as across nodes.
            auto& node = *nodes[size_t(t) % nodes.size()];
            for (int i = 0; i < kPerThread; ++i) {
                SessionId s = node.NewSessionId();
                node.AddPlayer({s, "p" + std::to_string(s), "P", 1, false});
                if (auto partner = node.TakePartnerOrWait(s)) {
                    std::lock_guard guard(lock);
                    taken.insert(*partner);
                    taken.insert(s);
                    ++pairs;
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    // 12 threads of 40 make 480 sessions, so 240 pairs. Each call either waits or takes the one
    // who waits, and an even number leaves nobody over.
    EXPECT_EQ(pairs.load(), kThreads * kPerThread / 2) << "everyone but at most one waiter pairs";
    for (SessionId s : taken) EXPECT_EQ(taken.count(s), 1u) << "session " << s << " paired twice";
}

TEST_F(RedisNodesTest, WithoutRedisANodeIsUnavailableAndComesBackWithItsPlayers) {
    // A server of its own, since this test stops it.
    tv::test::RedisServer redis;
    ASSERT_TRUE(redis.Start()) << redis.Reason();
    auto node = RedisNode("lonely", redis);
    SessionId s = node->NewSessionId();
    node->AddPlayer({s, "keeper", "Keeper", 4, false});
    node->KeepMatchHome("held");
    EXPECT_TRUE(node->Available());

    redis.Stop();
    // The node notices the loss on its own time, so the test polls up to a limit and lets the
    // check after the loop report a failure.
    auto deadline = std::chrono::steady_clock::now() + 3s;
    while (node->Available() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(node->Available());
    EXPECT_FALSE(node->FindPlayer("keeper")) << "finds nothing, and returns at once";
    // Zero although the node still holds its own player: without the store it gives no count
    // rather than a partial one.
    EXPECT_EQ(node->PlayerCount(), 0u);

    ASSERT_TRUE(redis.Start()) << redis.Reason();  // empty: nothing persisted
    deadline = std::chrono::steady_clock::now() + 5s;
    while (!node->Available() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(node->Available());
    // The session id must be the old one, since the player's connection lasted through the outage
    // and is still known by it.
    EXPECT_EQ(node->FindPlayer("keeper"), s) << "the node put its own players back";
    EXPECT_EQ(node->MatchHome("held"), "lonely") << "and its held matches";
    // The restarted store has lost its counter; an id at or below s could collide with a session
    // that is still connected.
    EXPECT_GT(node->NewSessionId(), s) << "ids still grow, though the counter started again";
}

TEST_F(RedisNodesTest, BackFromAnOutageANodeGivesTheOthersAnExpiryToRefreshBeforeCallingThemGone) {
    tv::test::RedisServer redis;
    ASSERT_TRUE(redis.Start()) << redis.Reason();
    auto node = RedisNode("survivor", redis);
    // Stands in for a second node: its liveness key, written by hand, which nobody refreshes. The
    // 60 s lifetime outlasts the test, so the key vanishes through the restart and not by
    // expiring.
    redis.Cli("SET tv:node:other 1 PX 60000");
    EXPECT_TRUE(node->NodeAlive("other"));
    redis.Stop();
    auto deadline = std::chrono::steady_clock::now() + 3s;
    while (node->Available() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
    ASSERT_FALSE(node->Available());

    ASSERT_TRUE(redis.Start()) << redis.Reason();  // empty: the other node's key is gone
    deadline = std::chrono::steady_clock::now() + 5s;
    while (!node->Available() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(node->Available());
    // A missing key means nothing right after an outage, because all keys went with the store.
    // Taking it for a death would sweep the players of nodes that are alive and just as late.
    EXPECT_TRUE(node->NodeAlive("other")) << "it has had no beat yet to put its key back";
    // The grace must also end; 10 s leaves room for the 3 s expiry on a slow machine.
    deadline = std::chrono::steady_clock::now() + 10s;  // the node expiry is 3 s
    while (node->NodeAlive("other") && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(node->NodeAlive("other")) << "a node that never refreshes is gone once the expiry has passed";
}

TEST_F(RedisNodesTest, NodesShareLoginLockoutsAndCountAloneWhileRedisIsAway) {
    tv::server::RedisClient client(*tv::server::RedisAddress::Parse(SharedRedis().Url()), 200ms);
    // Both throttles ask this flag through a reference, so the test can play an outage while the
    // server keeps running.
    bool reachable = true;
    auto node = [&] {
        return std::make_unique<tv::server::RedisLoginThrottle>(client, [&] { return reachable; }, 3, 60s);
    };
    auto a = node(), b = node();
    EXPECT_TRUE(a->Reserve("guessed@example.com"));
    EXPECT_TRUE(b->Reserve("guessed@example.com"));
    EXPECT_FALSE(b->IsLockedOut("guessed@example.com"));
    // Reserve counts the attempt before its outcome is known. This is the third, after one on each
    // node, and reaches the limit of 3; a fourth is refused on either node.
    EXPECT_TRUE(a->Reserve("guessed@example.com"));
    EXPECT_TRUE(b->IsLockedOut("guessed@example.com")) << "three failures over two nodes";
    EXPECT_FALSE(b->Reserve("guessed@example.com"));
    EXPECT_FALSE(a->IsLockedOut("other@example.com"));
    EXPECT_EQ(SharedRedis().Cli("--scan --pattern 'tv:lock:*'").find("example"), std::string::npos)
        << "no address is stored";

    b->RecordSuccess("guessed@example.com");
    EXPECT_FALSE(a->IsLockedOut("guessed@example.com")) << "a right password starts afresh everywhere";

    reachable = false;
    // Three attempts pass and the fourth is refused, the same limit as with Redis, but b's own
    // count for this address is still at zero.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(a->Reserve("offline@example.com"));
    EXPECT_FALSE(a->Reserve("offline@example.com")) << "counted on the node while Redis is away";
    EXPECT_TRUE(b->Reserve("offline@example.com")) << "each node alone";
}

TEST_F(RedisNodesTest, APipelineRunsEveryCommandAndReadsEveryReplyThoughOneFails) {
    tv::server::RedisClient client(*tv::server::RedisAddress::Parse(SharedRedis().Url()), 500ms);
    // INCR fails because "text" is no number, yet Redis goes on with the commands after it. The
    // client must read all three replies before it throws, or the next command would take a
    // leftover reply for its own.
    EXPECT_THROW(client.Pipeline({{"SET", "tv:t:a", "text"}, {"INCR", "tv:t:a"}, {"SET", "tv:t:b", "after"}}),
                 tv::server::RedisError);
    EXPECT_EQ(client.Command({"GET", "tv:t:b"}).Text, "after") << "the command after the failing one ran";
    EXPECT_EQ(client.Command({"GET", "tv:t:a"}).Text, "text") << "and no reply was left behind for the next command";
}

TEST_F(RedisNodesTest, ABurstOfMessagesToAnotherNodeArrivesWholeAndInOrderPerSender) {
    auto address = *tv::server::RedisAddress::Parse(SharedRedis().Url());
    tv::server::RedisNodeLink sender(address, 500ms, "burst-from"), receiver(address, 500ms, "burst-to");
    constexpr int kThreads = 3, kEach = 4000;
    std::mutex lock;
    // Guarded by `lock`, like the two counters, because the handler and the test's thread both use
    // them.
    std::vector<int> next(kThreads, 0);  // the number each sender's next message must carry
    int outOfOrder = 0, probes = 0;
    receiver.Listen(
        [&](tv::game::NodeMessage m) {
            std::lock_guard guard(lock);
            // Probes carry no number and are counted apart, so one that arrives late, during the
            // burst, does not upset the order check.
            if (m.Body == "probe") return void(++probes);
            size_t colon = m.Body.find(':');
            // "2:17" is message 17 of sender thread 2.
            int thread = std::stoi(m.Body.substr(0, colon)), seq = std::stoi(m.Body.substr(colon + 1));
            if (seq != next[size_t(thread)]) ++outOfOrder;
            // Goes on from the number that came, so one lost message counts as one gap instead of
            // marking all later ones as out of order.
            next[size_t(thread)] = seq + 1;
        },
        [] {});
    // A node that is not listening yet loses what is sent to it: wait until it hears.
    auto heard = [&] {
        std::lock_guard guard(lock);
        return probes > 0;
    };
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!heard() && std::chrono::steady_clock::now() < deadline) {
        sender.Send("burst-to", {tv::game::NodeMessage::Kind::ToClient, 1, 2, {}, "probe"});
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(heard());

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // The threads share one link, so their messages may interleave freely; only the order
            // within a thread is checked.
            for (int i = 0; i < kEach; ++i)
                sender.Send("burst-to", {tv::game::NodeMessage::Kind::ToClient, 1, 2, {}, std::to_string(t) + ":" + std::to_string(i)});
        });
    for (auto& thread : threads) thread.join();
    auto arrived = [&] {
        std::lock_guard guard(lock);
        // next reaches 4000 once message 3999 of that thread has come.
        for (int n : next)
            if (n < kEach) return false;
        return true;
    };
    deadline = std::chrono::steady_clock::now() + 20s;
    while (!arrived() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
    // Takes the handler away while the variables it refers to still exist: the receiver was
    // declared before them and so outlives them. It is done before locking, as a handler still
    // running may need the lock.
    receiver.Listen({}, {});
    std::lock_guard guard(lock);
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[size_t(t)], kEach) << "sender " << t << ": messages lost";
    EXPECT_EQ(outOfOrder, 0);
}

}  // namespace
