// The player store against both engines: the same cases on an embedded SQLite file and on a
// real MariaDB server.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <set>
#include <thread>

#include "MariaDbServer.h"
#include "core/DateTime.h"
#include "core/sql/Connection.h"
#include "core/store/PlayerStore.h"
#include "schema/Migrations.h"

namespace tv {
namespace {

using backend::LoginResult;
using backend::PlayerStore;

// Cheap hashes: the tests check behaviour, not cost.
constexpr backend::PasswordHashCost kTestCost{1, 8192};

// Runs each case once per engine on a database of its own, migrated but without players. That is
// why cases can count on ids starting at 1 and on exact row counts.
class PlayerStoreTest : public ::testing::TestWithParam<sql::Engine> {
protected:
    void SetUp() override {
        std::string why;
        m_Url = test::NewTestDatabase(GetParam(), &why);
        // A fatal failure in SetUp keeps the test body from running, so a MariaDB server that
        // can't start is reported with its reason instead of a null pointer crash.
        ASSERT_FALSE(m_Url.empty()) << why;
        m_Conn = sql::Connection::Create(m_Url);
        m_Conn->Open();
        server::Migrate(*m_Conn);
        // The null throttle turns lockouts off, so repeated wrong passwords keep answering
        // Invalid. Cases about lockouts build their own store.
        m_Store = std::make_unique<PlayerStore>(*m_Conn, nullptr, kTestCost);
    }

    // Threads that create players at the same moment each need a connection of their own; m_Conn
    // stays with the main thread.
    std::unique_ptr<sql::Connection> OtherConnection() {
        auto c = sql::Connection::Create(m_Url);
        c->Open();
        return c;
    }

    std::string m_Url;
    std::unique_ptr<sql::Connection> m_Conn;
    // Declared after m_Conn so that it is destroyed first, since it works on that connection.
    std::unique_ptr<PlayerStore> m_Store;
};

TEST_P(PlayerStoreTest, EmptyTableAnswers) {
    // No players gives the number 0, while the look-ups of a single player answer with an empty
    // optional.
    EXPECT_EQ(m_Store->GetLastUSerID(), 0);
    EXPECT_FALSE(m_Store->GetEmailByAndroidID("no-such-device").has_value());
    EXPECT_FALSE(m_Store->CheckAndroidID("no-such-device"));
    EXPECT_FALSE(m_Store->CheckRepeatedEmail("a@b.cd"));
    EXPECT_FALSE(m_Store->GetDataFromDatabase("a@b.cd").has_value());
    EXPECT_FALSE(m_Store->GetThisPlayerRank("a@b.cd").has_value());
}

TEST_P(PlayerStoreTest, EmailAndPasswordComparisonsAreExact) {
    int id = m_Store->InsertData("Sara", "Sara.K@Mail.com", "Secret-Pw", "dev-1", LocalDateTime());
    m_Store->InsertDataToPlayerData(id);
    // `repeated` depends on the address alone and `login` on both fields. The rows vary one thing
    // at a time: letter case or a trailing space in the password, an empty password, letter case
    // in the address, an unknown address.
    struct Case {
        const char* email;
        const char* password;
        bool repeated;
        LoginResult login;
    } cases[] = {
        {"Sara.K@Mail.com", "Secret-Pw", true, LoginResult::Valid},
        {"Sara.K@Mail.com", "secret-pw", true, LoginResult::Invalid},
        {"Sara.K@Mail.com", "Secret-Pw ", true, LoginResult::Invalid},
        {"Sara.K@Mail.com", "", true, LoginResult::Invalid},
        {"sara.k@mail.com", "Secret-Pw", false, LoginResult::Invalid},
        {"nobody@mail.com", "Secret-Pw", false, LoginResult::Invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.email) + " / " + c.password);
        EXPECT_EQ(m_Store->CheckRepeatedEmail(c.email), c.repeated);
        EXPECT_EQ(m_Store->CheckCredentials(c.email, c.password), c.login);
    }
}

TEST_P(PlayerStoreTest, NoRowHoldsAPasswordInTheClear) {
    // These four calls are four different ways a password gets written: registration, guest
    // creation, and a change found by address or by id. Id 1 is the first player, because the
    // table started empty.
    m_Store->InsertData("A", "a@mail.com", "first-password", "dev-a", LocalDateTime());
    auto guest = m_Store->CreateGuest("dev-b", "guest-password", "guest.example", LocalDateTime());
    m_Store->UpdateEmailPassword("b@mail.com", "second-password", guest.email);
    m_Store->UpdateEmailPasswordById(1, "a2@mail.com", "third-password");

    auto rows = m_Conn->Query("SELECT m_Email, m_Password FROM base");
    std::set<std::string> clear = {"first-password", "guest-password", "second-password", "third-password"};
    int seen = 0;
    while (rows.Next()) {
        std::string stored = rows.GetText("m_Password");
        EXPECT_EQ(clear.count(stored), 0u);
        // Equality alone would miss a clear password stored with something around it, so the text
        // is searched as well.
        for (auto& p : clear) EXPECT_EQ(stored.find(p), std::string::npos);
        EXPECT_EQ(stored.rfind("$argon2id$", 0), 0u) << stored;
        ++seen;
    }
    // Four passwords but two rows: each row had its first password replaced, which is also why
    // "first-password" must fail below.
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(m_Store->CheckCredentials("b@mail.com", "second-password"), LoginResult::Valid);
    EXPECT_EQ(m_Store->CheckCredentials("a2@mail.com", "third-password"), LoginResult::Valid);
    EXPECT_EQ(m_Store->CheckCredentials("a2@mail.com", "first-password"), LoginResult::Invalid);
}

TEST_P(PlayerStoreTest, ClearPasswordsOfOlderRowsAreHashed) {
    // Written with plain SQL, because the store's own methods would hash the password first.
    m_Conn->Execute("INSERT INTO base (m_Name, m_Email, m_Password) VALUES ('old', 'old@mail.com', 'Old-Pass')");
    m_Store->InsertData("new", "new@mail.com", "New-Pass", "d", LocalDateTime());
    // The return value counts the rows converted. The second call gives 0, so rows that are
    // already hashed are recognised; hashing them again would make the logins below fail.
    EXPECT_EQ(m_Store->HashClearPasswords(), 1);
    EXPECT_EQ(m_Store->HashClearPasswords(), 0);
    auto stored = m_Conn->Query("SELECT m_Password FROM base WHERE m_Email = 'old@mail.com'");
    ASSERT_TRUE(stored.Next());
    EXPECT_EQ(stored.GetText("m_Password").rfind("$argon2id$", 0), 0u);
    EXPECT_EQ(m_Store->CheckCredentials("old@mail.com", "Old-Pass"), LoginResult::Valid);
    EXPECT_EQ(m_Store->CheckCredentials("new@mail.com", "New-Pass"), LoginResult::Valid);
}

TEST_P(PlayerStoreTest, HostileTextIsStoredAsText) {
    // The quotes and comment marks would change a statement built by joining text. The
    // "@androidid" and "@newname" parts look like named parameters and must survive as plain text
    // too, not be replaced by another value.
    const std::string name = "'; DROP TABLE base; --";
    const std::string email = "x'@mail.com\" OR 1=1 --";
    int id = m_Store->InsertData(name, email, "pw", "@androidid", LocalDateTime());
    m_Store->InsertDataToPlayerData(id);
    EXPECT_TRUE(m_Store->UpdateName(email, name + " @newname"));
    auto row = m_Store->GetDataFromDatabase(email);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->name, name + " @newname");
    EXPECT_EQ(row->androidId, "@androidid");
    EXPECT_EQ(m_Store->GetEmailByAndroidID("@androidid"), email);
    EXPECT_EQ(m_Store->GetLastUSerID(), id);  // the table is still there
}

TEST_P(PlayerStoreTest, GuestIdsComeFromTheDatabase) {
    auto first = m_Store->CreateGuest("dev-1", "pw1", "guest.example", LocalDateTime());
    EXPECT_EQ(first.id, 1);
    EXPECT_EQ(first.name, "guest1");
    EXPECT_EQ(first.email, "guest1@guest.example");

    // Devices creating guests at the same moment each get their own row and id.
    constexpr int kThreads = 4, kEach = 5;
    // Sized before the threads start, and each thread appends just to its own inner list, so no
    // lock is needed. The lists are read after all threads have joined.
    std::vector<std::vector<backend::GuestAccount>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            auto c = OtherConnection();
            PlayerStore store(*c, nullptr, kTestCost);
            for (int i = 0; i < kEach; ++i)
                made[t].push_back(store.CreateGuest("dev-t" + std::to_string(t), "pw", "guest.example", LocalDateTime()));
        });
    for (auto& t : threads) t.join();
    std::set<int> ids = {first.id};
    for (auto& list : made)
        for (auto& g : list) {
            // The set already holds the first guest's id, so a clash with that one is caught as
            // well as clashes between threads.
            EXPECT_TRUE(ids.insert(g.id).second) << "id " << g.id << " twice";
            EXPECT_EQ(g.name, "guest" + std::to_string(g.id));
            auto row = m_Store->GetDataFromDatabase(g.email);
            ASSERT_TRUE(row.has_value());
            EXPECT_EQ(row->id, g.id);
            // Creating a guest also makes its row in the second table, under the same id.
            EXPECT_TRUE(m_Store->GetDataFromPlayerData(g.id).has_value());
        }
    // 1 + 4 × 5 = 21, so concurrent creation neither loses a guest nor skips a number.
    EXPECT_EQ(m_Store->GetLastUSerID(), 1 + kThreads * kEach);
}

TEST_P(PlayerStoreTest, NewRowsReadAsNumbersAndUploadsReadBack) {
    // A fixed date instead of the current time lets the stored text be compared exactly.
    auto guest = m_Store->CreateGuest("dev-9", "pw", "guest.example", "2026-01-02 03:04:05");
    auto fresh = m_Store->GetDataFromDatabase(guest.email);
    ASSERT_TRUE(fresh.has_value());
    // Columns that guest creation was given no value for must read as 0 and not fail as nulls.
    EXPECT_EQ(fresh->coin, 0);
    EXPECT_EQ(fresh->playerLevel, 0);
    EXPECT_EQ(fresh->winCount, 0);
    EXPECT_EQ(fresh->modifiedDate, "2026-01-02 03:04:05");
    auto emptyData = m_Store->GetDataFromPlayerData(guest.id);
    ASSERT_TRUE(emptyData.has_value());
    EXPECT_EQ(emptyData->skins, "");

    // The fields are given by position and nearly all have different values, so two swapped
    // columns would show in the comparisons below. The name isn't ASCII, which checks the text
    // encoding on both engines, and -1 checks that the picture number keeps its sign.
    backend::BaseUpload up{"نام بازیکن", -1, 7, 1234, 560, 12, R"({"m_PlayerAvatarParts":[1,2,3,4,5,6,7,8,9,10]})",
                           "2026-02-03 04:05:06", 33, 9};
    EXPECT_TRUE(m_Store->SaveDataToDatabaseBASE(guest.email, up));
    // An address without a row gives false, so the caller can tell that nothing was stored.
    EXPECT_FALSE(m_Store->SaveDataToDatabaseBASE("nobody@x.yz", up));
    backend::PlayerDataRow data{R"({"m_Unlocks":[true,false]})", R"({"m_Unlocks":[]})", "{}", "{}",
                                R"({"m_Levels":[1,2]})", R"({"CharacterSkinsNum":[4,1,7]})", "{}"};
    EXPECT_TRUE(m_Store->SaveDataToDatabasePLAYERDATA(guest.id, data));
    // This writes the unlock text of the account row, read back below as row->players; the upload
    // just before went to the other table.
    EXPECT_TRUE(m_Store->SavePlayersUnlock(guest.email, R"({"m_Unlocks":[true]})"));

    auto row = m_Store->GetDataFromDatabase(guest.email);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->name, up.name);
    EXPECT_EQ(row->photoNum, -1);
    EXPECT_EQ(row->playerLevel, 7);
    EXPECT_EQ(row->playerXP, 1234);
    EXPECT_EQ(row->coin, 560);
    EXPECT_EQ(row->gem, 12);
    EXPECT_EQ(row->avatarParts, up.avatarParts);
    EXPECT_EQ(row->winCount, 33);
    EXPECT_EQ(row->lastLevelUnlock, 9);
    EXPECT_EQ(row->players, R"({"m_Unlocks":[true]})");
    EXPECT_EQ(row->modifiedDate, "2026-02-03 04:05:06");
    auto back = m_Store->GetDataFromPlayerData(guest.id);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->characters, data.characters);
    EXPECT_EQ(back->skinNum, data.skinNum);
    EXPECT_EQ(back->characterUpgrades, data.characterUpgrades);
}

TEST_P(PlayerStoreTest, TakenEmailIsRefusedAndRankCountsLevelsAtLeastEqual) {
    auto a = m_Store->CreateGuest("d1", "pw", "g.example", LocalDateTime());
    auto b = m_Store->CreateGuest("d2", "pw", "g.example", LocalDateTime());
    auto c = m_Store->CreateGuest("d3", "pw", "g.example", LocalDateTime());
    // The last argument names the row to change and the first is its new address. The database's
    // unique key refuses the clash, and the exception leaves both rows as they were.
    EXPECT_THROW(m_Store->UpdateEmailPassword(a.email, "pw", b.email), sql::DuplicateKey);
    EXPECT_TRUE(m_Store->CheckRepeatedEmail(b.email));  // unchanged

    m_Conn->Execute("UPDATE base SET m_PlayerLevel = @l WHERE m_ID = @id", {{"l", 5}, {"id", a.id}});
    m_Conn->Execute("UPDATE base SET m_PlayerLevel = @l WHERE m_ID = @id", {{"l", 3}, {"id", b.id}});
    m_Conn->Execute("UPDATE base SET m_PlayerLevel = @l WHERE m_ID = @id", {{"l", 3}, {"id", c.id}});
    // The rank is the number of players at the same level or above. With levels 5, 3 and 3 the
    // first player gets 1, and both others get 3, so tied players share the lower place and nobody
    // is second.
    EXPECT_EQ(m_Store->GetThisPlayerRank(a.email), 1);
    EXPECT_EQ(m_Store->GetThisPlayerRank(b.email), 3);
}

TEST_P(PlayerStoreTest, RepeatedFailedLoginsLockTheAddressOut) {
    backend::LoginThrottle throttle(3, std::chrono::seconds(300));
    PlayerStore store(*m_Conn, &throttle, kTestCost);
    store.InsertData("A", "a@mail.com", "right", "d", LocalDateTime());
    store.InsertData("B", "b@mail.com", "right", "d", LocalDateTime());
    // The third wrong password still answers Invalid; the lockout shows from the next attempt on,
    // even with the right password.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(store.CheckCredentials("a@mail.com", "wrong"), LoginResult::Invalid);
    EXPECT_EQ(store.CheckCredentials("a@mail.com", "right"), LoginResult::LockedOut);
    EXPECT_EQ(store.CheckCredentials("b@mail.com", "right"), LoginResult::Valid);  // other addresses unaffected
}

// On MariaDB the e-mail column's collation pads: "lock@x.io " finds the row of "lock@x.io".
// Only the exact address may log in, or a locked address would be one space away.
TEST_P(PlayerStoreTest, OnlyTheExactAddressLogsInEvenWhenItIsLockedOut) {
    backend::LoginThrottle throttle(5, std::chrono::seconds(300));
    PlayerStore store(*m_Conn, &throttle, kTestCost);
    store.InsertData("L", "lock@x.io", "right", "d", UtcDateTime());
    EXPECT_EQ(store.CheckCredentials("lock@x.io ", "right"), LoginResult::Invalid);
    EXPECT_FALSE(store.CheckRepeatedEmail("lock@x.io "));
    EXPECT_TRUE(store.CheckRepeatedEmail("lock@x.io"));
    throttle.RecordSuccess("lock@x.io ");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(store.CheckCredentials("lock@x.io", "wrong"), LoginResult::Invalid);
    EXPECT_EQ(store.CheckCredentials("lock@x.io", "right"), LoginResult::LockedOut);
    // NE and not EQ, because either Invalid or LockedOut is acceptable here; what matters is that
    // a variant of a locked address doesn't get in.
    EXPECT_NE(store.CheckCredentials("lock@x.io ", "right"), LoginResult::Valid);
    EXPECT_NE(store.CheckCredentials("lock@x.io\t", "right"), LoginResult::Valid);
}

// An unknown address must not answer faster than a wrong password (a way to tell which
// addresses have accounts). The cost is raised so the hash dominates the look-up.
TEST_P(PlayerStoreTest, AnUnknownAddressTakesAsLongAsAWrongPassword) {
    // 16u << 20 is 16,777,216, against 8192 in kTestCost. The null throttle is needed too:
    // fourteen wrong passwords and more would otherwise end in LockedOut without measuring a hash.
    PlayerStore store(*m_Conn, nullptr, backend::PasswordHashCost{2, 16u << 20});
    store.InsertData("T", "known@x.io", "right", "d", UtcDateTime());
    // Takes the middle of seven sorted timings, index 3, so one run delayed by a busy machine
    // doesn't decide the result.
    auto medianMs = [&](const char* email) {
        std::vector<double> ms;
        for (int i = 0; i < 7; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            EXPECT_EQ(store.CheckCredentials(email, "wrong"), LoginResult::Invalid);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        std::sort(ms.begin(), ms.end());
        return ms[ms.size() / 2];
    };
    medianMs("nobody@x.io");  // the stand-in hash is made on first use
    double wrong = medianMs("known@x.io"), unknown = medianMs("nobody@x.io");
    // Only a lower bound: if a wrong password takes 50 ms, an unknown address must take more than
    // 30 ms. A slower answer passes, and the 0.6 leaves room for timing noise.
    EXPECT_GT(unknown, wrong * 0.6) << "wrong password " << wrong << " ms, unknown address " << unknown << " ms";
}

TEST_P(PlayerStoreTest, MigrationsRunOnce) {
    int version = server::SchemaVersion(*m_Conn);
    EXPECT_EQ(version, server::LatestSchemaVersion(GetParam()));
    // Migrate returns how many migrations it ran, so 0 means the schema was already complete.
    EXPECT_EQ(server::Migrate(*m_Conn), 0);
    EXPECT_EQ(server::SchemaVersion(*m_Conn), version);
    // The operation opens a closed connection itself, the rank look-up included.
    m_Conn->Close();
    EXPECT_FALSE(m_Store->GetThisPlayerRank("x@y.zz").has_value());
    EXPECT_TRUE(m_Conn->IsOpen());
}

TEST_P(PlayerStoreTest, AMigrationNumberedBelowTheHighestStillRuns) {
    // As after merging a branch whose migration number is lower than one applied already.
    m_Conn->Execute("DELETE FROM schema_version WHERE version = 2");
    m_Conn->ExecuteScript("DROP TABLE dailycup;");
    EXPECT_FALSE(server::IsCurrent(*m_Conn));
    EXPECT_EQ(server::Migrate(*m_Conn), 1);
    EXPECT_TRUE(server::IsCurrent(*m_Conn));
    // The query would throw if the table hadn't been made again; a count of 0 shows it exists and
    // is empty.
    EXPECT_EQ(m_Conn->Query("SELECT m_Day FROM dailycup").Count(), 0u);
}

TEST(MigrationListTest, BothEnginesHaveTheSameUniqueNumbers) {
    std::vector<int> numbers[2];
    int i = 0;
    for (auto engine : {sql::Engine::Sqlite, sql::Engine::MariaDb}) {
        for (auto& m : server::MigrationsFor(engine)) numbers[i].push_back(m.version);
        // A set drops repeated values, so equal sizes mean that no number occurs twice.
        EXPECT_EQ(std::set<int>(numbers[i].begin(), numbers[i].end()).size(), numbers[i].size()) << "a number used twice";
        ++i;
    }
    // The vectors are compared in order, so the two lists must also be sorted alike.
    EXPECT_EQ(numbers[0], numbers[1]);
}

// The engine's name becomes the suffix of each test name, which helps when running the cases of
// one engine alone.
INSTANTIATE_TEST_SUITE_P(Engines, PlayerStoreTest, ::testing::Values(sql::Engine::Sqlite, sql::Engine::MariaDb),
                         [](const auto& info) { return test::EngineName(info.param); });

TEST(LoginThrottleTest, WindowEndsTheLockout) {
    using namespace std::chrono;
    // Times are passed in, so a minute can go by without sleeping. With a limit of 2 and a 60 s
    // window, failures at 0 and 10 s lock the address until 70 s, counted from the last failure:
    // locked at 69 s and free at 71 s.
    backend::LoginThrottle throttle(2, seconds(60));
    auto t0 = backend::LoginThrottle::Clock::now();
    throttle.RecordFailure("a", t0);
    EXPECT_FALSE(throttle.IsLockedOut("a", t0));
    throttle.RecordFailure("a", t0 + seconds(10));
    EXPECT_TRUE(throttle.IsLockedOut("a", t0 + seconds(11)));
    EXPECT_TRUE(throttle.IsLockedOut("a", t0 + seconds(69)));
    EXPECT_FALSE(throttle.IsLockedOut("a", t0 + seconds(71)));
    // Failures far apart never add up to a lockout.
    throttle.RecordFailure("b", t0);
    // The first failure is 120 s old by now, twice the window, so this one starts a new count at
    // 1.
    throttle.RecordFailure("b", t0 + seconds(120));
    EXPECT_FALSE(throttle.IsLockedOut("b", t0 + seconds(121)));
}

// Limits per key: a rate (window from the first attempt), a lockout (window from the last)
// and a cap on what is held at once (no window).
TEST(AttemptLimiterTest, RatesLockoutsAndCaps) {
    using backend::AttemptLimiter;
    using std::chrono::seconds;
    auto t0 = AttemptLimiter::Clock::now();
    AttemptLimiter rate(3, seconds(60));
    // Attempts at 0, 10 and 20 s use up the three allowed. The window began with the first, so the
    // one at 30 s is refused and told to wait the 30 s that remain. At exactly 60 s the window is
    // over.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(rate.Acquire("1.2.3.4", t0 + seconds(i * 10)).allowed);
    auto refused = rate.Acquire("1.2.3.4", t0 + seconds(30));
    EXPECT_FALSE(refused.allowed);
    EXPECT_EQ(refused.retryAfter, seconds(30));
    EXPECT_TRUE(rate.Acquire("5.6.7.8", t0 + seconds(30)).allowed) << "keys are apart";
    EXPECT_TRUE(rate.Acquire("1.2.3.4", t0 + seconds(60)).allowed) << "a new window";

    AttemptLimiter lockout(2, seconds(60), AttemptLimiter::Window::FromLast);
    lockout.Acquire("a", t0);
    lockout.Acquire("a", t0 + seconds(50));
    // The last counted attempt was at 50 s, so the lockout ends at 110 s. The refused attempt at
    // 100 s doesn't prolong it; otherwise the one at 110 s would be refused too.
    EXPECT_FALSE(lockout.Acquire("a", t0 + seconds(100)).allowed) << "60 s after the last attempt, not the first";
    EXPECT_TRUE(lockout.Acquire("a", t0 + seconds(110)).allowed);
    lockout.Forget("a");
    EXPECT_FALSE(lockout.Exhausted("a", t0 + seconds(111)));

    // A window of zero seconds means that counts don't expire, so places come back through
    // Release.
    AttemptLimiter cap(2, seconds(0));
    EXPECT_TRUE(cap.Acquire("h", t0).allowed);
    EXPECT_TRUE(cap.Acquire("h", t0).allowed);
    EXPECT_FALSE(cap.Acquire("h", t0 + std::chrono::hours(24 * 365)).allowed) << "a cap never expires";
    // Two places are held and the refused third took none. One release makes room for one more,
    // and two further releases bring the count to 0, at which point the key itself is dropped and
    // Size() is 0.
    cap.Release("h");
    EXPECT_TRUE(cap.Acquire("h", t0).allowed);
    cap.Release("h");
    cap.Release("h");
    EXPECT_EQ(cap.Size(), 0u);

    // A limit of 0 means no limit, not that everything is refused.
    AttemptLimiter none(0, seconds(60));
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(none.Acquire("x", t0).allowed);
}

// Guesses at 100,000 different addresses must neither slow down the next failed login (it
// used to sweep the whole map each time) nor be kept after their window.
TEST(LoginThrottleTest, ManyAddressesKeepAFailureCheapAndAreForgottenInTime) {
    using std::chrono::seconds;
    backend::LoginThrottle throttle(5, seconds(300));
    auto t0 = backend::LoginThrottle::Clock::now();
    // Records failures for `count` different addresses, all at the pretended time `at`, and
    // returns the real average cost of one in microseconds.
    auto timeFailures = [&](int from, int count, auto at) {
        auto start = std::chrono::steady_clock::now();
        for (int i = from; i < from + count; ++i) throttle.RecordFailure("user" + std::to_string(i) + "@x.io", at);
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / count;
    };
    double early = timeFailures(0, 1000, t0);
    timeFailures(1000, 99000, t0 + seconds(1));
    double late = timeFailures(100000, 1000, t0 + seconds(2));
    // The allowed cost is 20 times the early one but at least 50 microseconds. If a failure took 1
    // at first, 20 would be within timing noise, so 50 applies; if it took 4, the limit is 80.
    EXPECT_LT(late, std::max(early * 20, 50.0)) << "microseconds per failure: " << early << " at first, " << late << " later";
    // 1000 + 99,000 + 1000 addresses, all still within the 300 s window.
    EXPECT_EQ(throttle.Size(), 101000u);
    // At 301 s the entries from 0 and 1 s are at least 300 s old and are dropped, the full 300 s
    // counting as expired. The 1000 from 2 s are 299 s old and stay, and this new address makes
    // 1001.
    throttle.RecordFailure("last@x.io", t0 + seconds(301));
    EXPECT_EQ(throttle.Size(), 1000u + 1u) << "the entries of the first two seconds are gone";
}

}  // namespace
}  // namespace tv
