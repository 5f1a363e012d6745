// The player API through real HTTP against the real tarvona-server.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <set>
#include <thread>

#include "MariaDbServer.h"
#include "ServerProcess.h"

namespace tv {
namespace {

using nlohmann::json;
using test::HttpResult;
using test::ServerProcess;

// Drives the player API end to end: the HTTP cases start their own tarvona-server through
// ServerProcess, post JSON and judge the replies, the log and the exit status. Api carries that
// path, with Call posting a body under an optional bearer token and Ok adding the check for 200
// and the parsing. Tokens come from guest, login or restore replies, so one of those calls has to
// precede the account calls. The parameterised suites get their database from Db, the
// malformed-request case uses ServerProcess's own SQLite file, and the command-line case runs the
// binary directly.
struct Api {
    const ServerProcess& server;
    HttpResult Call(const std::string& path, const json& body, const std::string& token = {}) const {
        // The header must end in its own CRLF because Post inserts it unchanged between other
        // headers. An empty token sends no Authorization header at all.
        std::string auth = token.empty() ? "" : "Authorization: Bearer " + token + "\r\n";
        return server.Post(path, body.dump(), "application/json", auth);
    }
    // A status other than 200 is recorded and the case runs on. The parser is told not to throw,
    // so a body that is not JSON comes back as a discarded value.
    json Ok(const std::string& path, const json& body, const std::string& token = {}) const {
        HttpResult r = Call(path, body, token);
        EXPECT_EQ(r.status, 200) << path << ": " << r.body;
        return json::parse(r.body, nullptr, false);
    }
};

// The cases that reach the database run on each engine; Db() is a new database of the case's.
class PlayerApiTest : public ::testing::TestWithParam<sql::Engine> {
protected:
    // An empty URL has to count as a failure here, because ServerProcess takes an empty database
    // name as a request for its own SQLite file. EXPECT is used since ASSERT cannot return from a
    // function that yields a string.
    std::string Db() {
        std::string why, url = test::NewTestDatabase(GetParam(), &why);
        EXPECT_FALSE(url.empty()) << why;
        return url;
    }
};
// The empty subclasses share Db but give their cases a suite name of their own. Each needs its own
// TV_ON_EACH_ENGINE line below, or its cases run on no engine.
class PlayerApiConcurrencyTest : public PlayerApiTest {};
class PlayerApiValuesTest : public PlayerApiTest {};
class PlayerApiSessionsTest : public PlayerApiTest {};

// The lambda puts the engine's name in place of the parameter's index in the test name, so a
// failure shows which engine it came from.
#define TV_ON_EACH_ENGINE(suite)                                                                                     \
    INSTANTIATE_TEST_SUITE_P(Engines, suite, ::testing::Values(sql::Engine::Sqlite, sql::Engine::MariaDb), \
                             [](const auto& info) { return test::EngineName(info.param); })

// A full save-base body that the server accepts; cases spoil one member at a time. The
// out-of-range case searches the dumped text for coin 100, so that value cannot change here alone.
json Upload(const std::string& name, int wins, int level) {
    return {{"name", name}, {"photoNum", 2},  {"playerLevel", level}, {"playerXP", 10},     {"coin", 100},
            {"gem", 5},     {"avatarParts", "{}"}, {"winCount", wins}, {"lastLevelUnlock", 3}, {"modifiedDate", "2026-01-01 10:00:00"}};
}

TEST_P(PlayerApiTest, ASessionReachesOnlyItsOwnRow) {
    ServerProcess server({}, Db());
    ASSERT_TRUE(server.Ok()) << server.ReadLog();
    Api api{server};
    json a = api.Ok("/api/guest", {{"androidId", "device-a"}, {"password", "pa"}});
    json b = api.Ok("/api/guest", {{"androidId", "device-b"}, {"password", "pb"}});
    // The ids 1 and 2 hold only because the database is new. These are ASSERTs as the rest of the
    // case names the rows by these literal ids.
    ASSERT_EQ(a["id"], 1);
    ASSERT_EQ(b["id"], 2);
    EXPECT_EQ(a["name"], "guest1");
    EXPECT_EQ(a["email"], "guest1@guest.tarvona.local");
    std::string ta = a["token"], tb = b["token"];

    // Writes with A's session change A's row, whatever the body names.
    json up = Upload("Alpha", 9, 4);
    // The body now names B by both email and id while the token is A's, so a handler that trusted
    // either member would write to row 2.
    up["email"] = b["email"];
    up["id"] = 2;
    EXPECT_EQ(api.Ok("/api/account/save-base", up, ta)["saved"], true);
    api.Ok("/api/account/name", {{"name", "Renamed"}, {"email", b["email"]}}, ta);
    api.Ok("/api/account/save-playerdata",
           {{"characters", "A"}, {"skins", "A"}, {"characterPowers", "A"}, {"specialPowers", "A"},
            {"characterUpgrades", "A"}, {"skinNum", "A"}, {"playerAchievements", "A"}, {"id", 2}},
           ta);

    json rowA = api.Ok("/api/account/base", json::object(), ta);
    // The same check for reading, the other way round: B's token with A's email must still return
    // B's row.
    json rowB = api.Ok("/api/account/base", {{"email", a["email"]}}, tb);
    EXPECT_EQ(rowA["id"], 1);
    EXPECT_EQ(rowA["name"], "Renamed");
    EXPECT_EQ(rowA["winCount"], 9);
    EXPECT_EQ(rowB["id"], 2);
    EXPECT_EQ(rowB["name"], "guest2");
    EXPECT_EQ(rowB["winCount"], 0);
    EXPECT_FALSE(rowA.contains("password"));
    std::set<std::string> members;
    for (auto& [key, value] : rowA.items()) members.insert(key);
    // Comparing the whole set catches an added member as well as a missing or renamed one.
    EXPECT_EQ(members, (std::set<std::string>{"id", "name", "email", "hasPassword", "photoNum", "playerLevel", "playerXP",
                                              "coin", "gem", "avatarParts", "winCount", "lastLevelUnlock", "players",
                                              "androidId", "modifiedDate"}))
        << "devices read these members by name";
    EXPECT_EQ(api.Ok("/api/account/playerdata", json::object(), tb)["characters"], "");
    EXPECT_EQ(api.Ok("/api/account/playerdata", json::object(), ta)["characters"], "A");

    // Taking B's address is refused and leaves both rows as they were.
    EXPECT_EQ(api.Call("/api/account/email-password", {{"email", b["email"]}, {"password", "x"}}, ta).status, 409);
    EXPECT_EQ(api.Ok("/api/account/base", json::object(), tb)["email"], b["email"]);

    // Without a live session nothing is read or written.
    for (const std::string& bad : {std::string(), std::string(64, 'f'), ta.substr(0, 63), ta + "0", std::string("Bearer")}) {
        // The list covers no header, a 64-character token that was never handed out, A's token cut
        // and lengthened, and the bare scheme word. A lookup that compared only a prefix could
        // accept the altered copies.
        EXPECT_EQ(api.Call("/api/account/base", json::object(), bad).status, 401) << bad;
        EXPECT_EQ(api.Call("/api/account/name", {{"name", "evil"}}, bad).status, 401) << bad;
    }
    EXPECT_EQ(api.Ok("/api/account/base", json::object(), tb)["name"], "guest2");
}

TEST_P(PlayerApiTest, LoginRestoreAndLockout) {
    // The limit of 3 matches the number of wrong passwords sent below; change both together.
    ServerProcess server(std::map<std::string, std::string>{{"LOGIN_LOCKOUT_FAILURES", "3"}}, Db());
    ASSERT_TRUE(server.Ok()) << server.ReadLog();
    Api api{server};
    json g = api.Ok("/api/guest", {{"androidId", "phone-1"}, {"password", "guestpw"}});
    std::string token = g["token"];
    // Gives the guest account a known email and password, which the logins below depend on.
    api.Ok("/api/account/email-password", {{"email", "Mina@Example.com"}, {"password", "Pass-Word1"}}, token);

    EXPECT_EQ(api.Ok("/api/check-email", {{"email", "Mina@Example.com"}})["exists"], true);
    // Addresses are told apart by letter case on both engines. MariaDB's default collations ignore
    // case, so a lookup relying on one would answer true here.
    EXPECT_EQ(api.Ok("/api/check-email", {{"email", "mina@example.com"}})["exists"], false);
    EXPECT_EQ(api.Ok("/api/check-android-id", {{"androidId", "phone-1"}})["exists"], true);

    json login = api.Ok("/api/login", {{"email", "Mina@Example.com"}, {"password", "Pass-Word1"}});
    ASSERT_EQ(login["valid"], true);
    EXPECT_EQ(api.Ok("/api/account/base", json::object(), login["token"])["email"], "Mina@Example.com");

    json restored = api.Ok("/api/restore", {{"androidId", "phone-1"}});
    EXPECT_EQ(restored["email"], "Mina@Example.com");
    // The restored session must lead to the original guest's row, not to a new account for the
    // same device.
    EXPECT_EQ(api.Ok("/api/account/base", json::object(), restored["token"])["id"], g["id"]);
    EXPECT_EQ(api.Call("/api/restore", {{"androidId", "phone-unknown"}}).status, 404);

    // The password differs only in letter case. A wrong password is answered with 200 and valid
    // false, so the lockout shows only on the attempt after the third.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(api.Ok("/api/login", {{"email", "Mina@Example.com"}, {"password", "pass-word1"}})["valid"], false);
    // The correct password is sent on purpose: once locked, the account refuses even that.
    HttpResult locked = api.Call("/api/login", {{"email", "Mina@Example.com"}, {"password", "Pass-Word1"}});
    EXPECT_EQ(locked.status, 429);
    // Another email from the same address is still answered normally, so the lock does not cover
    // the whole address. An unknown email gets the same reply as a wrong password.
    EXPECT_EQ(api.Ok("/api/login", {{"email", "nobody@example.com"}, {"password", "x"}})["valid"], false);
}

TEST(PlayerApiRequestTest, MalformedRequestsGetClearErrors) {
    // A small body limit lets a short request trigger the 413 below.
    ServerProcess server(std::map<std::string, std::string>{{"SERVER_BODY_LIMIT", "4096"}});
    ASSERT_TRUE(server.Ok()) << server.ReadLog();
    Api api{server};
    // The bodies are raw text, since json could not hold the broken one. The 300-character email
    // makes a body of about 313 bytes, well under the 4096 limit, so its 400 comes from the check
    // of the field and not of the body size.
    struct Case {
        std::string path, body;
        int status;
    } cases[] = {
        {"/api/guest", "{not json", 400},
        {"/api/guest", "[1,2]", 400},
        {"/api/guest", R"({"androidId": 5, "password": "x"})", 400},
        {"/api/check-email", R"({})", 400},
        {"/api/check-email", R"({"email": ")" + std::string(300, 'a') + R"("})", 400},
        {"/api/nowhere", "{}", 404},
    };
    for (const Case& c : cases) EXPECT_EQ(server.Post(c.path, c.body, "application/json").status, c.status) << c.path << " " << c.body;
    json g = api.Ok("/api/guest", {{"androidId", "d"}, {"password", "p"}});
    json bad = Upload("x", 1, 1);
    // 5000000000 is above the 32-bit maximum of 2147483647. Cut to 32 bits it would become
    // 705032704, a believable but wrong balance.
    bad["coin"] = 5000000000LL;
    EXPECT_EQ(api.Call("/api/account/save-base", bad, g["token"]).status, 400);
    bad["coin"] = "12";
    EXPECT_EQ(api.Call("/api/account/save-base", bad, g["token"]).status, 400);
    // The path exists but only for POST, hence 405 and not the 404 of an unknown path.
    EXPECT_EQ(server.Get("/api/check-email").status, 405);

    // Announces 100000 bytes but sends about 8010, so the server has to answer without waiting for
    // the rest. If it waited, Exchange would time out and report status 0.
    HttpResult big = server.Raw("POST /api/check-email HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                                "Content-Length: 100000\r\n\r\n{\"email\":\"" + std::string(8000, 'a'));
    EXPECT_EQ(big.status, 413);
    EXPECT_EQ(server.Raw("GARBAGE\r\n\r\n").status, 400);
    // Still serving, and the log has one line per request with status and time.
    EXPECT_EQ(server.Get("/health").status, 200);
    std::string log = server.ReadLog();
    EXPECT_NE(log.find("POST /api/check-email 413"), std::string::npos) << log;
    EXPECT_NE(log.find("GET /health 200 "), std::string::npos);
    EXPECT_NE(log.find(" ms"), std::string::npos);
    // Stop returns the server's own exit status, so 0 means SIGTERM led to an orderly exit. The
    // log can still be read afterwards because only the destructor removes the directory.
    EXPECT_EQ(server.Stop(), 0);
    EXPECT_NE(server.ReadLog().find("tarvona-server stopped"), std::string::npos);
}

}  // namespace
}  // namespace tv

namespace tv {
namespace {

TEST(ServerCommandLineTest, DbInitIsRepeatableAndBadOptionsAreRefused) {
    std::string bin = std::string(TARVONA_BINARY_DIR) + "/server/tarvona-server";
    // mkdtemp writes the final name into its argument, so this has to be a writable array.
    char dir[] = "/tmp/tarvona-dbinit-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string db = std::string("sqlite:") + dir + "/p.db";
    std::string quiet = " >/dev/null 2>&1";
    EXPECT_EQ(std::system((bin + " db init --db " + db + quiet).c_str()), 0);
    // The second run meets the tables made by the first and must succeed as well.
    EXPECT_EQ(std::system((bin + " db init --db " + db + quiet).c_str()), 0);
    EXPECT_NE(std::system((bin + " --db postgres://x/y --http-port 0" + quiet).c_str()), 0);
    // 70000 is beyond the highest TCP port, 65535.
    EXPECT_NE(std::system((bin + " --http-port 70000" + quiet).c_str()), 0);
    EXPECT_NE(std::system((bin + " --no-such-option" + quiet).c_str()), 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tv

namespace tv {
namespace {

TEST_P(PlayerApiConcurrencyTest, GuestsCreatedAtOnceGetTheirOwnIds) {
    // Every device here shares the loopback address: no limit per address.
    test::ServerProcess server(std::map<std::string, std::string>{{"ACCOUNT_CREATIONS_PER_ADDRESS", "0"}}, Db());
    ASSERT_TRUE(server.Ok()) << server.ReadLog();
    constexpr int kThreads = 8, kEach = 10;
    // Each thread appends only to its own inner vector and the outer one is never resized, so no
    // lock is needed.
    std::vector<std::vector<int>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                // All ten requests of a thread use the same androidId, so a known device must
                // still get a new account every time.
                auto r = server.Post("/api/guest", nlohmann::json{{"androidId", "d" + std::to_string(t)}, {"password", "p"}}.dump(),
                                     "application/json");
                // A failed request adds nothing and shows up below as a list shorter than kEach.
                if (r.status == 200) ids[t].push_back(nlohmann::json::parse(r.body)["id"]);
            }
        });
    for (auto& t : threads) t.join();
    std::set<int> all;
    for (auto& list : ids) {
        EXPECT_EQ(list.size(), size_t(kEach));
        all.insert(list.begin(), list.end());
    }
    EXPECT_EQ(all.size(), size_t(kThreads * kEach));
    // With 80 distinct ids counted from 1, a highest id of 80 means that no number was skipped.
    EXPECT_EQ(*all.rbegin(), kThreads * kEach);
}

}  // namespace
}  // namespace tv

namespace tv {
namespace {

using nlohmann::json;

// Numbers the JSON parser keeps as unsigned or as fractions, and dates of the right shape
// that name no real moment: the first are refused, the second replaced by the server's time.
TEST_P(PlayerApiValuesTest, OutOfRangeNumbersAreRefusedAndImpossibleDatesReplaced) {
    test::ServerProcess server({}, Db());
    ASSERT_TRUE(server.Ok()) << server.ReadLog();
    Api api{server};
    json g = api.Ok("/api/guest", {{"androidId", "d"}, {"password", "p"}});
    std::string token = g["token"];

    // Several values would look harmless after a careless conversion: as signed 64-bit numbers the
    // first two wrap to -1 and -5. 2147483648 and -2147483649 lie just one step outside the int
    // range, and 1e3 is a whole number that the parser keeps as a fraction.
    const char* refused[] = {"18446744073709551615", "18446744073709551611", "9223372036854775808", "2147483648",
                             "-2147483649", "1.5", "1e3", "true", "null", "\"7\"", "[1]"};
    for (const char* coin : refused) {
        json up = Upload("x", 1, 1);
        std::string body = up.dump();
        // The number is swapped in the text so that it reaches the server exactly as written; a
        // json value would print 1e3 differently. The count 10 is the length of "coin":100, which
        // dump writes without a space.
        body.replace(body.find("\"coin\":100"), 10, std::string("\"coin\":") + coin);
        EXPECT_EQ(server.Post("/api/account/save-base", body, "application/json", "Authorization: Bearer " + token + "\r\n").status,
                  400)
            << coin;
    }
    EXPECT_EQ(api.Ok("/api/account/base", json::object(), token)["coin"], 0) << "nothing refused was stored";
    // The two ends of the int range must be stored unchanged, which fixes the border with the
    // refused values above. Negative amounts are accepted.
    for (int coin : {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), -1}) {
        json up = Upload("x", 1, 1);
        up["coin"] = coin;
        EXPECT_EQ(api.Ok("/api/account/save-base", up, token)["saved"], true);
        EXPECT_EQ(api.Ok("/api/account/base", json::object(), token)["coin"], coin);
    }

    // Each date has the right shape but one or more impossible parts, such as February 29 in 2023,
    // which is not a leap year, or hour 24.
    for (const char* date : {"2024-02-30 10:00:00", "2023-02-29 10:00:00", "2024-13-01 10:00:00", "2024-00-10 10:00:00",
                             "2024-01-00 10:00:00", "2024-01-01 24:00:00", "2024-01-01 10:60:00", "2024-01-01 10:00:60",
                             "0000-00-00 00:00:00", "9999-99-99 99:99:99"}) {
        json up = Upload("x", 1, 1);
        up["modifiedDate"] = date;
        EXPECT_EQ(api.Ok("/api/account/save-base", up, token)["saved"], true) << date;
        std::string stored = api.Ok("/api/account/base", json::object(), token)["modifiedDate"];
        EXPECT_NE(stored, date);
        // 19 is the length of a date and time written like 2024-02-29 23:59:59.
        EXPECT_EQ(stored.size(), 19u) << stored;
        // Guest creation takes the same member and must not fail on it either. With the first
        // guest this makes eleven accounts from one address under the server's default limit.
        json guest = api.Ok("/api/guest", {{"androidId", "e"}, {"password", "p"}, {"modifiedDate", date}});
        EXPECT_TRUE(guest.contains("token")) << date;
    }
    json up = Upload("x", 1, 1);
    up["modifiedDate"] = "2024-02-29 23:59:59";  // a leap day is a real moment
    api.Ok("/api/account/save-base", up, token);
    // A valid date comes back character for character, so no time zone shift is applied on either
    // engine.
    EXPECT_EQ(api.Ok("/api/account/base", json::object(), token)["modifiedDate"], "2024-02-29 23:59:59");
}

}  // namespace
}  // namespace tv

namespace tv {
namespace {

using nlohmann::json;

TEST_P(PlayerApiSessionsTest, APasswordChangeEndsTheOtherSessionsAndLogoutEndsOwn) {
    test::ServerProcess server({}, Db());
    ASSERT_TRUE(server.Ok()) << server.ReadLog();
    Api api{server};
    json g = api.Ok("/api/guest", {{"androidId", "phone"}, {"password", "old-pw"}});
    std::string here = g["token"];
    // Two sessions now exist on one account, and the next line opens one on another account as a
    // control.
    std::string elsewhere = api.Ok("/api/login", {{"email", g["email"]}, {"password", "old-pw"}})["token"];
    std::string stranger = api.Ok("/api/guest", {{"androidId", "other"}, {"password", "x"}})["token"];
    // Shows that the session works before the change, so the 401 below can only come from the
    // change.
    EXPECT_EQ(api.Call("/api/account/base", json::object(), elsewhere).status, 200);

    api.Ok("/api/account/email-password", {{"email", "owner@mail.example"}, {"password", "new-pw"}}, here);
    EXPECT_EQ(api.Call("/api/account/base", json::object(), elsewhere).status, 401) << "the old session still reads the account";
    EXPECT_EQ(api.Ok("/api/account/base", json::object(), here)["email"], "owner@mail.example");
    // Only sessions of the account whose password changed are ended.
    EXPECT_EQ(api.Call("/api/account/base", json::object(), stranger).status, 200);

    EXPECT_EQ(api.Ok("/api/logout", json::object(), here)["ended"], true);
    EXPECT_EQ(api.Call("/api/account/base", json::object(), here).status, 401);
    // A second logout is refused as unauthenticated, rather than answered with ended false,
    // because the session is checked first.
    EXPECT_EQ(api.Call("/api/logout", json::object(), here).status, 401);
    EXPECT_EQ(api.Call("/api/account/base", json::object(), stranger).status, 200);
}

TV_ON_EACH_ENGINE(PlayerApiTest);
TV_ON_EACH_ENGINE(PlayerApiConcurrencyTest);
TV_ON_EACH_ENGINE(PlayerApiValuesTest);
TV_ON_EACH_ENGINE(PlayerApiSessionsTest);

}  // namespace
}  // namespace tv
