// Two game servers sharing one real redis-server, as two nodes of one game: players on
// different nodes meet, play under one referee, invite each other and hear when the other
// has gone.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "ClanStore.h"
#include "GameServer.h"
#include "RedisServer.h"
#include "WsTestClient.h"
#include "lobby/RedisLobbyState.h"

using namespace std::chrono_literals;
using tv::test::WsTestClient;

namespace {

// Each check for silence waits this long in full. It has to outlast a frame's trip from one node
// through redis to the other, or a frame that should not have come would slip past the check.
constexpr auto Quiet = 400ms;

// One game server with its own listener, clan store and redis lobby state. Nodes built on the same
// redis under different ids act as one game, so a test reaches across nodes simply by choosing
// whose Player() it calls.
struct Node {
    Node(const tv::test::RedisServer& redis, const std::string& id, std::chrono::milliseconds reconnectWindow = 0ms) {
        tv::server::RedisLobbyState::Options options;
        options.NodeId = id;
        options.Heartbeat = 100ms;
        // Fifteen heartbeats fit into the expiry, so a short stall does not make a live node look
        // dead. It must also stay well below the three seconds within which the stopped-node test
        // expects "od".
        options.NodeExpiry = 1500ms;
        options.Timeout = 300ms;
        auto state = std::make_shared<tv::server::RedisLobbyState>(*tv::server::RedisAddress::Parse(redis.Url()), options);
        tv::game::GameServerConfig config;
        config.AppVersion = "1.4.2";
        config.Threads = 2;
        config.ReconnectWindow = reconnectWindow;
        // A token names its owner: "tk-71" belongs to account "71", and a token without the prefix
        // has no owner. A token shorter than three characters is refused too, because substr then
        // just returns what there is.
        config.SessionOwner = [](std::string_view token) -> std::optional<std::string> {
            if (token.substr(0, 3) != "tk-") return std::nullopt;
            return std::string(token.substr(3));
        };
        // The clan test fills Clans after the node is built and expects the server to see it, so
        // the server has to work on this very object and not on a snapshot.
        Server = std::make_unique<tv::game::GameServer>(config, Clans, std::move(state));
        // Port 0 lets the system choose a free port, so several nodes can listen in one process;
        // Player() asks the listener which port it got.
        Listener = std::make_unique<tv::game::GameListener>(*Server, 0);
    }
    // The listener stops first, so no new connection comes in while the server shuts down. One
    // test has already stopped the listener by the time it destroys the node, so Stop() must bear
    // a second call.
    ~Node() {
        Listener->Stop();
        Server->Shutdown();
    }
    std::unique_ptr<WsTestClient> Player(const std::string& id, const std::string& name) {
        auto c = std::make_unique<WsTestClient>(Listener->Port());
        // ASSERT_EQ cannot be used in a function that returns a value, so a failed introduction is
        // recorded and the client is returned all the same.
        EXPECT_EQ(c->Introduce(id, name), "n*vn%1.4.2");
        return c;
    }

    // Members are destroyed in reverse order: the listener goes before the server it was built on,
    // and the clan store outlives both.
    tv::game::MemoryClanStore Clans;
    std::unique_ptr<tv::game::GameServer> Server;
    std::unique_ptr<tv::game::GameListener> Listener;
};

// Gives the partner's name from a found-match frame. For any other frame, or none, it returns a
// text that quotes what came, so the caller's EXPECT_EQ fails with that text in its message.
std::string FoundName(const std::optional<std::string>& frame) {
    if (!frame || frame->rfind("n*fom%", 0) != 0) return "(no found-match frame: " + frame.value_or("nothing") + ")";
    return nlohmann::json::parse(frame->substr(6))["Nm"].get<std::string>();
}

// Each test gets its own redis and two fresh nodes with no reconnect window. m_Redis is declared
// before the nodes and so outlives them, which leaves them a redis to talk to while they shut
// down.
class CrossNodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so no test meets the node pointers
        // while they are null.
        if (!m_Redis.Start()) GTEST_SKIP() << m_Redis.Reason();
        m_A = std::make_unique<Node>(m_Redis, "node-a");
        m_B = std::make_unique<Node>(m_Redis, "node-b");
    }
    // The first waits on B, the second asks on A: A pairs them, and B's player is side 0.
    std::pair<std::unique_ptr<WsTestClient>, std::unique_ptr<WsTestClient>> PairAcross() {
        auto onB = m_B->Player("71", "Bahar");
        onB->Send("n*fm");
        // A lone searcher gets no answer to wait for, so a pause lets B's request reach redis
        // first. Arrival order decides the sides; without the pause they could come out swapped.
        std::this_thread::sleep_for(100ms);
        auto onA = m_A->Player("72", "Arash");
        onA->Send("n*fm");
        EXPECT_EQ(FoundName(onB->Receive()), "Arash");
        EXPECT_EQ(onB->Receive(), "n*sm%0");
        EXPECT_EQ(FoundName(onA->Receive()), "Bahar");
        EXPECT_EQ(onA->Receive(), "n*sm%1");
        // Both clients have read their match start here. On nodes with a reconnect window a match
        // key frame comes next, and the test has to read it before it expects anything else.
        return {std::move(onB), std::move(onA)};
    }

    tv::test::RedisServer m_Redis;
    std::unique_ptr<Node> m_A, m_B;
};

TEST_F(CrossNodeTest, QuickMatchPairsAcrossNodesAndOneRefereeKeepsTheTurn) {
    auto [side0, side1] = PairAcross();
    // Side 0's client is on the other node than the referee: its move out of turn is refused there.
    side0->Send("g*ta%1x2x0x45");
    EXPECT_EQ(side1->Receive(), "g*ta%1x2x0x45");
    side0->Send("g*ta%1x2x0x45");
    EXPECT_EQ(side1->Receive(Quiet), std::nullopt) << "a second move of the side that just moved";
    // Side 0's move "1x2x0x45" hits the whole enemy squad twice for 45. Played twice it deals up
    // to 180 to each fighter, which ends the battle, so the closing "g*eg%0" is relayed and not
    // refused as too early.
    const std::pair<int, const char*> rest[] = {{1, "g*ta%0x0x0x22"}, {0, "g*ta%1x2x0x45"}, {0, "g*eg%0"}};
    for (auto [side, frame] : rest) {
        (side == 0 ? side0 : side1)->Send(frame);
        EXPECT_EQ((side == 0 ? side1 : side0)->Receive(), frame);
    }
}

TEST_F(CrossNodeTest, PlayersOnTwoNodesPlayAWholeBattleAndAskForASecond) {
    auto [side0, side1] = PairAcross();
    ASSERT_TRUE(WsTestClient::PlaySide0Win(*side0, *side1));
    side0->Send("n*rm");
    EXPECT_EQ(side1->Receive(), "n*rm");
    side1->Send("n*rm");
    // The sides swap for the second match.
    EXPECT_EQ(FoundName(side0->Receive()), "Arash");
    EXPECT_EQ(side0->Receive(), "n*sm%1");
    EXPECT_EQ(FoundName(side1->Receive()), "Bahar");
    EXPECT_EQ(side1->Receive(), "n*sm%0");
    // The variables keep the names of the first match: side1 now plays side 0 and therefore opens
    // the battle.
    side1->Send("g*ta%1x2x0x45");
    EXPECT_EQ(side0->Receive(), "g*ta%1x2x0x45");
}

TEST_F(CrossNodeTest, AClientInAMatchAnotherNodeKeepsSearchesAgainOnlyOnceThatMatchIsOver) {
    // A null entry means that nobody sends, or hears, anything there. When neither side sends, the
    // partner closes its connection instead.
    struct Case {
        const char* Name;
        const char* SentBySide0;  // the remote side's own client
        const char* SentBySide1;
        const char* Side0Hears;
    } cases[] = {{"the partner leaves", nullptr, nullptr, "n*od"},
                 {"it declines a second match", "n*rmd", nullptr, nullptr},
                 {"its partner declines a second match", nullptr, "n*rmd", "n*rmd"}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        auto [side0, side1] = PairAcross();  // side 0 plays on B, its match is kept on A
        side0->Send("n*fm");
        auto newcomer = m_B->Player("73", "Nima");  // where side 0 looks idle to the node
        newcomer->Send("n*fm");
        EXPECT_EQ(newcomer->Receive(Quiet), std::nullopt) << "a player still in its match is no partner";
        if (test.SentBySide0) side0->Send(test.SentBySide0);
        if (test.SentBySide1) side1->Send(test.SentBySide1);
        if (!test.SentBySide0 && !test.SentBySide1) side1->CloseCleanly();
        if (test.Side0Hears) EXPECT_EQ(side0->Receive(), test.Side0Hears);
        // The end of the match has to travel from A to B first. A search sent sooner could be
        // ignored, just like the one sent during the match.
        std::this_thread::sleep_for(100ms);
        side0->Send("n*fm");
        // The newcomer has been waiting since its first search, so side 0's new request pairs the
        // two at once.
        EXPECT_EQ(FoundName(newcomer->Receive()), "Bahar");
        EXPECT_EQ(FoundName(side0->Receive()), "Nima");
    }
}

TEST_F(CrossNodeTest, AnInvitationReachesAPlayerOnAnotherNodeAndItsAcceptStartsTheMatch) {
    auto inviter = m_A->Player("81", "Shirin");
    auto invitee = m_B->Player("82", "Farhad");
    inviter->Send("n*fi%82");
    EXPECT_EQ(invitee->Receive(), "n*fi%Shirin");
    // The accept carries no id, so the server itself has to remember whose invitation is open.
    invitee->Send("n*fai");
    EXPECT_EQ(FoundName(inviter->Receive()), "Farhad");
    EXPECT_EQ(inviter->Receive(), "n*sm%0");
    EXPECT_EQ(FoundName(invitee->Receive()), "Shirin");
    EXPECT_EQ(invitee->Receive(), "n*sm%1");
    ASSERT_TRUE(WsTestClient::PlaySide0Win(*inviter, *invitee));
}

TEST_F(CrossNodeTest, ClanSearchersOnTwoNodesMeetOnceAndClanInvitationsReachAcross) {
    // Each node has its own in-memory store, so the same clans are entered in both to stand in for
    // the shared database.
    for (auto* node : {m_A.get(), m_B.get()}) {  // one player database behind both nodes
        auto& clans = node->Clans;
        ASSERT_EQ(clans.Create("Lions", "61"), tv::game::ClanResult::Ok);
        ASSERT_EQ(clans.Join("Lions", "62"), tv::game::ClanResult::Ok);
        for (auto [name, founder] : {std::pair{"Tigers", "63"}, {"Wolves", "64"}, {"Bears", "65"}})
            ASSERT_EQ(clans.Create(name, founder), tv::game::ClanResult::Ok);
    }
    auto lion = m_B->Player("61", "Lion");
    auto lion2 = m_A->Player("62", "Lion2");
    auto tiger = m_A->Player("63", "Tiger");
    lion->Send("n*fc");
    std::this_thread::sleep_for(100ms);
    tiger->Send("n*fc");
    // The second list has one online flag for each of five member slots. Both Lions show 1
    // although "61" is on B and "62" on A, so presence is gathered from both nodes.
    EXPECT_EQ(tiger->Receive(), R"(n*foc%{"N":"Lions","PN":["61","62"],"MO":[1,1,0,0,0]})");
    EXPECT_EQ(lion->Receive(), R"(n*foc%{"N":"Tigers","PN":["63"],"MO":[1,0,0,0,0]})");
    EXPECT_EQ(FoundName(lion->Receive()), "Tiger");
    EXPECT_EQ(lion->Receive(), "n*sm%0");
    EXPECT_EQ(FoundName(tiger->Receive()), "Lion");
    EXPECT_EQ(tiger->Receive(), "n*sm%1");
    lion->Send("n*cco");
    EXPECT_EQ(lion->Receive(), R"(n*cco%{"N":"Tigers","PN":["63"],"MO":[1,0,0,0,0]})") << "the clan found on the other node";
    ASSERT_TRUE(WsTestClient::PlaySide0Win(*lion, *tiger));

    lion->Send("n*ci");
    EXPECT_EQ(lion2->Receive(), "n*ci");
    lion2->Send("n*cai");
    EXPECT_EQ(lion->Receive(), "n*cai");
    // The tiger is on the same node as lion2, so its silence shows that invitations are sorted by
    // clan and not by node.
    EXPECT_EQ(tiger->Receive(Quiet), std::nullopt) << "no invitation outside the clan";

    // Two searchers of other clans ask on both nodes at once: only one takes the waiting lion.
    lion2->Send("n*fc");
    // The lion must already be waiting when the other two ask, or the wolf and the bear could be
    // paired with each other.
    std::this_thread::sleep_for(100ms);
    auto wolf = m_B->Player("64", "Wolf");
    auto bear = m_A->Player("65", "Bear");
    wolf->Send("n*fc");
    bear->Send("n*fc");
    auto wolfHeard = wolf->Receive(Quiet), bearHeard = bear->Receive(Quiet);
    // Exactly one of the two may have an answer: both would mean the lion was given away twice,
    // neither that it was lost.
    EXPECT_NE(wolfHeard.has_value(), bearHeard.has_value()) << wolfHeard.value_or("-") << " / " << bearHeard.value_or("-");
    auto lionHeard = lion2->Receive();
    ASSERT_TRUE(lionHeard);
    EXPECT_EQ(lionHeard->rfind("n*foc%", 0), 0u) << *lionHeard;
    EXPECT_EQ(FoundName(lion2->Receive()), wolfHeard ? "Wolf" : "Bear");
}

TEST_F(CrossNodeTest, AcceptingAnInviterWhoLeftFindsNobody) {
    auto invitee = m_B->Player("92", "Farhad");
    {
        auto inviter = m_A->Player("91", "Shirin");
        inviter->Send("n*fi%92");
        EXPECT_EQ(invitee->Receive(), "n*fi%Shirin");
    }
    // The inviter's connection closed at the end of the block above; the pause lets A drop the
    // player and B learn of it.
    std::this_thread::sleep_for(100ms);
    invitee->Send("n*fai");
    EXPECT_EQ(invitee->Receive(), "n*fnf");
    invitee->Send("n*fi%93");
    EXPECT_EQ(invitee->Receive(), "n*fnf") << "nobody by that id on any node";
}

TEST_F(CrossNodeTest, ASideComesBackOnAnyNodeGetsWhatItMissedAndPlaysOn) {
    // Behind a proxy a returning client lands on whichever node; the match stays on A.
    for (auto [node, id] : {std::pair{&m_A, "node-a"}, {&m_B, "node-b"}}) {
        node->reset();  // gone before its successor registers under the same id
        *node = std::make_unique<Node>(m_Redis, id, 3s);
    }
    Node c(m_Redis, "node-c", 3s);
    struct Case {
        const char* Name;
        int Leaving;  // side 0's client is on B, side 1's on A
        // Taken from m_B after the loop above has replaced the nodes; an earlier pointer would
        // lead to a destroyed one.
        Node* ComesBackOn;
    } cases[] = {{"a side on B comes back on C", 0, &c},
                 {"a side on B comes back on B", 0, m_B.get()},
                 {"a side on the match's own node comes back on B", 1, m_B.get()}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        auto [side0, side1] = PairAcross();
        // The key frame is the next one for both clients, so both are read, even though only the
        // leaving side's key is used to return.
        WsTestClient::MatchKey keys[] = {WsTestClient::ReadMatchKey(*side0), WsTestClient::ReadMatchKey(*side1)};
        side0->Send("g*ta%1x2x0x45");
        EXPECT_EQ(side1->Receive(), "g*ta%1x2x0x45");
        auto& leaving = test.Leaving == 0 ? side0 : side1;
        auto& staying = test.Leaving == 0 ? side1 : side0;
        // Close() acts as a broken connection, so the partner is told to wait for the window's 3
        // seconds. CloseCleanly() would count as leaving and bring "od" at once.
        leaving->Close();
        EXPECT_EQ(staying->Receive(), "n*pw%3");
        staying->Send("g*ch%2x6");  // missed by the side that is away

        auto back = test.ComesBackOn->Player(test.Leaving == 0 ? "71" : "72", "Back");
        const auto& key = keys[test.Leaving];
        // First an unknown match id with the right secret, then the right match with the other
        // side's secret. Neither refusal may use up the side's chance to return.
        for (const auto& wrong : {std::string(key.Key.size(), 'a') + "x" + key.Secret + "x0",
                                  key.Key + "x" + keys[1 - test.Leaving].Secret + "x0"}) {
            back->Send("n*rj%" + wrong);
            EXPECT_EQ(back->Receive(), "n*rno") << wrong;
        }
        // Side 0 had read nothing and sent one move; side 1 had read that move.
        back->Send("n*rj%" + key.Key + "x" + key.Secret + "x" + (test.Leaving == 0 ? "0" : "1"));
        // The number is how many game frames the server took from the returning side: one move
        // from side 0, none from side 1. The count the client sent works the other way, so side 1,
        // having read one frame, gets the chat but not the move again.
        EXPECT_EQ(back->Receive(), test.Leaving == 0 ? "n*rok%1" : "n*rok%0");
        EXPECT_EQ(back->Receive(), "g*ch%2x6");
        EXPECT_EQ(staying->Receive(), "n*pb");
        // Side 1 is on turn, wherever its client is now.
        auto& onTurn = test.Leaving == 0 ? staying : back;
        auto& other = test.Leaving == 0 ? back : staying;
        onTurn->Send("g*ta%0x0x0x22");
        EXPECT_EQ(other->Receive(), "g*ta%0x0x0x22");
        other->Send("g*ta%1x2x0x45");
        EXPECT_EQ(onTurn->Receive(), "g*ta%1x2x0x45");
        EXPECT_EQ(staying->Receive(Quiet), std::nullopt) << "no \"od\" once the window has passed";
    }
}

TEST_F(CrossNodeTest, ASideThatLeavesGivesItsPartnerOnTheOtherNodeOd) {
    for (bool remoteLeaves : {true, false}) {
        SCOPED_TRACE(remoteLeaves ? "the side on the other node than the match leaves" : "the home side leaves");
        auto [side0, side1] = PairAcross();
        auto& leaving = remoteLeaves ? side0 : side1;
        auto& staying = remoteLeaves ? side1 : side0;
        leaving->CloseCleanly();
        EXPECT_EQ(staying->Receive(), "n*od");
    }
}

TEST_F(CrossNodeTest, ANodeThatStopsGivesItsPlayersPartnersOdWithinThreeSeconds) {
    // The stopped node is rebuilt under its old id at the end of each round, so the next round
    // starts with two live nodes again.
    for (bool homeStops : {false, true}) {
        SCOPED_TRACE(homeStops ? "the node that keeps the match stops" : "the other node stops");
        auto [side0, side1] = PairAcross();
        auto& staying = homeStops ? side0 : side1;
        auto start = std::chrono::steady_clock::now();
        // The node goes without a word to its clients' partners.
        auto& stopping = homeStops ? m_A : m_B;
        stopping->Listener->Stop();
        stopping.reset();
        // The wait is longer than the three seconds allowed, so a late "od" fails the time check
        // below and is not mistaken for a missing one.
        EXPECT_EQ(staying->Receive(4s), "n*od");
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
        (homeStops ? m_A : m_B) = std::make_unique<Node>(m_Redis, homeStops ? "node-a" : "node-b");
        (homeStops ? side1 : side0).reset();
    }
}

}  // namespace
