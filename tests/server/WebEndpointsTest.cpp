// The web scripts through real HTTP against the real tarvona-server.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "MariaDbServer.h"
#include "ServerProcess.h"
#include "WsTestClient.h"
#include "core/sql/Connection.h"

namespace tv {
namespace {

using nlohmann::json;
using test::HttpResult;
using test::ServerProcess;

const char* kForm = "application/x-www-form-urlencoded";

// A guest account as the server returned it. The PHP paths find the player by email, and the token
// proves the session.
struct Player {
    int id;
    std::string email, token;
};

// The JSON objects of a "|"-joined list.
std::vector<json> Pieces(const std::string& body);

// On each engine.
class WebEndpointsTest : public ::testing::TestWithParam<sql::Engine> {
protected:
    // gtest builds the fixture anew for each test, so every test starts its own server on a new
    // database. That is why the ranks can be expected empty at first. The settings given here are
    // the texts SettingsAnswersAreExact expects back unchanged.
    WebEndpointsTest()
        : server(std::map<std::string, std::string>{{"DAILY_MATCH_TEAMS", "4,7"},
                                                    {"SERVER_MESSAGE", "12,http://pics.example/a.png"},
                                                    {"BUILD_VERSION", "1.2.3"}},
                 Db(GetParam())) {}

    // ADD_FAILURE is used because ASSERT_* needs a function that returns void. It marks the test
    // failed with the reason and lets the constructor go on.
    static std::string Db(sql::Engine engine) {
        std::string why, url = test::NewTestDatabase(engine, &why);
        if (url.empty()) ADD_FAILURE() << why;
        return url;
    }

    // Takes two requests: the first creates a guest, with the name doubling as its device id, and
    // the second saves the profile under that guest's bearer token. Wins and level are set
    // directly here, without any battle, so they count in the ranks but not in the daily cup.
    Player Make(const std::string& name, int wins, int level) {
        json g = json::parse(server.Post("/api/guest", json{{"androidId", name}, {"password", "p"}}.dump(), "application/json").body);
        json up = {{"name", name}, {"photoNum", 0}, {"playerLevel", level}, {"playerXP", 0}, {"coin", 0}, {"gem", 0},
                   {"avatarParts", ""}, {"winCount", wins}, {"lastLevelUnlock", 0}};
        std::string auth = "Authorization: Bearer " + g["token"].get<std::string>() + "\r\n";
        EXPECT_EQ(server.Post("/api/account/save-base", up.dump(), "application/json", auth).status, 200);
        return {g["id"], g["email"], g["token"]};
    }

    HttpResult Form(const std::string& path, const std::string& body = {}) { return server.Post(path, body, kForm); }
    // The token is separate from the player so a test can pair one player's email with another's
    // session. Both are joined in without percent-encoding, so they must not hold characters such
    // as "&" or "%".
    HttpResult AddWin(const Player& p, const std::string& token) {
        return Form("/AddWin.php", "email=" + p.email + "&token=" + token);
    }

    // A player missing from the list has 0 wins, so the first win can be seen as a step from 0 to
    // 1.
    int CupWins(const Player& p) {
        for (const auto& line : Pieces(Form("/GetCupRanks.php").body))
            if (line["id"] == p.id) return line["wins"];
        return 0;
    }
    // `winner` beats `loser` in an online battle on the game socket, as their sessions'
    // players, and the server has recorded the referee's result.
    void WinOnline(const Player& winner, const Player& loser) {
        using namespace std::chrono_literals;
        // Counted before the battle, so the check below also works for a player who already has
        // wins.
        int before = CupWins(winner);
        test::WsTestClient side0(server.Port()), side1(server.Port());
        auto introduce = [](test::WsTestClient& c, const Player& p) {
            auto profile = json::parse(test::WsTestClient::ProfileJson(std::to_string(p.id), "P", 3));
            // The token ties this socket to the player's session, which is what lets the result
            // count for the account.
            profile["Tk"] = p.token;
            c.Send("p*gpd%" + profile.dump());
            EXPECT_TRUE(c.Receive());  // vn
            c.Send("n*fm");
        };
        introduce(side0, winner);
        std::this_thread::sleep_for(50ms);  // arrival order decides the sides
        introduce(side1, loser);
        for (auto* c : {&side0, &side1}) EXPECT_TRUE(c->Receive());  // fom
        EXPECT_EQ(side0.Receive(), "n*sm%0");
        EXPECT_EQ(side1.Receive(), "n*sm%1");
        EXPECT_TRUE(test::WsTestClient::PlaySide0Win(side0, side1));
        // The result may be recorded after the sockets have seen the end of the match, so the list
        // is polled: up to 100 waits of 50 ms, about 5 s plus the requests, ending as soon as the
        // count changes.
        for (int i = 0; i < 100 && CupWins(winner) == before; ++i) std::this_thread::sleep_for(50ms);
        EXPECT_EQ(CupWins(winner), before + 1) << server.ReadLog();
    }

    ServerProcess server;
};

// Cuts at every bar before parsing, as a reader that knows nothing of JSON would. For
// {"a":1}|{"b":2} the bar is at 7: the first piece is bytes 0 to 6, and the next starts at 8 and
// runs to the end. An empty body gives an empty list. A raw bar inside a name, or one at the end,
// leaves a piece that is not JSON, and json::parse throws.
std::vector<json> Pieces(const std::string& body) {
    std::vector<json> out;
    size_t pos = 0;
    while (!body.empty()) {
        size_t bar = body.find('|', pos);
        out.push_back(json::parse(body.substr(pos, bar == std::string::npos ? std::string::npos : bar - pos)));
        if (bar == std::string::npos) break;
        pos = bar + 1;
    }
    return out;
}

TEST_P(WebEndpointsTest, SettingsAnswersAreExact) {
    ASSERT_TRUE(server.Ok()) << server.ReadLog();
    EXPECT_EQ(Form("/Quorrel/CheckVersion_Quorrel.php").body, "1.2.3");
    EXPECT_EQ(Form("/Pitchora_GetDailyMatch.php").body, "4,7");
    EXPECT_EQ(Form("/Pitchora_GetMessage.php").body, "12,http://pics.example/a.png");
    HttpResult png = server.Get("/PitchoraMsgImgs/img.png");
    EXPECT_EQ(png.status, 200);
    EXPECT_EQ(png.contentType, "image/png");
    // rfind with position 0 matches only at the start, so this checks the PNG signature's first
    // bytes.
    EXPECT_EQ(png.body.rfind("\x89PNG", 0), 0u);
    // The old PHP paths answer only there.
    EXPECT_EQ(Form("/CheckVersion_Quorrel.php").status, 404);
}

TEST_P(WebEndpointsTest, RanksByWinsThenLevelAndCountsPlayersStrictlyAhead) {
    ASSERT_TRUE(server.Ok()) << server.ReadLog();
    EXPECT_EQ(Form("/Quorrel/GetRanks.php").body, "");
    std::vector<Player> p;
    // name, wins, level
    struct Row {
        const char* name;
        int wins, level;
    } rows[] = {{"p0", 5, 1}, {"p1", 5, 9}, {"p2", 9, 0}, {"p3", 0, 30}, {"p4", 5, 9}, {"p5", 1, 1},  {"p6", 2, 2},
                {"p7", 3, 3}, {"p8", 4, 4}, {"p9", 6, 0}, {"p10", 7, 0}, {"p11", 0, 0}, {"p12", 0, 0}};
    for (auto& r : rows) p.push_back(Make(r.name, r.wins, r.level));

    std::string body = Form("/Quorrel/GetRanks.php").body;
    // The last byte closes an object, so no separator trails the list.
    EXPECT_EQ(body.back(), '}');
    EXPECT_EQ(body.find('@'), std::string::npos) << "the public list names no address: " << body;
    auto pieces = Pieces(body);
    // Thirteen players exist but the list stops at ten: p3, p11 and p12, all without wins, are
    // left out, even p3 with level 30.
    ASSERT_EQ(pieces.size(), 10u);
    std::vector<std::string> order;
    for (auto& j : pieces) {
        order.push_back(j["name"]);
        // Exactly name, id, wins and level; any added field fails here.
        EXPECT_EQ(j.size(), 4u);
        EXPECT_TRUE(j["wins"].is_number_integer() && j["level"].is_number_integer());
    }
    // Wins decide first: 9, 7, 6, then the three players with 5. Among those, level 9 puts p1 and
    // p4 before p0 with level 1, and p1, made earlier, precedes its equal p4.
    EXPECT_EQ(order, (std::vector<std::string>{"p2", "p10", "p9", "p1", "p4", "p0", "p8", "p7", "p6", "p5"}));
    EXPECT_EQ(pieces[0]["id"], p[2].id);
    EXPECT_EQ(pieces[0]["wins"], 9);

    // The answer is how many players are strictly better, so equals share it: p1 and p4 both have
    // only p2, p10 and p9 ahead, giving 3. p0 has those and p1 and p4, giving 5. p3 has the ten
    // players with wins ahead, and p11 and p12 have p3 as well, giving 11.
    struct RankCase {
        int player;
        const char* ahead;
    } ranks[] = {{2, "0"}, {1, "3"}, {4, "3"}, {0, "5"}, {3, "10"}, {11, "11"}, {12, "11"}};
    for (auto& r : ranks) EXPECT_EQ(Form("/Quorrel/GetPlayerRank.php", "email=" + p[r.player].email).body, r.ahead) << r.player;
    // An unknown address is 404, while a missing field or a broken percent escape ("zz" is not
    // hex) is 400.
    EXPECT_EQ(Form("/Quorrel/GetPlayerRank.php", "email=nobody%40x.com").status, 404);
    EXPECT_EQ(Form("/Quorrel/GetPlayerRank.php").status, 400);
    EXPECT_EQ(Form("/Quorrel/GetPlayerRank.php", "email=%zz").status, 400);
    // A multipart form is read the same.
    std::string multipart = "--XyZ\r\nContent-Disposition: form-data; name=\"email\"\r\n\r\n" + p[1].email + "\r\n--XyZ--\r\n";
    EXPECT_EQ(server.Post("/Quorrel/GetPlayerRank.php", multipart, "multipart/form-data; boundary=XyZ").body, "3");
}

TEST_P(WebEndpointsTest, DailyCupCountsTheSessionsOwnWins) {
    ASSERT_TRUE(server.Ok()) << server.ReadLog();
    Player a = Make("Ali", 0, 0), b = Make("Bita", 0, 0);
    EXPECT_EQ(Form("/GetCupRanks.php").body, "");
    EXPECT_EQ(AddWin(a, a.token).status, 403) << "no battle, no win";
    WinOnline(b, a);
    WinOnline(b, a);
    WinOnline(a, b);
    // Each of the referee's results is reported once, by its winner; the report adds nothing.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(AddWin(b, b.token).status, 200);
    EXPECT_EQ(AddWin(b, b.token).status, 403) << "a third report of two wins";
    EXPECT_EQ(AddWin(a, a.token).status, 200);
    // Another player's session, no session, or an unknown address adds nothing.
    EXPECT_EQ(AddWin(a, b.token).status, 403);
    EXPECT_EQ(Form("/AddWin.php", "email=" + a.email).status, 403);
    EXPECT_EQ(Form("/AddWin.php", "email=x%40y.zz&token=" + a.token).status, 404);
    EXPECT_EQ(Form("/AddWin.php").status, 400);

    std::string body = Form("/GetCupRanks.php").body;
    EXPECT_EQ(body.find('@'), std::string::npos) << "the public list names no address: " << body;
    auto pieces = Pieces(body);
    ASSERT_EQ(pieces.size(), 2u);
    // Whole objects are compared, so an extra field would fail as well as a wrong value.
    EXPECT_EQ(pieces[0], (json{{"name", "Bita"}, {"id", b.id}, {"wins", 2}}));
    EXPECT_EQ(pieces[1], (json{{"name", "Ali"}, {"id", a.id}, {"wins", 1}}));
    // The same results are the players' wins in the ranks.
    auto ranks = Pieces(Form("/Quorrel/GetRanks.php").body);
    // Both players were saved with 0 wins, so the 2 and 1 here come from the battles alone.
    ASSERT_EQ(ranks.size(), 2u);
    EXPECT_EQ(ranks[0]["id"], b.id);
    EXPECT_EQ(ranks[0]["wins"], 2);
    EXPECT_EQ(ranks[1]["wins"], 1);
}

// The lists are split at "|" by the game: a name holding one must not split its line.
TEST_P(WebEndpointsTest, ABarInANameKeepsBothListsWhole) {
    ASSERT_TRUE(server.Ok()) << server.ReadLog();
    Player bar = Make("Ali|Baba||", 5, 2), plain = Make("Bita", 3, 1);
    // One win each puts both players in the cup list and brings their ranks to 6 and 4 wins.
    WinOnline(bar, plain);
    WinOnline(plain, bar);
    for (const char* path : {"/Quorrel/GetRanks.php", "/GetCupRanks.php"}) {
        std::string body = Form(path).body;
        // The one raw bar is the separator between two players. The three in the name must arrive
        // escaped inside the JSON string, and parsing turns them back into bars.
        EXPECT_EQ(std::count(body.begin(), body.end(), '|'), 1) << path << ": " << body;
        auto pieces = Pieces(body);
        ASSERT_EQ(pieces.size(), 2u) << path;
        EXPECT_EQ(pieces[0]["name"], "Ali|Baba||") << path;
        EXPECT_EQ(pieces[1]["name"], "Bita") << path;
    }
}

// Runs every TEST_P above once per engine, with the engine's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, WebEndpointsTest, ::testing::Values(sql::Engine::Sqlite, sql::Engine::MariaDb),
                         [](const auto& info) { return test::EngineName(info.param); });

// Text columns written around the API (the device's direct form, a hand edit) may hold
// bytes that are not UTF-8: the answers carry U+FFFD in their place instead of failing.
TEST(WebEndpointsBadTextTest, ANameThatIsNotUtf8DoesNotBreakTheAnswers) {
    // The process id keeps parallel runs apart, and removing a leftover file ensures that only the
    // two guests below are listed.
    std::string file = testing::TempDir() + "bad-text-" + std::to_string(getpid()) + ".db";
    std::remove(file.c_str());
    ServerProcess server({}, "sqlite:" + file);
    ASSERT_TRUE(server.Ok()) << server.ReadLog();
    auto guest = [&](const std::string& device) {
        return json::parse(server.Post("/api/guest", json{{"androidId", device}, {"password", "p"}}.dump(), "application/json").body);
    };
    json bad = guest("a"), good = guest("b");
    {
        // Writes to the server's own database file beside the running server. The block ends the
        // connection before the answers are requested.
        auto db = sql::Connection::Create("sqlite:" + file);
        db->Open();
        // Five wins put the damaged name first in the ranks, where lines[0] looks for it.
        db->Execute("UPDATE base SET m_Name = @name, m_WinCount = 5 WHERE m_ID = @id",
                    {{"name", std::string("bad\xff\xc3(name")}, {"id", bad["id"].get<int>()}});
    }
    HttpResult ranks = server.Post("/Quorrel/GetRanks.php", "", kForm);
    ASSERT_EQ(ranks.status, 200) << ranks.body;
    auto lines = Pieces(ranks.body);
    ASSERT_EQ(lines.size(), 2u);
    // Each bad byte becomes its own U+FFFD (ef bf bd). 0xff is never valid, and 0xc3 needs a
    // continuation byte that "(" is not, so "(" itself is kept.
    EXPECT_EQ(lines[0]["name"], "bad\xef\xbf\xbd\xef\xbf\xbd(name");
    EXPECT_EQ(lines[1]["id"], good["id"]);
    HttpResult base = server.Post("/api/account/base", "{}", "application/json",
                                  "Authorization: Bearer " + bad["token"].get<std::string>() + "\r\n");
    ASSERT_EQ(base.status, 200) << base.body;
    EXPECT_EQ(json::parse(base.body)["name"], "bad\xef\xbf\xbd\xef\xbf\xbd(name");
    // The server is stopped first so that it no longer has the file open when it is removed.
    server.Stop();
    std::remove(file.c_str());
}

}  // namespace
}  // namespace tv
