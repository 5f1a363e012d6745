// One client against the real tarvona-server: crowds of password hashes, guesses sent at
// once and repeated requests from one address must not get past the limits.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ServerProcess.h"

namespace tv {
namespace {

using nlohmann::json;
using test::HttpResult;
using test::ServerProcess;
using Env = std::map<std::string, std::string>;

HttpResult Call(const ServerProcess& server, const std::string& path, const json& body, const std::string& token = {}) {
    std::string auth = token.empty() ? "" : "Authorization: Bearer " + token + "\r\n";
    return server.Post(path, body.dump(), "application/json", auth);
}

// A line of /proc/PID/status ("VmRSS", "VmHWM") in KiB.
long StatusKib(int pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    return -1;
}

// Each request from its own thread, all at once; the answers in the order of `bodies`.
std::vector<HttpResult> AllAtOnce(const ServerProcess& server, const std::string& path, const std::vector<json>& bodies) {
    std::vector<HttpResult> results(bodies.size());
    std::vector<std::thread> threads;
    std::atomic<bool> go{false};
    for (size_t i = 0; i < bodies.size(); ++i)
        threads.emplace_back([&, i] {
            while (!go) std::this_thread::yield();
            results[i] = Call(server, path, bodies[i]);
        });
    go = true;
    for (auto& t : threads) t.join();
    return results;
}

// 200 guest accounts asked for at once, each hash of the real cost (64 MiB): the hashing
// pool takes what its queue holds and turns the rest away, and a client that only asks
// for the game's version is answered as fast as ever. The server's memory stays within
// the pool's threads times the memory of a hash.
TEST(HashingLoadTest, AFreshClientIsServedWhileGuestsAreCreatedAndMemoryStaysBounded) {
    constexpr int kHashThreads = 2, kHashMib = 64, kCrowd = 200;
    ServerProcess server(Env{{"PASSWORD_HASH_OPS", "2"},
                             {"PASSWORD_HASH_MEM_KIB", std::to_string(kHashMib * 1024)},
                             {"SERVER_HASH_THREADS", std::to_string(kHashThreads)},
                             {"ACCOUNT_CREATIONS_PER_ADDRESS", "0"},
                             {"SERVER_REQUEST_LOG", "0"}});
    ASSERT_TRUE(server.Ok()) << server.ReadLog();
    long baseKib = StatusKib(server.Pid(), "VmRSS");

    std::vector<json> guests;
    for (int i = 0; i < kCrowd; ++i) guests.push_back({{"androidId", "crowd-" + std::to_string(i)}, {"password", "pw"}});
    std::vector<HttpResult> answers;
    std::atomic<bool> crowdDone{false};
    std::thread crowd([&] {
        answers = AllAtOnce(server, "/api/guest", guests);
        crowdDone = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::vector<double> ms;
    while (!crowdDone) {
        auto t0 = std::chrono::steady_clock::now();
        HttpResult r = server.Post("/Quorrel/CheckVersion_Quorrel.php", "", "application/x-www-form-urlencoded");
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        EXPECT_EQ(r.status, 200);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    crowd.join();
    long peakKib = StatusKib(server.Pid(), "VmHWM");

    int created = 0, busy = 0;
    for (auto& a : answers) {
        created += a.status == 200;
        if (a.status == 503) {
            ++busy;
            EXPECT_NE(a.head.find("Retry-After: "), std::string::npos) << a.head;
        }
    }
    EXPECT_EQ(created + busy, kCrowd);
    EXPECT_GE(created, kHashThreads);
    ASSERT_GE(ms.size(), 50u) << "the crowd was served too fast to measure anything";
    std::sort(ms.begin(), ms.end());
    double p99 = ms[ms.size() * 99 / 100];
    EXPECT_LT(p99, 100.0) << ms.size() << " version checks, median " << ms[ms.size() / 2] << " ms";
    long boundKib = baseKib + kHashThreads * kHashMib * 1024 + 48 * 1024;
    EXPECT_LT(peakKib, boundKib) << "resident at rest " << baseKib << " KiB, at peak " << peakKib << " KiB";
    std::printf("version check p99 %.2f ms (median %.2f, %zu samples); %d guests created, %d turned away; "
                "resident %ld KiB at rest, %ld KiB at peak\n",
                p99, ms[ms.size() / 2], ms.size(), created, busy, baseKib, peakKib);
}

// Wrong guesses sent all at once, on more hashing threads than the lockout allows: each is
// counted before its hash is checked, so only the first five are checked, and the right
// password sent among the next burst gets no session.
TEST(LoginLockoutTest, GuessesSentAtOnceAreAllCounted) {
    ServerProcess server(Env{{"SERVER_HASH_THREADS", "8"},
                             {"SERVER_HASH_QUEUE", "256"},
                             {"PASSWORD_HASH_MEM_KIB", "4096"},
                             {"LOGINS_PER_ADDRESS", "0"},
                             {"LOGIN_LOCKOUT_FAILURES", "5"}});
    ASSERT_TRUE(server.Ok()) << server.ReadLog();
    json guest = json::parse(Call(server, "/api/guest", {{"androidId", "d"}, {"password", "g"}}).body);
    ASSERT_EQ(Call(server, "/api/account/email-password", {{"email", "lock@x.io"}, {"password", "right"}}, guest["token"]).status, 200);

    auto burst = [&](int rightAt) {
        std::vector<json> bodies;
        for (int i = 0; i < 100; ++i) bodies.push_back({{"email", "lock@x.io"}, {"password", i == rightAt ? "right" : "wrong"}});
        return AllAtOnce(server, "/api/login", bodies);
    };
    int checked = 0;
    for (auto& r : burst(-1)) {
        if (r.status == 200) {
            ++checked;
            EXPECT_EQ(json::parse(r.body)["valid"], false);
        } else {
            EXPECT_EQ(r.status, 429) << r.body;
        }
    }
    EXPECT_EQ(checked, 5);
    for (auto& r : burst(12)) EXPECT_EQ(r.status, 429) << r.body;
}

// Limits per client address: restores and device checks share one (the default: 30 a
// minute), guest accounts and sign-ups another, logins a third; each refusal says when to
// come back, and one limit used up leaves the others alone.
TEST(AddressLimitsTest, EachLimitRefusesTheRequestPastIt) {
    ServerProcess server(Env{{"ACCOUNT_CREATIONS_PER_ADDRESS", "3"}, {"LOGINS_PER_ADDRESS", "4"}});
    ASSERT_TRUE(server.Ok()) << server.ReadLog();
    struct Case {
        std::string path;
        json body;
        int allowed;
        int answer;  // of the allowed ones
    };
    const Case cases[] = {
        {"/api/restore", {{"androidId", "nobody's device"}}, 30, 404},
        {"/api/check-android-id", {{"androidId", "x"}}, 0, 0},
        {"/api/guest", {{"androidId", "d"}, {"password", "p"}}, 3, 200},
        {"/api/signup", {{"email", "s@x.io"}, {"password", "p"}}, 0, 0},
        {"/api/login", {{"email", "nobody@x.io"}, {"password", "p"}}, 4, 200},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < c.allowed; ++i) EXPECT_EQ(Call(server, c.path, c.body).status, c.answer) << c.path << " #" << i + 1;
        HttpResult refused = Call(server, c.path, c.body);
        EXPECT_EQ(refused.status, 429) << c.path << ": " << refused.body;
        EXPECT_NE(refused.head.find("Retry-After: "), std::string::npos) << refused.head;
    }
    EXPECT_EQ(server.Get("/health").status, 200);
}

// Through the trusted proxy each client that its X-Forwarded-For names has its own limit;
// only the last entry, which the proxy appends, counts. From any other peer the header
// changes nothing. One login a client, in this order, against a server that trusts this
// machine as its proxy and one that trusts no proxy.
TEST(AddressLimitsTest, OnlyTheTrustedProxyNamesTheClient) {
    ServerProcess trusting(Env{{"LOGINS_PER_ADDRESS", "1"}, {"SERVER_TRUSTED_PROXY", "127.0.0.1"}});
    ServerProcess plain(Env{{"LOGINS_PER_ADDRESS", "1"}});
    ASSERT_TRUE(trusting.Ok()) << trusting.ReadLog();
    ASSERT_TRUE(plain.Ok()) << plain.ReadLog();
    struct Case {
        std::string forwardedFor;
        int trusted, untrusted;
    };
    const Case cases[] = {
        {"10.0.0.1", 200, 200},
        {"10.0.0.1", 429, 429},
        {"10.0.0.1, 10.0.0.2", 200, 429},  // the client's own claim, then the proxy's entry
        {"10.0.0.2", 429, 429},
        {"", 200, 429},                    // no header: the proxy is the client
        {"not an address", 429, 429},      // no address: likewise
    };
    const json login = {{"email", "nobody@x.io"}, {"password", "p"}};
    for (const Case& c : cases) {
        std::string header = c.forwardedFor.empty() ? "" : "X-Forwarded-For: " + c.forwardedFor + "\r\n";
        EXPECT_EQ(trusting.Post("/api/login", login.dump(), "application/json", header).status, c.trusted) << c.forwardedFor;
        EXPECT_EQ(plain.Post("/api/login", login.dump(), "application/json", header).status, c.untrusted) << c.forwardedFor;
    }
}

}  // namespace
}  // namespace tv
