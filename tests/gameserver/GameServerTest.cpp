// The game server on loopback, spoken to by real WebSocket clients.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/time.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <future>
#include <thread>

#include "ClanStore.h"
#include "GameServer.h"
#include "WsTestClient.h"
#include "core/Log.h"
#include "ops/Metrics.h"

using namespace std::chrono_literals;
using tv::test::WsTestClient;

namespace {

// Long enough for a frame that would arrive, short enough to keep the tests quick.
constexpr auto Quiet = 300ms;

// The sessions of these tests: "tk-<id>" belongs to the account <id>.
std::optional<std::string> TestSessions(std::string_view token) {
    if (token.substr(0, 3) != "tk-") return std::nullopt;
    return std::string(token.substr(3));
}

class GameServerTest : public ::testing::Test {
protected:
    using SessionOwner = std::function<std::optional<std::string>(std::string_view)>;
    void Start(tv::game::ConnectionLimits limits = {}, SessionOwner owner = TestSessions, unsigned threads = 3,
               int refusedFramesAllowed = 3) {
        if (m_Listener) m_Listener->Stop();
        m_Listener.reset();
        m_Server.reset();
        tv::game::GameServerConfig config;
        config.Limits = limits;
        config.AppVersion = "1.4.2";
        config.Threads = threads;  // 3: partners usually land on different threads
        config.SessionOwner = std::move(owner);
        config.RefusedFramesAllowed = refusedFramesAllowed;
        config.RecordWin = [this](const std::string& id) {
            std::lock_guard lock(m_WinsLock);
            m_Wins.push_back(id);
        };
        config.ReconnectWindow = m_ReconnectWindow;
        m_Server = std::make_unique<tv::game::GameServer>(config, m_Clans);
        m_Listener = std::make_unique<tv::game::GameListener>(*m_Server, 0);
    }
    void SetUp() override { Start(); }
    void TearDown() override {
        if (m_Listener) m_Listener->Stop();
        if (m_Server) m_Server->Shutdown();
    }

    // The path picks the role: "/" is a player's connection, "/presence" a monitor's.
    std::unique_ptr<WsTestClient> Connect(const std::string& path = "/") {
        WsTestClient::Options options;
        options.Path = path;
        return std::make_unique<WsTestClient>(m_Listener->Port(), options);
    }
    std::unique_ptr<WsTestClient> Player(const std::string& id, const std::string& name) {
        auto c = Connect();
        // Waiting for the version answer means the server has taken in the introduction before the
        // test goes on, so other clients can already find this player.
        EXPECT_EQ(c->Introduce(id, name), "n*vn%1.4.2");
        return c;
    }
    // Two introduced players paired by quick match: the first is side 0.
    std::pair<std::unique_ptr<WsTestClient>, std::unique_ptr<WsTestClient>> Pair(const std::string& a,
                                                                                 const std::string& b) {
        auto first = Player(a, "Player" + a);
        first->Send("n*fm");
        std::this_thread::sleep_for(50ms);  // arrival order decides the sides
        auto second = Player(b, "Player" + b);
        second->Send("n*fm");
        // Both clients get the partner's profile first and their side after it. Both frames are
        // read here, so a test's own first Receive starts with whatever comes next.
        for (auto* c : {first.get(), second.get()}) {
            auto fom = c->Receive();
            EXPECT_TRUE(fom && fom->rfind("n*fom%", 0) == 0) << fom.value_or("(nothing)");
        }
        EXPECT_EQ(first->Receive(), "n*sm%0");
        EXPECT_EQ(second->Receive(), "n*sm%1");
        return {std::move(first), std::move(second)};
    }

    std::vector<std::string> Wins() {
        std::lock_guard lock(m_WinsLock);
        return m_Wins;
    }

    static WsTestClient::MatchKey ReadMatchKey(WsTestClient& c) { return WsTestClient::ReadMatchKey(c); }
    // Starts the server again with a reconnect window.
    void StartWithWindow(std::chrono::milliseconds window) {
        TearDown();
        m_ReconnectWindow = window;
        Start();
    }

    std::chrono::milliseconds m_ReconnectWindow{0};
    tv::game::MemoryClanStore m_Clans;
    std::mutex m_WinsLock;
    std::vector<std::string> m_Wins;  // the user ids whose wins the referees recorded
    std::unique_ptr<tv::game::GameServer> m_Server;
    std::unique_ptr<tv::game::GameListener> m_Listener;
};

// Cuts the six characters of "n*fom%" off and parses the rest. A missing frame is recorded as a
// failure and gives null JSON; text that does not parse gives a discarded value instead of an
// exception.
nlohmann::json FoundProfile(const std::optional<std::string>& frame) {
    EXPECT_TRUE(frame && frame->rfind("n*fom%", 0) == 0) << frame.value_or("(nothing)");
    if (!frame) return {};
    return nlohmann::json::parse(frame->substr(6), nullptr, false);
}

// The right kind of frame is not enough: "p*gpd" introduces a player, but with no payload or with
// text that is not JSON it is dropped like the rest.
TEST_F(GameServerTest, AnythingButAnIntroductionFirstIsDropped) {
    // Each of these as a connection's first frame gets the drop notice and the close.
    const char* firstFrames[] = {"n*fm", "p*gpd%not json", "p*gpd", "g*ta%1x1x1x1", "hello",
                                 "{\"t\":\"GetAllPlayers\",\"d\":\"1\"}", "p*pn%{}"};
    for (const char* first : firstFrames) {
        auto c = Connect();
        c->Send(first);
        EXPECT_EQ(c->Receive(), "n*cl") << first;
        EXPECT_TRUE(c->WaitClosed()) << first;
    }
}

TEST_F(GameServerTest, HostileNumbersInAnIntroductionNeverReachThePartnerWrapped) {
    auto hostile = Connect();
    hostile->Send(R"(p*gpd%{"Nm":"H","ID":"61","Tk":"tk-61","Lv":1e46,"ChL":[-1e46,2]})");
    EXPECT_EQ(hostile->Receive(), "n*vn%1.4.2");
    hostile->Send("n*fm");
    std::this_thread::sleep_for(50ms);
    auto other = Player("62", "O");
    other->Send("n*fm");
    auto seen = FoundProfile(other->Receive());
    EXPECT_EQ(seen["Lv"], 2147483647) << "a level is clamped";
    EXPECT_EQ(seen["ChL"], nlohmann::json({0, 2}));

    auto refused = Connect();  // an index out of range refuses the introduction
    refused->Send(R"(p*gpd%{"Nm":"R","Ch":[1e46,0,0]})");
    EXPECT_EQ(refused->Receive(), "n*cl");
}

TEST_F(GameServerTest, ASlowSessionCheckHoldsOnlyItsOwnClientsFramesInOrder) {
    // The session check of "tk-73" waits until the test opens the gate.
    std::promise<void> gate;
    std::shared_future<void> open = gate.get_future().share();
    Start({}, [open](std::string_view token) {
        if (token == "tk-73") open.wait();
        return TestSessions(token);
    }, 1);  // one network thread: a check that blocked it would stall everyone
    auto [a, b] = Pair("71", "72");
    auto invitee = Player("74", "Invitee");
    auto slow = Connect();
    auto leaver = Connect();
    slow->Send("p*gpd%" + WsTestClient::ProfileJson("73", "Slow", 3));
    slow->Send("n*fi%74");
    slow->Send(R"({"t":"GetAllPlayers","d":"1"})");
    leaver->Send("p*gpd%" + WsTestClient::ProfileJson("73", "Leaver", 3));
    leaver->Close();

    // Meanwhile the pair's relay and everyone else go on.
    for (int i = 0; i < 5; ++i) {
        a->Send("g*ch%0x" + std::to_string(i));
        EXPECT_EQ(b->Receive(), "g*ch%0x" + std::to_string(i));
    }
    EXPECT_EQ(slow->Receive(Quiet), std::nullopt) << "nothing of the waiting client is handled yet";
    EXPECT_EQ(invitee->Receive(Quiet), std::nullopt);

    gate.set_value();
    EXPECT_EQ(slow->Receive(), "n*vn%1.4.2");
    EXPECT_EQ(invitee->Receive(), "n*fi%Slow") << "the held invitation came after the check, from the checked id";
    auto list = slow->Receive();
    ASSERT_TRUE(list);
    EXPECT_EQ(nlohmann::json::parse(*list)["t"], "GetAllPlayers");

    // The client that left during its check never entered the directory.
    auto monitor = Connect("/presence");
    monitor->Send(R"({"t":"ClientsCount","d":"0"})");
    auto count = monitor->Receive();
    ASSERT_TRUE(count);
    EXPECT_EQ(nlohmann::json::parse(*count)["d"], "4");
}

TEST_F(GameServerTest, QuickMatchPairsInArrivalOrderAndCountsRepeatsOnce) {
    auto a = Player("101", "Arash");
    a->Send("n*fm");
    a->Send("n*fm");
    a->Send("n*fm");
    // A must be in the queue before B asks, or the sides checked below could be swapped.
    std::this_thread::sleep_for(50ms);
    auto b = Player("202", "Bita");
    b->Send("n*fm");

    auto seenByA = FoundProfile(a->Receive());
    EXPECT_EQ(seenByA["Nm"], "Bita");
    EXPECT_EQ(seenByA["ID"], "202");
    EXPECT_EQ(seenByA["Ch"], nlohmann::json({0, 3, 7}));
    EXPECT_EQ(seenByA["Em"], "") << "a partner never sees the e-mail address";
    EXPECT_EQ(a->Receive(), "n*sm%0");
    EXPECT_EQ(FoundProfile(b->Receive())["Nm"], "Arash");
    EXPECT_EQ(b->Receive(), "n*sm%1");

    // A's repeated requests left no second place in the queue: C waits for D.
    auto c = Player("303", "Cyrus");
    c->Send("n*fm");
    EXPECT_EQ(c->Receive(Quiet), std::nullopt);
    // A must stay silent as well: a leftover request would have paired it with C although it is
    // already in a battle.
    EXPECT_EQ(a->Receive(Quiet), std::nullopt);
    auto d = Player("404", "Dara");
    d->Send("n*fm");
    EXPECT_EQ(FoundProfile(c->Receive())["Nm"], "Dara");
    EXPECT_EQ(c->Receive(), "n*sm%0");
    EXPECT_EQ(FoundProfile(d->Receive())["Nm"], "Cyrus");
    EXPECT_EQ(d->Receive(), "n*sm%1");
}

TEST_F(GameServerTest, ADisconnectedSearcherLeavesTheQueue) {
    auto gone = Player("1", "Gone");
    gone->Send("n*fm");
    std::this_thread::sleep_for(50ms);
    // Destroying the client ends its connection. The pause after it lets the server notice, since
    // B could otherwise be paired with a player who has left.
    gone.reset();
    std::this_thread::sleep_for(100ms);
    auto b = Player("2", "B");
    b->Send("n*fm");
    EXPECT_EQ(b->Receive(Quiet), std::nullopt);
    auto c = Player("3", "C");
    c->Send("n*fm");
    // B was not paired with the lost player, yet its own request still stands, so C finds it at
    // once.
    EXPECT_EQ(FoundProfile(b->Receive())["Nm"], "C");
}

TEST_F(GameServerTest, GameFramesReachThePartnerOnlyAndUnchanged) {
    auto [a, b] = Pair("11", "12");
    auto [c, d] = Pair("13", "14");
    // Frames the referee lets through (its refusals have a test of their own).
    const std::string frames[] = {"g*ta%2x1x0x35", "g*eg1", "g*up", "g*ch%0x2"};
    for (const auto& frame : frames) a->Send(frame);
    for (const auto& frame : frames) EXPECT_EQ(b->Receive(), frame);
    b->Send("g*ta%0x2x1x50");
    EXPECT_EQ(a->Receive(), "g*ta%0x2x1x50");
    EXPECT_EQ(c->Receive(Quiet), std::nullopt);
    EXPECT_EQ(d->Receive(Quiet), std::nullopt);
    EXPECT_EQ(a->Receive(Quiet), std::nullopt) << "nothing echoes back to the sender";
}

// Searchers that ask all at once, spread over several threads, are all paired; once a pair
// has formed, its frames are relayed on the thread that serves both sides.
TEST_F(GameServerTest, CrowdsOfSearchersAllPairAndTheirFramesStayOnOneThread) {
    constexpr int kPairs = 12;
    for (unsigned threads : {2u, 5u}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        Start({}, TestSessions, threads);
        std::vector<std::unique_ptr<WsTestClient>> clients;
        for (int i = 0; i < 2 * kPairs; ++i) clients.push_back(Player(std::to_string(500 + i), "P" + std::to_string(i)));
        for (auto& c : clients) c->Send("n*fm");
        std::vector<int> partnerOf(clients.size(), -1), side(clients.size(), -1);
        for (size_t i = 0; i < clients.size(); ++i) {
            auto name = FoundProfile(clients[i]->Receive())["Nm"];
            if (name.is_string()) partnerOf[i] = std::stoi(name.get<std::string>().substr(1));
            auto start = clients[i]->Receive();
            if (start && start->size() == 6) side[i] = (*start)[5] - '0';
        }
        for (size_t i = 0; i < clients.size(); ++i) {
            ASSERT_GE(partnerOf[i], 0) << "client " << i << " was left without a partner";
            EXPECT_EQ(partnerOf[size_t(partnerOf[i])], int(i));
            EXPECT_EQ(side[i] + side[size_t(partnerOf[i])], 1);
        }
        auto& across = tv::ops::Counters().FramesAcrossThreads;
        uint64_t before = across.Value();
        for (size_t i = 0; i < clients.size(); ++i)
            if (side[i] == 0) clients[i]->Send("g*ch%" + std::to_string(i) + "x1");
        for (size_t i = 0; i < clients.size(); ++i)
            if (side[i] == 1) EXPECT_EQ(clients[i]->Receive(), "g*ch%" + std::to_string(partnerOf[i]) + "x1");
        EXPECT_EQ(across.Value(), before) << "a relayed frame crossed threads";
    }
}

TEST_F(GameServerTest, TurnActionsOutOfTurnAreDropped) {
    auto [side0, side1] = Pair("21", "22");
    // Each row: who sends "ta", and whether the other side receives it.
    struct Step { bool fromSide0; bool relayed; };
    const Step steps[] = {{false, false},  // side 1 may not open the battle
                          {true, true},    {true, false},  // side 0 cannot move twice
                          {false, true},   {false, false}, {true, true}};
    int n = 0;
    for (const auto& step : steps) {
        auto& sender = step.fromSide0 ? side0 : side1;
        auto& receiver = step.fromSide0 ? side1 : side0;
        std::string move = "g*ta%0x0x0x" + std::to_string(22 + ++n);  // a damage the rules can give
        sender->Send(move);
        sender->Send("g*up");  // a marker that is always relayed, to see what came before it
        if (step.relayed) EXPECT_EQ(receiver->Receive(), move) << "step " << n;
        EXPECT_EQ(receiver->Receive(), "g*up") << "step " << n;
    }
}

TEST_F(GameServerTest, ChatFramesPassAtAnyTimeLeaveTheTurnAloneAndCountTowardsTheRate) {
    auto [side0, side1] = Pair("31", "32");
    side1->Send("g*ch%0x2");  // before side 0 has opened the battle
    EXPECT_EQ(side0->Receive(), "g*ch%0x2");
    side0->Send("g*ta%0x0x0x30");
    side0->Send("g*ch%1x3");  // once it has moved and it is not its turn
    EXPECT_EQ(side1->Receive(), "g*ta%0x0x0x30");
    EXPECT_EQ(side1->Receive(), "g*ch%1x3");
    side1->Send("g*ta%0x0x0x31");
    EXPECT_EQ(side0->Receive(), "g*ta%0x0x0x31") << "the chat did not take side 1's turn";
    for (int i = 0; i < 200; ++i) side0->Send("g*ch%0x1");
    int relayed = 0;
    while (auto frame = side1->Receive(Quiet)) {
        if (*frame == "g*ch%0x1") ++relayed;
    }
    EXPECT_LT(relayed, 200) << "a chat flood is cut off";
    EXPECT_EQ(side0->Receive(), "n*cl");
    EXPECT_TRUE(side0->WaitClosed());
}

TEST_F(GameServerTest, FriendInviteByUserId) {
    auto inviter = Player("5001", "Shirin");
    auto invitee = Player("5002", "Farhad");
    // An unknown id, the sender's own id and a missing id all get the same answer.
    inviter->Send("n*fi%9999");
    EXPECT_EQ(inviter->Receive(), "n*fnf");
    inviter->Send("n*fi%5001");
    EXPECT_EQ(inviter->Receive(), "n*fnf") << "nobody invites themselves";
    inviter->Send("n*fi");
    EXPECT_EQ(inviter->Receive(), "n*fnf");

    inviter->Send("n*fi%5002");
    EXPECT_EQ(invitee->Receive(), "n*fi%Shirin");
    // The answer names nobody: the server remembers who invited this player. The inviter becomes
    // side 0 and the one who accepts side 1.
    invitee->Send("n*fai");
    EXPECT_EQ(FoundProfile(inviter->Receive())["Nm"], "Farhad");
    EXPECT_EQ(inviter->Receive(), "n*sm%0");
    EXPECT_EQ(FoundProfile(invitee->Receive())["Nm"], "Shirin");
    EXPECT_EQ(invitee->Receive(), "n*sm%1");
}

TEST_F(GameServerTest, AcceptingAfterTheInviterLeftFindsNobody) {
    auto invitee = Player("6002", "Farhad");
    {
        // The inviter lives only in this block; its connection ends with the block while the
        // invitation is still open.
        auto inviter = Player("6001", "Shirin");
        inviter->Send("n*fi%6002");
        EXPECT_EQ(invitee->Receive(), "n*fi%Shirin");
    }
    std::this_thread::sleep_for(100ms);
    invitee->Send("n*fai");
    EXPECT_EQ(invitee->Receive(), "n*fnf");
    // The first accept used the invitation up even though it found nobody, so the second gets no
    // answer at all.
    invitee->Send("n*fai");
    EXPECT_EQ(invitee->Receive(Quiet), std::nullopt) << "an accept without an invitation is ignored";
}

TEST_F(GameServerTest, FriendsLobbyListsIdlePlayersAndInvites) {
    auto asker = Player("7001", "Asker");
    auto idle = Player("7002", "Idle");
    // These two are in a battle and so not idle. With the asker left out too, one of the four
    // players remains in the list.
    auto [p, q] = Pair("7003", "7004");
    asker->Send(R"({"t":"GetAllPlayers","d":"1"})");
    auto answer = asker->Receive();
    ASSERT_TRUE(answer);
    auto message = nlohmann::json::parse(*answer);
    EXPECT_EQ(message["t"], "GetAllPlayers");
    // The "d" field is a string that itself holds JSON, so the list needs a second parse.
    auto list = nlohmann::json::parse(message["d"].get<std::string>());
    ASSERT_EQ(list.size(), 1u) << "only idle players other than the asker: " << list.dump();
    EXPECT_EQ(list[0]["ID"], "7002");
    EXPECT_EQ(list[0]["Nm"], "Idle");

    asker->Send(R"({"t":"InvitePlayer","d":"7002"})");
    // An invitation from the lobby reaches the other player as the same frame that an invitation
    // by user id does.
    EXPECT_EQ(idle->Receive(), "n*fi%Asker");
}

TEST_F(GameServerTest, PartnerDisconnectSendsOtherDisconnected) {
    auto [a, b] = Pair("31", "32");
    a->Close();
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(b->Receive(), "n*od");
    // The partner hears of a closed connection at once and not only when some timeout runs out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    // The survivor may search again and is paired with a newcomer.
    b->Send("n*fm");
    auto c = Player("33", "C");
    c->Send("n*fm");
    EXPECT_EQ(FoundProfile(b->Receive())["Nm"], "C");
}

TEST_F(GameServerTest, ASideThatComesBackGetsWhatItMissedInOrderAndPlaysOn) {
    StartWithWindow(3s);
    auto [side0, side1] = Pair("81", "82");
    auto key0 = ReadMatchKey(*side0);
    auto key1 = ReadMatchKey(*side1);
    EXPECT_EQ(key0.Key, key1.Key);
    EXPECT_NE(key0.Secret, key1.Secret) << "each side proves itself with its own secret";
    EXPECT_EQ(key1.Seconds, "3");

    side1->Send("g*ch%0x4");
    EXPECT_EQ(side0->Receive(), "g*ch%0x4");
    side0->Send("g*ta%1x2x0x45");
    EXPECT_EQ(side1->Receive(), "g*ta%1x2x0x45");
    side0->Send("g*ch%1x5");  // under way when the connection breaks: side 1 never reads it
    std::this_thread::sleep_for(50ms);
    side1->Close();
    EXPECT_EQ(side0->Receive(), "n*pw%3") << "the partner is told to wait, not that it won";
    side0->Send("g*ch%2x6");
    side0->Send("g*ch%1x1");

    auto back = Player("82", "Player82");
    back->Send("n*rj%" + key1.Key + "x" + key1.Secret + "x1");
    EXPECT_EQ(back->Receive(), "n*rok%1") << "the server took one game frame from side 1";
    for (const char* missed : {"g*ch%1x5", "g*ch%2x6", "g*ch%1x1"}) EXPECT_EQ(back->Receive(), missed);
    EXPECT_EQ(side0->Receive(), "n*pb");
    // The battle goes on where it was: side 1 is on turn.
    back->Send("g*ta%0x0x0x22");
    EXPECT_EQ(side0->Receive(), "g*ta%0x0x0x22");
    side0->Send("g*ta%1x2x0x45");
    EXPECT_EQ(back->Receive(), "g*ta%1x2x0x45");
    EXPECT_EQ(side0->Receive(Quiet), std::nullopt) << "no \"od\" once the window has passed";
}

TEST_F(GameServerTest, AReturnNeedsTheSidesOwnSecretAndFramesStillKept) {
    StartWithWindow(3s);
    auto [side0, side1] = Pair("83", "84");
    auto key = ReadMatchKey(*side0);
    key = ReadMatchKey(*side1);
    side0->Send("g*ta%1x2x0x45");
    EXPECT_EQ(side1->Receive(), "g*ta%1x2x0x45");
    side1->Close();
    EXPECT_EQ(side0->Receive(), "n*pw%3");

    auto back = Player("84", "Player84");
    const std::string refused[] = {
        key.Key + "x" + std::string(key.Secret.size(), '0') + "x1",  // a wrong secret
        key.Key,                                                     // the match id alone
        std::string(key.Key.size(), 'a') + "x" + key.Secret + "x1",  // another match's id
        key.Key + "x" + key.Secret + "x2",                           // more than it was sent
        key.Key + "x" + key.Secret + "x-1",
    };
    for (const auto& payload : refused) {
        back->Send("n*rj%" + payload);
        EXPECT_EQ(back->Receive(), "n*rno") << payload;
    }
    EXPECT_EQ(side0->Receive(Quiet), std::nullopt) << "the match still waits";
    back->Send("n*rj%" + key.Key + "x" + key.Secret + "x1");
    EXPECT_EQ(back->Receive(), "n*rok%0");
    EXPECT_EQ(side0->Receive(), "n*pb");
}

TEST_F(GameServerTest, AReturnBeforeTheServerSawTheBreakTakesTheSideOver) {
    // The player's network went silent: the server still holds its old connection.
    StartWithWindow(3s);
    auto [side0, side1] = Pair("91", "92");
    ReadMatchKey(*side0);
    auto key = ReadMatchKey(*side1);
    side0->Send("g*ta%1x2x0x45");
    auto back = Player("92", "Player92");
    back->Send("n*rj%" + key.Key + "x" + key.Secret + "x0");
    EXPECT_EQ(back->Receive(), "n*rok%0");
    EXPECT_EQ(back->Receive(), "g*ta%1x2x0x45");
    EXPECT_EQ(side1->Receive(), "g*ta%1x2x0x45");
    EXPECT_EQ(side1->Receive(), "n*cl") << "the old connection gives the side up";
    back->Send("g*ta%0x0x0x22");
    EXPECT_EQ(side0->Receive(), "g*ta%0x0x0x22");
    EXPECT_EQ(side0->Receive(Quiet), std::nullopt) << "neither \"pb\" nor \"od\": the partner never waited";
}

TEST_F(GameServerTest, TheDroppedSidesPartnerWinsWhenNoWindowIsLeft) {
    // No window: "od" at once, and no key frame is given.
    {
        auto [side0, side1] = Pair("85", "86");
        side1->Close();
        EXPECT_EQ(side0->Receive(), "n*od");
    }
    // A window that runs out: "pw", then "od", and a late return is refused.
    StartWithWindow(400ms);
    auto [side0, side1] = Pair("87", "88");
    ReadMatchKey(*side0);
    auto key = ReadMatchKey(*side1);
    side1->Close();
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(side0->Receive(), "n*pw%1");
    EXPECT_EQ(side0->Receive(), "n*od");
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, 350ms);
    EXPECT_LT(waited, 2s);
    auto late = Player("88", "Player88");
    late->Send("n*rj%" + key.Key + "x" + key.Secret + "x0");
    EXPECT_EQ(late->Receive(), "n*rno");
    // Both sides broken: nobody is left to wait for, and neither can come back.
    StartWithWindow(3s);
    auto [r, s] = Pair("93", "94");
    ReadMatchKey(*r);
    auto keyS = ReadMatchKey(*s);
    s->Close();
    EXPECT_EQ(r->Receive(), "n*pw%3");
    r->Close();
    std::this_thread::sleep_for(100ms);
    auto lateS = Player("94", "Player94");
    lateS->Send("n*rj%" + keyS.Key + "x" + keyS.Secret + "x0");
    EXPECT_EQ(lateS->Receive(), "n*rno");
    // A player who closes on purpose leaves at once, window or not.
    auto [p, q] = Pair("89", "90");
    ReadMatchKey(*p);
    ReadMatchKey(*q);
    q->CloseCleanly();
    EXPECT_EQ(p->Receive(), "n*od");
}

TEST_F(GameServerTest, PlayingAgainIsANewMatchWithTheSidesSwappedAndItsOwnTurnOrder) {
    auto [a, b] = Pair("41", "42");
    a->Send("g*ta%1x2x0x45");
    EXPECT_EQ(b->Receive(), "g*ta%1x2x0x45");
    a->Send("n*rm");
    EXPECT_EQ(b->Receive(), "n*rm") << "the partner is asked";
    a->Send("n*rm");  // asking twice asks once
    EXPECT_EQ(b->Receive(Quiet), std::nullopt);
    b->Send("n*rm");
    EXPECT_EQ(FoundProfile(a->Receive())["Nm"], "Player42");
    EXPECT_EQ(a->Receive(), "n*sm%1");
    EXPECT_EQ(FoundProfile(b->Receive())["Nm"], "Player41");
    EXPECT_EQ(b->Receive(), "n*sm%0");
    // In the old match it was b's turn on side 1; now a (side 1) may not open, b (side 0) opens.
    a->Send("g*ta%0x0x0x22");
    a->Send("g*up");  // always relayed: shows what came before it
    EXPECT_EQ(b->Receive(), "g*up") << "a's move out of turn was dropped";
    b->Send("g*ta%1x2x0x45");
    EXPECT_EQ(a->Receive(), "g*ta%1x2x0x45");
    a->Send("g*ta%0x0x0x22");
    EXPECT_EQ(b->Receive(), "g*ta%0x0x0x22");
    // One leaving the rematch is the partner leaving, as in any match.
    b->Close();
    EXPECT_EQ(a->Receive(), "n*od");
}

TEST_F(GameServerTest, ADeclineOrAPartnerWhoLeftAnswersThatThereIsNoRematch) {
    {
        auto [a, b] = Pair("51", "52");
        a->Send("n*rm");
        EXPECT_EQ(b->Receive(), "n*rm");
        b->Send("n*rmd");
        EXPECT_EQ(a->Receive(), "n*rmd");
        b->Close();
        EXPECT_EQ(a->Receive(Quiet), std::nullopt) << "the match was over: its partner's close is no news";
        // The one declined searches again and finds a newcomer.
        a->Send("n*fm");
        auto c = Player("53", "C");
        c->Send("n*fm");
        EXPECT_EQ(FoundProfile(a->Receive())["Nm"], "C");
    }
    {
        auto [a, b] = Pair("54", "55");
        b->Close();
        EXPECT_EQ(a->Receive(), "n*od");
        a->Send("n*rm");
        EXPECT_EQ(a->Receive(), "n*rmd");
    }
}

TEST_F(GameServerTest, ShutdownSendsConnectionLostToEveryClient) {
    auto [a, b] = Pair("41", "42");
    auto waiting = Connect();  // not yet introduced
    auto monitor = Connect("/presence");
    monitor->Send(R"({"t":"SetAsLogClient","d":"LogClient"})");
    // Gives the server time to read the monitor's registration, which has no answer to wait for.
    std::this_thread::sleep_for(50ms);
    // TearDown calls Shutdown again on this server, so a second call has to be harmless.
    m_Server->Shutdown();
    for (auto* c : {a.get(), b.get(), waiting.get()}) {
        EXPECT_EQ(c->Receive(), "n*cl");
        // The partner's close that follows is no "od": that would read as a win.
        EXPECT_EQ(c->Receive(500ms), std::nullopt);
        EXPECT_TRUE(c->WaitClosed());
    }
    // Monitors speak JSON, so they get their own form of the notice instead of "n*cl".
    auto lost = monitor->Receive();
    ASSERT_TRUE(lost);
    EXPECT_EQ(nlohmann::json::parse(*lost)["t"], "ConnectionLost");
    EXPECT_TRUE(monitor->WaitClosed());
}

TEST_F(GameServerTest, PresenceCountsPlayersAndIgnoresWinReports) {
    auto monitor = Connect("/presence");
    monitor->Send(R"({"t":"SetAsLogClient","d":"LogClient"})");
    auto a = Player("51", "A");
    auto b = Player("52", "B");
    auto unintroduced = Connect();
    monitor->Send(R"({"t":"ClientsCount","d":"0"})");
    auto answer = monitor->Receive();
    ASSERT_TRUE(answer);
    EXPECT_EQ(nlohmann::json::parse(*answer), nlohmann::json({{"t", "ClientsCount"}, {"d", "2"}}));

    monitor->Send("won-51");
    monitor->Send("won-51");
    monitor->Send("won-abc");
    monitor->Send("not json");
    monitor->Send(R"({"t":"ClientsCount","d":"0"})");
    // The win reports and the unreadable text get no answer; the count still comes.
    answer = monitor->Receive();
    ASSERT_TRUE(answer);
    EXPECT_EQ(nlohmann::json::parse(*answer), nlohmann::json({{"t", "ClientsCount"}, {"d", "2"}}));
    EXPECT_EQ(monitor->Receive(Quiet), std::nullopt);
}

TEST_F(GameServerTest, ClansFindEachOtherAndInviteTheirMembers) {
    ASSERT_EQ(m_Clans.Create("Lions", "81"), tv::game::ClanResult::Ok);
    ASSERT_EQ(m_Clans.Join("Lions", "82"), tv::game::ClanResult::Ok);
    ASSERT_EQ(m_Clans.Create("Tigers", "91"), tv::game::ClanResult::Ok);
    auto lion = Player("81", "Lion");
    auto lion2 = Player("82", "Lion2");
    auto tiger = Player("91", "Tiger");
    auto loner = Player("99", "Loner");

    loner->Send("n*fc");  // no clan: no search
    lion->Send("n*fc");
    std::this_thread::sleep_for(50ms);
    lion2->Send("n*fc");  // the same clan is no opponent
    EXPECT_EQ(lion->Receive(Quiet), std::nullopt);
    tiger->Send("n*fc");
    EXPECT_EQ(tiger->Receive(), R"(n*foc%{"N":"Lions","PN":["81","82"],"MO":[1,1,0,0,0]})");
    EXPECT_EQ(lion->Receive(), R"(n*foc%{"N":"Tigers","PN":["91"],"MO":[1,0,0,0,0]})");
    // The two searchers then play the clan battle; the lion waited longer and moves first.
    auto lionMatch = lion->Receive(), tigerMatch = tiger->Receive();
    ASSERT_TRUE(lionMatch && tigerMatch);
    EXPECT_EQ(lionMatch->rfind("n*fom%", 0), 0u) << *lionMatch;
    EXPECT_NE(lionMatch->find("\"Tiger\""), std::string::npos) << *lionMatch;
    EXPECT_EQ(tigerMatch->rfind("n*fom%", 0), 0u) << *tigerMatch;
    EXPECT_EQ(lion->Receive(), "n*sm%0");
    EXPECT_EQ(tiger->Receive(), "n*sm%1");
    EXPECT_EQ(loner->Receive(Quiet), std::nullopt);
    lion2->Send("n*fc");  // still no opponent: the tigers' searcher is playing
    EXPECT_EQ(lion2->Receive(Quiet), std::nullopt);

    lion2.reset();
    std::this_thread::sleep_for(100ms);
    lion->Send("n*cc");
    EXPECT_EQ(lion->Receive(), R"(n*cc%{"N":"Lions","PN":["81","82"],"MO":[1,0,0,0,0]})");
    lion->Send("n*cco");
    EXPECT_EQ(lion->Receive(), R"(n*cco%{"N":"Tigers","PN":["91"],"MO":[1,0,0,0,0]})");

    lion2 = Player("82", "Lion2");
    lion->Send("n*ci");
    EXPECT_EQ(lion2->Receive(), "n*ci");
    EXPECT_EQ(tiger->Receive(Quiet), std::nullopt);
    lion2->Send("n*cai");
    EXPECT_EQ(lion->Receive(), "n*cai");
    lion->Send("n*cai");  // the inviter's own automatic answer goes nowhere
    EXPECT_EQ(lion2->Receive(Quiet), std::nullopt);
}

TEST_F(GameServerTest, AClaimedClanMemberWithoutItsSessionGetsNoClanTraffic) {
    ASSERT_EQ(m_Clans.Create("Hawks", "85"), tv::game::ClanResult::Ok);
    ASSERT_EQ(m_Clans.Join("Hawks", "86"), tv::game::ClanResult::Ok);
    auto hawk = Player("85", "Hawk");
    auto impostor = Connect();
    auto claim = nlohmann::json::parse(WsTestClient::ProfileJson("86", "Fake", 1));
    claim.erase("Tk");
    impostor->Send("p*gpd%" + claim.dump());
    EXPECT_TRUE(impostor->Receive());
    hawk->Send("n*cc");
    EXPECT_EQ(hawk->Receive(), R"(n*cc%{"N":"Hawks","PN":["85","86"],"MO":[1,0,0,0,0]})");
    hawk->Send("n*ci");
    EXPECT_EQ(impostor->Receive(Quiet), std::nullopt);
    impostor->Send("n*cc");
    EXPECT_EQ(impostor->Receive(), R"(n*cc%{"N":"","PN":[],"MO":[0,0,0,0,0]})") << "no clan of its own";
}

TEST(ClanStoreTest, ClansHoldAtMostFiveMembers) {
    tv::game::MemoryClanStore clans;
    EXPECT_EQ(clans.Create("Owls", "1"), tv::game::ClanResult::Ok);
    EXPECT_EQ(clans.Create("Owls", "9"), tv::game::ClanResult::NameTaken);
    EXPECT_EQ(clans.Create("Bad*Name", "9"), tv::game::ClanResult::BadName);
    // The founder takes a place as well, so four joins fill the clan and "6" is refused.
    for (const char* id : {"2", "3", "4", "5"}) EXPECT_EQ(clans.Join("Owls", id), tv::game::ClanResult::Ok);
    EXPECT_EQ(clans.Join("Owls", "6"), tv::game::ClanResult::ClanFull);
    // The clan is full at this point too, so this answer shows that membership is looked at before
    // the number of places.
    EXPECT_EQ(clans.Join("Owls", "2"), tv::game::ClanResult::AlreadyInClan);
    EXPECT_EQ(clans.Join("Hawks", "6"), tv::game::ClanResult::NoSuchClan);
    EXPECT_EQ(clans.Leave("3"), tv::game::ClanResult::Ok);
    EXPECT_EQ(clans.Join("Owls", "6"), tv::game::ClanResult::Ok);
    // The place freed by "3" goes to "6". The others keep their order and the newcomer is added at
    // the end.
    EXPECT_EQ(clans.ClanOf("6")->MemberIds, (std::vector<std::string>{"1", "2", "4", "5", "6"}));
}

// ---- limits --------------------------------------------------------------------------

TEST_F(GameServerTest, FrameSizeLimit) {
    auto [a, b] = Pair("61", "62");
    std::string largest = "g*ch%" + std::string(4096 - 5, '1');
    a->Send(largest);
    EXPECT_EQ(b->Receive(), largest);
    a->Send(largest + "1");
    EXPECT_EQ(a->Receive(), "n*cl");
    EXPECT_TRUE(a->WaitClosed());
    EXPECT_EQ(b->Receive(), "n*od");
}

TEST_F(GameServerTest, BinaryFramesBreakTheFraming) {
    auto a = Player("63", "A");
    // The same characters in a text frame are a valid request, so only the frame type can be the
    // cause of the drop.
    a->SendBinary("n*fm");
    EXPECT_EQ(a->Receive(), "n*cl");
    EXPECT_TRUE(a->WaitClosed());
}

TEST_F(GameServerTest, FloodingClientIsDropped) {
    auto calm = Player("71", "Calm");
    for (int i = 0; i < 35; ++i) calm->Send("n*cc");  // within the burst of 40
    auto flood = Player("72", "Flood");
    // This player has no partner, so its frames bring no reply and the first thing it can receive
    // is the drop notice.
    for (int i = 0; i < 200; ++i) flood->Send("g*up");
    EXPECT_EQ(flood->Receive(), "n*cl");
    EXPECT_TRUE(flood->WaitClosed());
    int answers = 0;
    // Reads until the line has been quiet for the set time. All 35 answers must come, which shows
    // that one client's flood does not use up another's allowance.
    while (auto frame = calm->Receive(Quiet)) {
        EXPECT_NE(*frame, "n*cl");
        ++answers;
    }
    EXPECT_EQ(answers, 35);
}

TEST_F(GameServerTest, SustainedRateWithinTheLimitIsKept) {
    tv::game::ConnectionLimits limits;
    limits.FramesPerSecond = 50;
    limits.FrameBurst = 5;
    // SetUp has already started a server with the default limits. Limits are handed over when a
    // server is built, so it is stopped and a new one started.
    TearDown();
    Start(limits);
    auto [a, b] = Pair("73", "74");
    // 40 frames at 40 per second: over the burst, under the rate.
    for (int i = 0; i < 40; ++i) {
        a->Send("g*up");
        std::this_thread::sleep_for(25ms);
    }
    for (int i = 0; i < 40; ++i) ASSERT_EQ(b->Receive(), "g*up") << i;
    // The server answers "n*cc" even to a player without a clan, which makes it a handy test of
    // whether the connection still lives.
    a->Send("n*cc");
    EXPECT_TRUE(a->Receive()) << "still connected";
}

TEST_F(GameServerTest, IntroductionDeadline) {
    tv::game::ConnectionLimits limits;
    limits.IntroductionTimeout = 200ms;
    TearDown();
    Start(limits);
    auto silent = Connect();
    auto prompt = Player("81", "Prompt");
    EXPECT_EQ(silent->Receive(2s), "n*cl");
    EXPECT_TRUE(silent->WaitClosed());
    // Waits until the 200 ms deadline has passed for the introduced client as well; only then does
    // its answer prove anything.
    std::this_thread::sleep_for(300ms);
    prompt->Send("n*cc");
    EXPECT_TRUE(prompt->Receive()) << "an introduced client stays";
}

TEST_F(GameServerTest, SilentClientIsPingedAndDropped) {
    tv::game::ConnectionLimits limits;
    limits.IdleTimeout = 400ms;
    TearDown();
    Start(limits);
    auto answering = Player("91", "Answers");  // its reader answers pings
    WsTestClient::Options deaf;
    // A client that does not read never sees the pings and so cannot answer them.
    deaf.Read = false;
    WsTestClient silent(m_Listener->Port(), deaf);
    // The introduction is sent by hand, because Player waits for an answer that this client would
    // not read.
    silent.Send("p*gpd%" + WsTestClient::ProfileJson("92", "Deaf", 1));
    // Polls for up to two seconds, 40 times 50 ms, and goes on as soon as only the answering
    // client is left.
    for (int i = 0; i < 40 && m_Server->OpenConnections() > 1; ++i) std::this_thread::sleep_for(50ms);
    EXPECT_EQ(m_Server->OpenConnections(), 1u) << "the deaf client is dropped";
    std::this_thread::sleep_for(1s);  // several idle periods: each ping is answered
    EXPECT_EQ(m_Server->OpenConnections(), 1u);
    answering->Send("n*cc");
    EXPECT_TRUE(answering->Receive());
}

TEST_F(GameServerTest, SlowReaderIsDroppedAndItsPartnerTold) {
    tv::game::ConnectionLimits limits;
    limits.FramesPerSecond = 1e6;
    limits.FrameBurst = 1e6;
    TearDown();
    Start(limits);
    auto fast = Player("95", "Fast");
    fast->Send("n*fm");
    std::this_thread::sleep_for(50ms);
    WsTestClient::Options slowOptions;
    slowOptions.Read = false;
    slowOptions.ReceiveBuffer = 4096;
    WsTestClient slow(m_Listener->Port(), slowOptions);
    slow.Send("p*gpd%" + WsTestClient::ProfileJson("96", "Slow", 1));
    slow.Send("n*fm");
    ASSERT_TRUE(fast->Receive());  // fom
    ASSERT_EQ(fast->Receive(), "n*sm%0");
    std::string big = "g*ch%" + std::string(4000, '7');
    for (int i = 0; i < 4000; ++i) fast->Send(big);
    EXPECT_EQ(fast->Receive(10s), "n*od");
}

}  // namespace

namespace {

// Log lines captured while it lives.
class CapturedLog {
public:
    CapturedLog() { tv::Log::SetSink(&CapturedLog::Take, this); }
    ~CapturedLog() { tv::Log::SetSink(nullptr, nullptr); }
    size_t Count(std::string_view part) {
        std::lock_guard lock(m_Lock);
        return std::count_if(m_Lines.begin(), m_Lines.end(),
                             [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

private:
    static void Take(tv::Log::Level, std::string_view line, void* self) {
        auto* log = static_cast<CapturedLog*>(self);
        std::lock_guard lock(log->m_Lock);
        log->m_Lines.emplace_back(line);
    }
    std::mutex m_Lock;
    std::vector<std::string> m_Lines;
};

namespace net = boost::asio;

// A plain TCP connection that has made the WebSocket opening handshake by hand.
net::ip::tcp::socket OpenRawWebSocket(net::io_context& io, unsigned short port) {
    net::ip::tcp::socket socket(io);
    socket.connect({net::ip::make_address("127.0.0.1"), port});
    net::write(socket, net::buffer(std::string("GET / HTTP/1.1\r\nHost: t\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                               "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n")));
    net::streambuf answer;
    net::read_until(socket, answer, "\r\n\r\n");
    return socket;
}

double CpuSeconds() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) + (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

}  // namespace

TEST_F(GameServerTest, AFailedConnectionIsLoggedOnceAndANormalCloseNot) {
    CapturedLog log;
    net::io_context io;
    {
        // Normal ends: a WebSocket close, and the socket shut after the handshake (eof).
        auto closing = Player("21", "Closing");
        closing->Close();
        auto shut = OpenRawWebSocket(io, m_Listener->Port());
        shut.shutdown(net::ip::tcp::socket::shutdown_send);
        EXPECT_TRUE(closing->WaitClosed());
    }
    // A failure: an unmasked frame, which no client may send.
    auto broken = OpenRawWebSocket(io, m_Listener->Port());
    net::write(broken, net::buffer(std::string("\x81\x02hi", 4)));
    char sink[256];
    boost::system::error_code ec;
    while (!ec) broken.read_some(net::buffer(sink), ec);  // the server's close frame, then its end
    broken.close();
    for (int i = 0; i < 300 && log.Count("a read failed") == 0; ++i) std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(100ms);  // time for a second line, which must not come
    EXPECT_EQ(log.Count("Error: game client"), 1u) << "one line for the failure, none for the normal closes";
    EXPECT_EQ(log.Count("a read failed"), 1u);
}

TEST_F(GameServerTest, ThePlainListenerPausesOnAPersistentAcceptError) {
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    auto openFiles = [] {  // less the one that lists them
        return size_t(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {})) - 1;
    };
    net::io_context io;
    net::ip::tcp::socket waiting(io);
    waiting.open(net::ip::tcp::v4());
    // No descriptor is left for the listener: the connection waits in the backlog, and every
    // accept fails at once (EMFILE).
    CapturedLog log;
    rlimit tight = saved;
    tight.rlim_cur = openFiles();
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    waiting.connect({net::ip::make_address("127.0.0.1"), m_Listener->Port()});
    double cpuBefore = CpuSeconds();
    std::this_thread::sleep_for(500ms);
    double busy = CpuSeconds() - cpuBefore;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_LT(busy, 0.2) << "the listener spun on the failing accept";
    EXPECT_EQ(log.Count("cannot accept"), 1u) << "said once for the whole run of failures";

    // Once descriptors are free again the waiting connection is served.
    net::write(waiting, net::buffer(std::string("GET /nothing HTTP/1.1\r\nHost: t\r\n\r\n")));
    net::streambuf answer;
    net::read_until(waiting, answer, "\r\n");
    std::string status(net::buffers_begin(answer.data()), net::buffers_end(answer.data()));
    EXPECT_NE(status.find("404"), std::string::npos) << status;
}

// ---- the referee ---------------------------------------------------------------------------

namespace {

// Both players field WsTestClient's squad: slot 0 a bull (level 1), slot 1 a cat (level 2),
// slot 2 a donkey (level 3, weapon 1), whose third ability heals without a target.
struct Step {
    int side;           // who sends
    std::string frame;  // "g*..." without the channel
    const char* refusal;  // part of the logged reason, or nullptr: relayed unchanged
};

}  // namespace

TEST_F(GameServerTest, TheRefereeRelaysOnlyWhatTheRulesGiveAndTheBattleGoesOn) {
    Start({}, TestSessions, 3, 100);  // the table's refusals must not forfeit
    CapturedLog log;
    auto [side0, side1] = Pair("41", "42");
    const Step steps[] = {
        {1, "ta%0x0x0x30", "not its turn"},  // side 0 opens the battle
        {0, "ta%0x2x1x62", nullptr},         // bull's strongest hit on the cat: 135 -> 73
        {1, "ta%0x0x0x22", nullptr},
        {0, "ta%0x2x1x62", nullptr},         // cat 11
        {1, "ta%0x0x0x22", nullptr},
        {1, "ta%0x0x0x30", "not its turn"},  // side 1 cannot move twice
        {0, "ta%2x0x1x40", nullptr},         // the donkey fells the cat
        {1, "ta%1x0x0x30", "its fighter 1 is dead"},
        {1, "ta%0x3x0x30", "has no ability 3"},
        {1, "ta%0x0x3x30", "has no fighter 3"},
        {1, "ta%2x2x1x0", "target 0 and damage 0"},  // the heal aimed at a fighter
        {1, "ta%0x0x0x44", "outside 22..43"},        // above the bull's best
        {1, "ta%0x0x0x21", "outside 22..43"},
        {1, "ta%0x0x0", "four whole numbers"},
        {1, "dmg%0x10", "never send a damage"},
        {1, "eg%1", "only side 0"},
        {0, "eg%0", "before the battle is over"},
        {1, "ta%0x0x0x22", nullptr},  // side 1's turn was kept through all of that
        {0, "ta%0x2x1x62", "its target 1 is dead"},
        {0, "ta%1x2x0x45", nullptr},  // the cat strikes every enemy twice, with a bleed: 75, 45
        {1, "ta%2x2x0x0", nullptr},   // the donkey heals its side: 100, 70
        {0, "ta%1x2x0x45", nullptr},  // the donkey falls; the bull bleeds down to 5
        {1, "ta%0x0x0x22", nullptr},  // and its own move's status tick fells it
        {0, "eg%1", "but side 0 won"},
        {0, "eg%0", nullptr},
        {1, "ta%0x0x0x22", "the battle is over"},
        {0, "eg%0", "the battle is over"},
        {1, "dmg%0x1", "the battle is over"},
        {1, "ch%0x1", nullptr},  // chat outlasts the battle
    };
    int n = 0;
    size_t refusedSteps = 0;
    for (const auto& step : steps) {
        refusedSteps += step.refusal != nullptr;
        SCOPED_TRACE(::testing::Message() << "step " << ++n << ": side " << step.side << " g*" << step.frame);
        auto& sender = step.side == 0 ? side0 : side1;
        auto& partner = step.side == 0 ? side1 : side0;
        size_t refusals = log.Count("Refused game frame"), reasons = step.refusal ? log.Count(step.refusal) : 0;
        sender->Send("g*" + step.frame);
        sender->Send("g*ch%0x0");  // a marker that is always relayed, to see what came before it
        if (!step.refusal) EXPECT_EQ(partner->Receive(), "g*" + step.frame);
        EXPECT_EQ(partner->Receive(), "g*ch%0x0");
        if (step.refusal) {
            EXPECT_EQ(log.Count("Refused game frame"), refusals + 1);
            EXPECT_EQ(log.Count(step.refusal), reasons + 1) << "the reason is logged";
        }
    }
    EXPECT_EQ(log.Count("Refused game frame"), refusedSteps);
    EXPECT_EQ(log.Count("The referee decided a battle: side 0 wins"), 1u) << "the referee decided once";
    EXPECT_EQ(Wins(), std::vector<std::string>{"41"});
}

TEST_F(GameServerTest, AClaimedWinFromSide1LosesByForfeitAndTheHonestSideWins) {
    CapturedLog log;
    auto [side0, side1] = Pair("43", "44");
    side0->Send("g*ta%0x2x1x62");
    EXPECT_EQ(side1->Receive(), "g*ta%0x2x1x62");
    // Three refused frames are allowed; the fourth loses the battle.
    for (int i = 0; i < 4; ++i) side1->Send("g*eg%1");
    EXPECT_EQ(side0->Receive(), "n*od") << "the honest side hears its partner left, and wins";
    EXPECT_EQ(side0->Receive(Quiet), std::nullopt) << "no claimed result reached it, and no second notice";
    EXPECT_EQ(side1->Receive(), "n*cl");
    EXPECT_TRUE(side1->WaitClosed());
    EXPECT_EQ(log.Count("Refused game frame"), 4u);
    EXPECT_EQ(log.Count("loses its battle by forfeit"), 1u);
    EXPECT_EQ(Wins(), std::vector<std::string>{"43"}) << "side 1 gets no win";
    // The honest side is free to play again.
    side0->Send("n*fm");
    auto next = Player("45", "Next");
    next->Send("n*fm");
    EXPECT_EQ(FoundProfile(next->Receive())["Nm"], "Player43");
}

// Leaving a battle that is not decided gives the partner the win, in the record too; leaving
// after the end changes nothing.
TEST_F(GameServerTest, LeavingABattleGivesThePartnerTheWinOnce) {
    auto winsSoon = [&](size_t count) {
        for (int i = 0; i < 100 && Wins().size() < count; ++i) std::this_thread::sleep_for(10ms);
        return Wins();
    };
    {
        auto [side0, side1] = Pair("71", "72");
        side0->Send("g*ta%1x2x0x45");
        EXPECT_EQ(side1->Receive(), "g*ta%1x2x0x45");
        side0->Close();
        EXPECT_EQ(side1->Receive(), "n*od");
        EXPECT_EQ(winsSoon(1), std::vector<std::string>{"72"});
    }
    {
        auto [side0, side1] = Pair("73", "74");
        ASSERT_TRUE(WsTestClient::PlaySide0Win(*side0, *side1));
        EXPECT_EQ(winsSoon(2), (std::vector<std::string>{"72", "73"}));
        side1->Close();
        EXPECT_EQ(side0->Receive(), "n*od");
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(Wins(), (std::vector<std::string>{"72", "73"})) << "the decided battle stays as it was";
    }
}

TEST_F(GameServerTest, ASquadOutsideTheCatalogueCannotMove) {
    auto honest = Player("46", "Honest");
    honest->Send("n*fm");
    std::this_thread::sleep_for(50ms);
    auto odd = Connect();
    auto profile = nlohmann::json::parse(WsTestClient::ProfileJson("47", "Odd", 3));
    profile["Ch"] = {0, 3, 12};  // no twelfth character
    odd->Send("p*gpd%" + profile.dump());
    EXPECT_EQ(odd->Receive(), "n*vn%1.4.2");
    odd->Send("n*fm");
    ASSERT_TRUE(honest->Receive());  // fom
    EXPECT_EQ(honest->Receive(), "n*sm%0");
    ASSERT_TRUE(odd->Receive());
    EXPECT_EQ(odd->Receive(), "n*sm%1");
    honest->Send("g*ta%0x0x0x30");
    EXPECT_EQ(odd->Receive(), "g*ta%0x0x0x30") << "with no squad to keep health for, the turn alone is checked";
    odd->Send("g*ta%0x0x0x30");
    odd->Send("g*ch%0x0");
    EXPECT_EQ(honest->Receive(), "g*ch%0x0");
}
