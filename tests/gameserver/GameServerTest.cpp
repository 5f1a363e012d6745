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
    void Start(tv::game::ConnectionLimits limits = {}, SessionOwner owner = TestSessions, unsigned threads = 3) {
        if (m_Listener) m_Listener->Stop();
        m_Listener.reset();
        m_Server.reset();
        tv::game::GameServerConfig config;
        config.Limits = limits;
        config.AppVersion = "1.4.2";
        config.Threads = threads;  // 3: partners usually land on different threads
        config.SessionOwner = std::move(owner);
        m_Server = std::make_unique<tv::game::GameServer>(config, m_Clans);
        m_Listener = std::make_unique<tv::game::GameListener>(*m_Server, 0);
    }
    void SetUp() override { Start(); }
    void TearDown() override {
        if (m_Listener) m_Listener->Stop();
        if (m_Server) m_Server->Shutdown();
    }

    std::unique_ptr<WsTestClient> Connect(const std::string& path = "/") {
        WsTestClient::Options options;
        options.Path = path;
        return std::make_unique<WsTestClient>(m_Listener->Port(), options);
    }
    std::unique_ptr<WsTestClient> Player(const std::string& id, const std::string& name) {
        auto c = Connect();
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
        for (auto* c : {first.get(), second.get()}) {
            auto fom = c->Receive();
            EXPECT_TRUE(fom && fom->rfind("n*fom%", 0) == 0) << fom.value_or("(nothing)");
        }
        EXPECT_EQ(first->Receive(), "n*sm%0");
        EXPECT_EQ(second->Receive(), "n*sm%1");
        return {std::move(first), std::move(second)};
    }

    tv::game::MemoryClanStore m_Clans;
    std::unique_ptr<tv::game::GameServer> m_Server;
    std::unique_ptr<tv::game::GameListener> m_Listener;
};

nlohmann::json FoundProfile(const std::optional<std::string>& frame) {
    EXPECT_TRUE(frame && frame->rfind("n*fom%", 0) == 0) << frame.value_or("(nothing)");
    if (!frame) return {};
    return nlohmann::json::parse(frame->substr(6), nullptr, false);
}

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
        a->Send("g*dmg%0x" + std::to_string(i));
        EXPECT_EQ(b->Receive(), "g*dmg%0x" + std::to_string(i));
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
    gone.reset();
    std::this_thread::sleep_for(100ms);
    auto b = Player("2", "B");
    b->Send("n*fm");
    EXPECT_EQ(b->Receive(Quiet), std::nullopt);
    auto c = Player("3", "C");
    c->Send("n*fm");
    EXPECT_EQ(FoundProfile(b->Receive())["Nm"], "C");
}

TEST_F(GameServerTest, GameFramesReachThePartnerOnlyAndUnchanged) {
    auto [a, b] = Pair("11", "12");
    auto [c, d] = Pair("13", "14");
    const std::string frames[] = {"g*ta%2x1x0x35", "g*dmg%1x-20", "g*eg1", "g*up", "g*eg%0*x%y"};
    for (const auto& frame : frames) a->Send(frame);
    for (const auto& frame : frames) EXPECT_EQ(b->Receive(), frame);
    b->Send("g*ta%0x2x1x50");
    EXPECT_EQ(a->Receive(), "g*ta%0x2x1x50");
    EXPECT_EQ(c->Receive(Quiet), std::nullopt);
    EXPECT_EQ(d->Receive(Quiet), std::nullopt);
    EXPECT_EQ(a->Receive(Quiet), std::nullopt) << "nothing echoes back to the sender";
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
        std::string move = "g*ta%0x0x0x" + std::to_string(++n);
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
    side0->Send("g*ta%0x0x0x1");
    side0->Send("g*ch%1x3");  // once it has moved and it is not its turn
    EXPECT_EQ(side1->Receive(), "g*ta%0x0x0x1");
    EXPECT_EQ(side1->Receive(), "g*ch%1x3");
    side1->Send("g*ta%0x0x0x2");
    EXPECT_EQ(side0->Receive(), "g*ta%0x0x0x2") << "the chat did not take side 1's turn";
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
    inviter->Send("n*fi%9999");
    EXPECT_EQ(inviter->Receive(), "n*fnf");
    inviter->Send("n*fi%5001");
    EXPECT_EQ(inviter->Receive(), "n*fnf") << "nobody invites themselves";
    inviter->Send("n*fi");
    EXPECT_EQ(inviter->Receive(), "n*fnf");

    inviter->Send("n*fi%5002");
    EXPECT_EQ(invitee->Receive(), "n*fi%Shirin");
    invitee->Send("n*fai");
    EXPECT_EQ(FoundProfile(inviter->Receive())["Nm"], "Farhad");
    EXPECT_EQ(inviter->Receive(), "n*sm%0");
    EXPECT_EQ(FoundProfile(invitee->Receive())["Nm"], "Shirin");
    EXPECT_EQ(invitee->Receive(), "n*sm%1");
}

TEST_F(GameServerTest, AcceptingAfterTheInviterLeftFindsNobody) {
    auto invitee = Player("6002", "Farhad");
    {
        auto inviter = Player("6001", "Shirin");
        inviter->Send("n*fi%6002");
        EXPECT_EQ(invitee->Receive(), "n*fi%Shirin");
    }
    std::this_thread::sleep_for(100ms);
    invitee->Send("n*fai");
    EXPECT_EQ(invitee->Receive(), "n*fnf");
    invitee->Send("n*fai");
    EXPECT_EQ(invitee->Receive(Quiet), std::nullopt) << "an accept without an invitation is ignored";
}

TEST_F(GameServerTest, FriendsLobbyListsIdlePlayersAndInvites) {
    auto asker = Player("7001", "Asker");
    auto idle = Player("7002", "Idle");
    auto [p, q] = Pair("7003", "7004");
    asker->Send(R"({"t":"GetAllPlayers","d":"1"})");
    auto answer = asker->Receive();
    ASSERT_TRUE(answer);
    auto message = nlohmann::json::parse(*answer);
    EXPECT_EQ(message["t"], "GetAllPlayers");
    auto list = nlohmann::json::parse(message["d"].get<std::string>());
    ASSERT_EQ(list.size(), 1u) << "only idle players other than the asker: " << list.dump();
    EXPECT_EQ(list[0]["ID"], "7002");
    EXPECT_EQ(list[0]["Nm"], "Idle");

    asker->Send(R"({"t":"InvitePlayer","d":"7002"})");
    EXPECT_EQ(idle->Receive(), "n*fi%Asker");
}

TEST_F(GameServerTest, PartnerDisconnectSendsOtherDisconnected) {
    auto [a, b] = Pair("31", "32");
    a->Close();
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(b->Receive(), "n*od");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    // The survivor may search again and is paired with a newcomer.
    b->Send("n*fm");
    auto c = Player("33", "C");
    c->Send("n*fm");
    EXPECT_EQ(FoundProfile(b->Receive())["Nm"], "C");
}

TEST_F(GameServerTest, PlayingAgainIsANewMatchWithTheSidesSwappedAndItsOwnTurnOrder) {
    auto [a, b] = Pair("41", "42");
    a->Send("g*ta%0x0x0x1");
    EXPECT_EQ(b->Receive(), "g*ta%0x0x0x1");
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
    a->Send("g*ta%0x0x0x2");
    a->Send("g*up");  // always relayed: shows what came before it
    EXPECT_EQ(b->Receive(), "g*up") << "a's move out of turn was dropped";
    b->Send("g*ta%0x0x0x3");
    EXPECT_EQ(a->Receive(), "g*ta%0x0x0x3");
    a->Send("g*ta%0x0x0x4");
    EXPECT_EQ(b->Receive(), "g*ta%0x0x0x4");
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
    std::this_thread::sleep_for(50ms);
    m_Server->Shutdown();
    for (auto* c : {a.get(), b.get(), waiting.get()}) {
        EXPECT_EQ(c->Receive(), "n*cl");
        // The partner's close that follows is no "od": that would read as a win.
        EXPECT_EQ(c->Receive(500ms), std::nullopt);
        EXPECT_TRUE(c->WaitClosed());
    }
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
    EXPECT_EQ(loner->Receive(Quiet), std::nullopt);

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
    for (const char* id : {"2", "3", "4", "5"}) EXPECT_EQ(clans.Join("Owls", id), tv::game::ClanResult::Ok);
    EXPECT_EQ(clans.Join("Owls", "6"), tv::game::ClanResult::ClanFull);
    EXPECT_EQ(clans.Join("Owls", "2"), tv::game::ClanResult::AlreadyInClan);
    EXPECT_EQ(clans.Join("Hawks", "6"), tv::game::ClanResult::NoSuchClan);
    EXPECT_EQ(clans.Leave("3"), tv::game::ClanResult::Ok);
    EXPECT_EQ(clans.Join("Owls", "6"), tv::game::ClanResult::Ok);
    EXPECT_EQ(clans.ClanOf("6")->MemberIds, (std::vector<std::string>{"1", "2", "4", "5", "6"}));
}

// ---- limits --------------------------------------------------------------------------

TEST_F(GameServerTest, FrameSizeLimit) {
    auto [a, b] = Pair("61", "62");
    std::string largest = "g*dmg%" + std::string(4096 - 6, '1');
    a->Send(largest);
    EXPECT_EQ(b->Receive(), largest);
    a->Send(largest + "1");
    EXPECT_EQ(a->Receive(), "n*cl");
    EXPECT_TRUE(a->WaitClosed());
    EXPECT_EQ(b->Receive(), "n*od");
}

TEST_F(GameServerTest, BinaryFramesBreakTheFraming) {
    auto a = Player("63", "A");
    a->SendBinary("n*fm");
    EXPECT_EQ(a->Receive(), "n*cl");
    EXPECT_TRUE(a->WaitClosed());
}

TEST_F(GameServerTest, FloodingClientIsDropped) {
    auto calm = Player("71", "Calm");
    for (int i = 0; i < 35; ++i) calm->Send("n*cc");  // within the burst of 40
    auto flood = Player("72", "Flood");
    for (int i = 0; i < 200; ++i) flood->Send("g*up");
    EXPECT_EQ(flood->Receive(), "n*cl");
    EXPECT_TRUE(flood->WaitClosed());
    int answers = 0;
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
    TearDown();
    Start(limits);
    auto [a, b] = Pair("73", "74");
    // 40 frames at 40 per second: over the burst, under the rate.
    for (int i = 0; i < 40; ++i) {
        a->Send("g*up");
        std::this_thread::sleep_for(25ms);
    }
    for (int i = 0; i < 40; ++i) ASSERT_EQ(b->Receive(), "g*up") << i;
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
    deaf.Read = false;
    WsTestClient silent(m_Listener->Port(), deaf);
    silent.Send("p*gpd%" + WsTestClient::ProfileJson("92", "Deaf", 1));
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
    std::string big = "g*dmg%" + std::string(4000, '7');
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
