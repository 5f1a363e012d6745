// The game socket and the presence endpoint inside the real tarvona-server, sharing its
// HTTP port by upgrade.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <future>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "GuestAccounts.h"
#include "MariaDbServer.h"
#include "ServerProcess.h"
#include "WsTestClient.h"
#include "core/sql/Connection.h"
#include "schema/Migrations.h"

using namespace std::chrono_literals;
using tv::test::WsTestClient;

// Each client hands out its frames strictly in arrival order, so the Receive calls must follow the
// server's order: version, fom, sm, mk, then the relayed move. Leaving one out would shift the
// comparisons after it.
TEST(TarvonaServerTest, GameSocketAndPresenceShareTheHttpPort) {
    tv::test::ServerProcess server(std::map<std::string, std::string>{{"GAME_APP_VERSION", "2.7.1"}});
    ASSERT_TRUE(server.Ok()) << server.ReadLog();
    EXPECT_EQ(server.Get("/health").status, 200) << "plain HTTP still answers on the same port";

    WsTestClient a(server.Port()), b(server.Port());
    WsTestClient::Options presencePath;
    presencePath.Path = "/presence";
    // Only the path of the upgrade request differs from a and b, which ask for "/"; the port is
    // the same.
    WsTestClient monitor(server.Port(), presencePath);
    EXPECT_EQ(a.Introduce("1", "A"), "n*vn%2.7.1");
    a.Send("n*fm");
    // Frames on different connections have no order between them. The pause lets a's request reach
    // the server first, which is why a is expected to be side 0 and b side 1.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(b.Introduce("2", "B"), "n*vn%2.7.1");
    b.Send("n*fm");
    EXPECT_TRUE(a.Receive());  // fom
    EXPECT_EQ(a.Receive(), "n*sm%0");
    EXPECT_TRUE(b.Receive());
    EXPECT_EQ(b.Receive(), "n*sm%1");
    // A timeout becomes an empty string, for which rfind gives npos and not 0, so a missing frame
    // fails the check. Searching back from position 0 makes rfind a plain prefix test.
    for (auto* c : {&a, &b}) EXPECT_EQ(c->Receive().value_or("").rfind("n*mk%", 0), 0u) << "the key to come back with";
    a.Send("g*ta%2x1x0x35");
    EXPECT_EQ(b.Receive(), "g*ta%2x1x0x35");

    monitor.Send(R"({"t":"SetAsLogClient","d":"LogClient"})");
    monitor.Send(R"({"t":"ClientsCount","d":"0"})");
    auto count = monitor.Receive();
    ASSERT_TRUE(count);
    // The count comes as a string, and it is 2 for a and b: the monitor's own connection is not
    // included.
    EXPECT_EQ(nlohmann::json::parse(*count)["d"], "2");

    EXPECT_EQ(server.Stop(), 0);
    // The clients' threads kept queueing frames while Stop ran, so the farewells can still be read
    // after it has returned.
    EXPECT_EQ(a.Receive(), "n*cl");
    EXPECT_EQ(b.Receive(), "n*cl");
    auto lost = monitor.Receive();
    ASSERT_TRUE(lost);
    EXPECT_EQ(nlohmann::json::parse(*lost)["t"], "ConnectionLost");
}

using tv::test::Account;
using tv::test::Claim;
using tv::test::Guest;

// The inviter looks for the owner's id while only the two impostors claim it, and again once the
// owner has claimed it with its own token. That claim is the one thing added between the two
// rounds, so it must account for the different answers.
TEST(TarvonaServerTest, OnlyTheAccountsOwnSessionMakesItsIdReachable) {
    tv::test::ServerProcess server;
    ASSERT_TRUE(server.Ok()) << server.ReadLog();
    Account owner = Guest(server, "owner-phone"), friendly = Guest(server, "friend-phone");
    // With an empty id the claims below would name no account, and the "not found" answers would
    // prove nothing.
    ASSERT_FALSE(owner.id.empty());

    // Someone else's session, and no session at all: both may play, neither is the owner.
    WsTestClient withOtherToken(server.Port()), withoutToken(server.Port()), inviter(server.Port());
    EXPECT_TRUE(Claim(withOtherToken, owner.id, "Impostor1", friendly.token));
    EXPECT_TRUE(Claim(withoutToken, owner.id, "Impostor2", ""));
    EXPECT_TRUE(Claim(inviter, friendly.id, "Friend", friendly.token));

    inviter.Send("n*fi%" + owner.id);
    EXPECT_EQ(inviter.Receive(), "n*fnf");
    // The first raw string stops just after the opening quote of the value, so an id of 12 gives
    // {"t":"InvitePlayer","d":"12"}.
    inviter.Send(R"({"t":"InvitePlayer","d":")" + owner.id + R"("})");
    EXPECT_EQ(inviter.Receive(), "n*fnf");
    inviter.Send(R"({"t":"GetAllPlayers","d":"1"})");
    auto list = inviter.Receive();
    ASSERT_TRUE(list);
    EXPECT_EQ(nlohmann::json::parse(*list)["d"], "[]") << "unverified guests are not listed";
    // Silence can only be shown by waiting, so a short timeout replaces the default of 3 s. A
    // closed connection would give nullopt as well; the quick match at the end shows that both are
    // still open.
    EXPECT_EQ(withOtherToken.Receive(300ms), std::nullopt);
    EXPECT_EQ(withoutToken.Receive(300ms), std::nullopt);

    // The owner with its own session is found, listed and invited; the impostors still hear nothing.
    WsTestClient owned(server.Port());
    EXPECT_TRUE(Claim(owned, owner.id, "Owner", owner.token));
    inviter.Send(R"({"t":"GetAllPlayers","d":"1"})");
    list = inviter.Receive();
    ASSERT_TRUE(list);
    // The list is JSON text inside a JSON string: the outer parse yields the message, the inner
    // one the array held in its "d".
    auto players = nlohmann::json::parse(nlohmann::json::parse(*list)["d"].get<std::string>());
    // The inviter has a verified id too, yet the one entry expected is the owner: a player is not
    // listed to itself.
    ASSERT_EQ(players.size(), 1u) << players.dump();
    EXPECT_EQ(players[0]["ID"], owner.id);
    inviter.Send("n*fi%" + owner.id);
    EXPECT_EQ(owned.Receive(), "n*fi%Friend");
    EXPECT_EQ(withOtherToken.Receive(300ms), std::nullopt);
    EXPECT_EQ(withoutToken.Receive(300ms), std::nullopt);

    // An unverified guest still quick-matches, and its partner never sees the claimed id or a token.
    withoutToken.Send("n*fm");
    // withoutToken has to be waiting first, so that withOtherToken is paired as side 1, as the
    // last check expects.
    std::this_thread::sleep_for(50ms);
    withOtherToken.Send("n*fm");
    auto found = withOtherToken.Receive();
    ASSERT_TRUE(found && found->rfind("n*fom%", 0) == 0) << found.value_or("(nothing)");
    // The prefix n*fom% is six characters long, so the rest is the partner's profile. The ASSERT
    // above guarantees that the prefix is there.
    auto partner = nlohmann::json::parse(found->substr(6));
    EXPECT_EQ(partner["Nm"], "Impostor2");
    EXPECT_EQ(partner["ID"], "");
    EXPECT_FALSE(partner.contains("Tk"));
    EXPECT_EQ(withOtherToken.Receive(), "n*sm%1");
}

// The impostor and the owner claim the same id on the same server and differ in the token they
// send, so the refusal must depend on the session and not on the id.
TEST(TarvonaServerTest, WithUnverifiedIdsRefusedAClaimWithoutItsSessionIsDropped) {
    tv::test::ServerProcess server(std::map<std::string, std::string>{{"GAME_ALLOW_UNVERIFIED_IDS", "0"}});
    ASSERT_TRUE(server.Ok()) << server.ReadLog();
    Account owner = Guest(server, "owner-phone");
    WsTestClient impostor(server.Port()), owned(server.Port());
    // An invented token, not an empty one: what is refused here is a session that does not match,
    // where the test above also covers a missing one.
    EXPECT_EQ(Claim(impostor, owner.id, "Impostor", "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"),
              "n*cl");
    // The n*cl frame alone does not show that the connection ended; this waits until the client's
    // read has failed.
    EXPECT_TRUE(impostor.WaitClosed());
    auto version = Claim(owned, owner.id, "Owner", owner.token);
    EXPECT_TRUE(version && version->rfind("n*vn%", 0) == 0) << version.value_or("(nothing)");
    // The log is read after the owner's claim was answered, so the frame carrying the token has
    // already been handled.
    EXPECT_FALSE(server.ReadLog().find(owner.token) != std::string::npos) << "the session is never logged";
}

namespace {

// A WebSocket client used from the calling thread alone, so a timed round trip passes through
// no other thread of the test.
class BlockingClient {
public:
    // Every call here is synchronous, so the io_context never has to be run. A failed connect or
    // handshake throws out of the constructor.
    explicit BlockingClient(int port) : m_Ws(m_Io) {
        namespace net = boost::asio;
        m_Ws.next_layer().connect({net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)});
        // Without this, Nagle's algorithm could hold a small frame back until earlier data is
        // acknowledged, and that wait would count in the measured times.
        m_Ws.next_layer().set_option(net::ip::tcp::no_delay(true));
        m_Ws.handshake("127.0.0.1", "/");
    }
    void Send(const std::string& text) { m_Ws.write(boost::asio::buffer(text)); }
    // Blocks until one whole message has arrived. There is no timeout, so a frame that never comes
    // hangs the test, and a lost connection throws.
    std::string Receive() {
        boost::beast::flat_buffer buffer;
        m_Ws.read(buffer);
        return boost::beast::buffers_to_string(buffer.data());
    }

private:
    // Must stay declared before the stream, which is built on it and has to be destroyed first.
    boost::asio::io_context m_Io;
    boost::beast::websocket::stream<boost::asio::ip::tcp::socket> m_Ws;
};

}  // namespace

// A lock on the session table holds up one client's introduction while two others relay frames to
// each other. If the single network thread waited for the database, a round trip would last until
// the lock ended, which both the p99 and the number of samples would show.
TEST(TarvonaServerTest, ASessionCheckWaitingOnTheDatabaseStallsNoOtherClient) {
    auto* mariadb = tv::test::MariaDbServer::Get();
    ASSERT_NE(mariadb, nullptr) << tv::test::MariaDbServer::Reason();
    const std::string url = mariadb->NewDatabase();
    // One network thread serves every client; frames fast enough for many samples.
    tv::test::ServerProcess server(std::map<std::string, std::string>{{"SERVER_NETWORK_THREADS", "1"},
                                                                      {"GAME_FRAMES_PER_SECOND", "1000"},
                                                                      {"GAME_FRAME_BURST", "1000"}},
                                   url);
    ASSERT_TRUE(server.Ok()) << server.ReadLog();
    Account owner = Guest(server, "locked-phone");
    ASSERT_FALSE(owner.id.empty());

    // An unrelated pair of guests, matched before the lock.
    BlockingClient a(server.Port()), b(server.Port());
    // Connected before the lock, so that only late's introduction, and not its handshake, falls
    // into the locked time.
    WsTestClient late(server.Port()), finder(server.Port());
    const std::string guest = "p*gpd%" + WsTestClient::ProfileJson("", "Guest", 3);
    for (auto* c : {&a, &b}) {
        c->Send(guest);
        EXPECT_EQ(c->Receive().rfind("n*vn%", 0), 0u);
        c->Send("n*fm");
        // Only a needs the pause: its request must be waiting before b asks.
        if (c == &a) std::this_thread::sleep_for(50ms);
    }
    // Reads away the three pairing frames on both sides, so the timed loop finds nothing but
    // relayed frames in front of it.
    for (auto* c : {&a, &b}) {
        EXPECT_EQ(c->Receive().rfind("n*fom%", 0), 0u);
        EXPECT_EQ(c->Receive().rfind("n*sm%", 0), 0u);
        EXPECT_EQ(c->Receive().rfind("n*mk%", 0), 0u);
    }
    EXPECT_TRUE(Claim(finder, "", "Finder", ""));

    // Another connection holds the session table for 3 s, whatever the test sees meanwhile.
    std::promise<void> locked;
    std::atomic<bool> unlocked{false};
    // The thread uses locals by reference and is joined further down. Until that join use EXPECT
    // and not ASSERT: an ASSERT returns from the test, and destroying a joinable std::thread
    // terminates the process.
    std::thread locker([&] {
        auto db = tv::sql::Connection::Create(url);
        db->Open();
        // A WRITE lock keeps other connections from reading the table too. It belongs to this
        // connection, so the same one has to release it.
        db->ExecuteScript("LOCK TABLES session WRITE");
        locked.set_value();
        std::this_thread::sleep_for(3s);
        db->ExecuteScript("UNLOCK TABLES");
        unlocked = true;
    });
    locked.get_future().wait();
    auto lockedAt = std::chrono::steady_clock::now();
    auto profile = nlohmann::json::parse(WsTestClient::ProfileJson(owner.id, "Late", 3));
    // ProfileJson fills in "tk-" and the id; the account's real token replaces it, so that the
    // check can succeed once the table is free.
    profile["Tk"] = owner.token;
    late.Send("p*gpd%" + profile.dump());

    // A relay round trip (A to B and back) again and again while the session table is locked.
    std::vector<double> roundTripsMs;
    bool answeredEarly = false;
    while (!unlocked) {
        auto sent = std::chrono::steady_clock::now();
        a.Send("g*ch%0x1");
        EXPECT_EQ(b.Receive(), "g*ch%0x1");
        b.Send("g*ch%1x1");
        EXPECT_EQ(a.Receive(), "g*ch%1x1");
        auto now = std::chrono::steady_clock::now();
        roundTripsMs.push_back(std::chrono::duration<double, std::milli>(now - sent).count());
        // Only an answer within 2.5 s counts as early, half a second before the 3 s lock is due to
        // end. Later the condition stops at the time test and leaves the frame queued for the
        // Receive after the join. A timeout of 0 ms merely looks into the queue.
        if (now - lockedAt < 2500ms && late.Receive(0ms)) answeredEarly = true;
        // Limits the loop to fewer than 200 rounds a second, well below the 1000 frames a second
        // set above, yet leaves room for hundreds of samples in 3 s.
        std::this_thread::sleep_for(5ms);
    }
    locker.join();
    EXPECT_FALSE(answeredEarly) << "the introduction waits for the session table";

    std::sort(roundTripsMs.begin(), roundTripsMs.end());
    ASSERT_FALSE(roundTripsMs.empty());
    // With 400 sorted samples this is index 396, leaving three slower ones; with exactly 100 it is
    // index 99, the slowest of all. The emptiness check above has to come first.
    double p99 = roundTripsMs[roundTripsMs.size() * 99 / 100];
    std::printf("relay round trips during the lock: %zu, p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", roundTripsMs.size(),
                roundTripsMs[roundTripsMs.size() / 2], p99, roundTripsMs.back());
    EXPECT_LT(p99, 5.0);
    EXPECT_GE(roundTripsMs.size(), 100u) << "too few round trips for a p99";

    // The introduction completes once the lock ends, with its id checked: it can be invited.
    auto version = late.Receive(10s);
    EXPECT_TRUE(version && version->rfind("n*vn%", 0) == 0) << version.value_or("(nothing)");
    finder.Send("n*fi%" + owner.id);
    EXPECT_EQ(late.Receive(), "n*fi%Finder");
}

// The referee inside the real server, on real accounts: their saved records bound the squads
// they may field, a claimed win is no win, and the referee's result is the one recorded.
TEST(TarvonaServerTest, TheRefereesResultIsTheOnlyOnlineWinInThePlayerDatabase) {
    tv::test::ServerProcess server;
    ASSERT_TRUE(server.Ok()) << server.ReadLog();
    // Registers a guest and returns its email beside the account, because the win report below
    // needs it. The id arrives as a number and is kept as text.
    auto guest = [&](const std::string& device) {
        auto answer = nlohmann::json::parse(server.Post("/api/guest", R"({"androidId":")" + device + R"(","password":"p"})",
                                                        "application/json").body);
        return std::make_pair(tv::test::Account{std::to_string(answer["id"].get<int>()), answer["token"]},
                              answer["email"].get<std::string>());
    };
    auto [honest, honestEmail] = guest("ref-honest");
    auto [cheat, cheatEmail] = guest("ref-cheat");
    auto [thin, thinEmail] = guest("ref-thin");
    // This player's saved record unlocks the bull alone: the donkey (no starting character) is
    // not its own.
    std::string auth = "Authorization: Bearer " + thin.token + "\r\n";
    // The value of "characters" is itself JSON text. ProfileJson fields characters 0, 3 and 7, and
    // entry 7 is false here, which is what the log line at the end names.
    nlohmann::json record = {{"characters", R"({"m_Unlocks":[true,false,false,false,false,false,false,false,false,false]})"},
                             {"skins", ""}, {"characterPowers", ""}, {"specialPowers", ""}, {"characterUpgrades", ""},
                             {"skinNum", ""}, {"playerAchievements", ""}};
    ASSERT_EQ(server.Post("/api/account/save-playerdata", record.dump(), "application/json", auth).status, 200);

    // Pairs two accounts with the first as side 0, and reads every pairing frame, so that the next
    // Receive on either side belongs to the battle.
    auto pair = [&](WsTestClient& side0, const tv::test::Account& a, WsTestClient& side1, const tv::test::Account& b) {
        EXPECT_EQ(tv::test::Claim(side0, a.id, "A", a.token)->rfind("n*vn", 0), 0u);
        side0.Send("n*fm");
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(tv::test::Claim(side1, b.id, "B", b.token)->rfind("n*vn", 0), 0u);
        side1.Send("n*fm");
        for (auto* c : {&side0, &side1}) EXPECT_TRUE(c->Receive());  // fom
        EXPECT_EQ(side0.Receive(), "n*sm%0");
        EXPECT_EQ(side1.Receive(), "n*sm%1");
        for (auto* c : {&side0, &side1}) EXPECT_EQ(c->Receive().value_or("").rfind("n*mk%", 0), 0u) << "the key to come back with";
    };
    {
        // These two live only in this block, so their connections end before honest plays again
        // below.
        WsTestClient side0(server.Port()), side1(server.Port());
        pair(side0, honest, side1, cheat);
        side1.Send("g*eg%1");  // in the middle of the battle, from side 1, claiming the win
        // The helper compares each frame exactly. A relayed claim would be the first frame side 0
        // receives, in place of side 1's move, and would make it return false.
        EXPECT_TRUE(WsTestClient::PlaySide0Win(side0, side1)) << "the claim never reached side 0";
    }
    // A player's wins in the ranks; polled while none are there (they are recorded on a worker).
    auto wins = [&](const tv::test::Account& a, int polls) {
        for (int i = 0; i < polls; ++i) {
            auto ranks = server.Post("/Quorrel/GetRanks.php", "", "application/x-www-form-urlencoded").body;
            for (size_t pos = 0; pos < ranks.size();) {
                // Entries are separated by bars. After the last one find gives npos, which min
                // turns into the end of the text; pos then passes the end and the loop stops.
                size_t bar = std::min(ranks.find('|', pos), ranks.size());
                auto line = nlohmann::json::parse(ranks.substr(pos, bar - pos));
                if (std::to_string(line["id"].get<int>()) == a.id && line["wins"].get<int>() > 0) return line["wins"].get<int>();
                pos = bar + 1;
            }
            std::this_thread::sleep_for(50ms);
        }
        return 0;
    };
    // 100 polls with 50 ms between them allow the worker about 5 s.
    EXPECT_EQ(wins(honest, 100), 1) << server.ReadLog();
    // One poll is enough, because the winner's result from the same battle has already appeared.
    EXPECT_EQ(wins(cheat, 1), 0) << "the claimed win is no win";
    auto addWin = [&](const tv::test::Account& a, const std::string& email) {
        return server.Post("/AddWin.php", "email=" + email + "&token=" + a.token, "application/x-www-form-urlencoded").status;
    };
    EXPECT_EQ(addWin(cheat, cheatEmail), 403) << "its own report of a win counts neither";
    EXPECT_EQ(addWin(honest, honestEmail), 200);
    EXPECT_EQ(addWin(honest, honestEmail), 403) << "one result, one report";

    WsTestClient side0(server.Port()), side1(server.Port());
    pair(side0, thin, side1, honest);
    side0.Send("g*ta%1x2x0x45");  // from a squad its record does not own
    side0.Send("g*ch%0x0");
    // Frames of one connection are handled in order, so a relayed attack would arrive here first.
    // Getting g*ch shows, without waiting for a timeout, that the attack was held back and that
    // its log line is due by now.
    EXPECT_EQ(side1.Receive(), "g*ch%0x0");
    EXPECT_NE(server.ReadLog().find("its squad may not fight: character 7 is not in the player's saved record"),
              std::string::npos)
        << server.ReadLog();
}
