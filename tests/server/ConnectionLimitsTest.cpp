// Crowds and slow clients against the real tarvona-server: it must go on answering.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ServerProcess.h"

namespace tv {
namespace {

using test::ServerProcess;
using Clock = std::chrono::steady_clock;

// A connection to the server from `from` (any address of 127/8 is this machine).
int Connect(int port, const char* from = "127.0.0.1") {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from, &local.sin_addr);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (s >= 0 && (bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
                   connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)) {
        close(s);
        return -1;
    }
    return s;
}

// True when the server closed the connection within `limit`.
bool ClosedWithin(int s, std::chrono::milliseconds limit) {
    pollfd p{s, POLLIN, 0};
    if (poll(&p, 1, int(limit.count())) <= 0) return false;
    char c;
    return recv(s, &c, 1, 0) <= 0;
}

// One /health request that must be answered within half a second.
bool Healthy(int port, const char* from = "127.0.0.1") {
    int s = Connect(port, from);
    if (s < 0) return false;
    const char request[] = "GET /health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    bool ok = send(s, request, sizeof request - 1, MSG_NOSIGNAL) > 0;
    pollfd p{s, POLLIN, 0};
    char head[16] = {};
    ok = ok && poll(&p, 1, 500) > 0 && recv(s, head, sizeof head - 1, 0) > 12 && std::string(head).rfind("HTTP/1.1 200", 0) == 0;
    close(s);
    return ok;
}

// Healthy within a second: a closed connection's place is given back once the server has
// seen the close.
bool HealthySoon(int port) {
    for (int i = 0; i < 40; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        if (Healthy(port)) return true;
    }
    return false;
}

// The server started with few descriptors to spare (each network thread holds three): a
// crowd of connections takes them all. Once the crowd leaves it must accept again; it used
// to stop accepting for good when a thread first needed its descriptors during the crowd.
TEST(ConnectionLimitsTest, AServerOutOfDescriptorsAcceptsAgainWhenTheyAreFreed) {
    rlimit old{};
    getrlimit(RLIMIT_NOFILE, &old);
    rlimit low = old;
    low.rlim_cur = 100;
    setrlimit(RLIMIT_NOFILE, &low);  // inherited by the server started now
    auto server = std::make_unique<ServerProcess>(std::map<std::string, std::string>{{"SERVER_NETWORK_THREADS", "24"}});
    setrlimit(RLIMIT_NOFILE, &old);
    ASSERT_TRUE(server->Ok()) << server->ReadLog();

    std::vector<int> crowd;
    for (int i = 0; i < 200; ++i)
        if (int s = Connect(server->Port()); s >= 0) crowd.push_back(s);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int s : crowd) close(s);
    bool answered = false;
    for (int i = 0; i < 20 && !answered; ++i) answered = Healthy(server->Port());
    EXPECT_TRUE(answered) << server->ReadLog();
    EXPECT_EQ(server->Stop(), 0);
}

// A request that never completes (sent a byte at a time, or not at all) is dropped after the
// read timeout, however steadily it trickles; the server answers others meanwhile.
TEST(ConnectionLimitsTest, SlowAndSilentClientsAreDroppedAfterTheReadTimeout) {
    ServerProcess server(std::map<std::string, std::string>{{"SERVER_READ_TIMEOUT_MS", "400"}});
    ASSERT_TRUE(server.Ok()) << server.ReadLog();
    int silent = Connect(server.Port());
    int trickle = Connect(server.Port());
    ASSERT_GE(silent, 0);
    ASSERT_GE(trickle, 0);
    const std::string head = "POST /api/login HTTP/1.1\r\nHost: x\r\nX-Pad: " + std::string(200, 'a');
    auto start = Clock::now();
    bool dropped = false;
    for (size_t i = 0; i < head.size() && !dropped; ++i) {
        if (send(trickle, &head[i], 1, MSG_NOSIGNAL) < 0) dropped = true;
        else dropped = ClosedWithin(trickle, std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(dropped) << "a trickling request outlived the read timeout";
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(8));
    EXPECT_TRUE(ClosedWithin(silent, std::chrono::seconds(5)));
    EXPECT_EQ(server.Get("/health").status, 200);
    close(silent);
    close(trickle);
}

// One address holding as many connections as the cap: its next one is closed before it
// can send anything (an HTTP request or a WebSocket upgrade alike), other addresses are
// served, and a connection it gives up makes room again.
TEST(ConnectionLimitsTest, ConnectionsPastTheCapPerAddressAreClosedAtOnce) {
    ServerProcess server(std::map<std::string, std::string>{{"SERVER_CONNECTIONS_PER_ADDRESS", "8"}});
    ASSERT_TRUE(server.Ok()) << server.ReadLog();
    std::vector<int> held;
    for (int i = 0; i < 8; ++i) held.push_back(Connect(server.Port()));
    for (int s : held) ASSERT_GE(s, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (int s : held) EXPECT_FALSE(ClosedWithin(s, std::chrono::milliseconds(0)));

    int extra = Connect(server.Port());
    ASSERT_GE(extra, 0);
    const char upgrade[] = "GET / HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    send(extra, upgrade, sizeof upgrade - 1, MSG_NOSIGNAL);
    EXPECT_TRUE(ClosedWithin(extra, std::chrono::milliseconds(1000))) << "a connection past the cap was served";
    close(extra);
    EXPECT_FALSE(Healthy(server.Port()));
    EXPECT_TRUE(Healthy(server.Port(), "127.0.0.2")) << "another address has its own connections";

    close(held.back());
    held.pop_back();
    EXPECT_TRUE(HealthySoon(server.Port())) << "a closed connection did not make room";
    for (int s : held) close(s);
}

// Game sockets keep their places after the upgrade: an address holding the cap in open
// WebSockets gets no further connection until one of them closes.
TEST(ConnectionLimitsTest, UpgradedGameSocketsStillCountAgainstTheCap) {
    ServerProcess server(std::map<std::string, std::string>{{"SERVER_CONNECTIONS_PER_ADDRESS", "4"}});
    ASSERT_TRUE(server.Ok()) << server.ReadLog();
    const char upgrade[] = "GET / HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    std::vector<int> sockets;
    for (int i = 0; i < 4; ++i) {
        int s = Connect(server.Port());
        ASSERT_GE(s, 0);
        send(s, upgrade, sizeof upgrade - 1, MSG_NOSIGNAL);
        pollfd p{s, POLLIN, 0};
        char head[13] = {};
        ASSERT_TRUE(poll(&p, 1, 2000) > 0 && recv(s, head, sizeof head - 1, 0) == 12) << "upgrade " << i;
        EXPECT_EQ(std::string(head), "HTTP/1.1 101");
        sockets.push_back(s);
    }
    EXPECT_FALSE(Healthy(server.Port())) << "four open game sockets fill the cap of four";
    close(sockets.back());
    sockets.pop_back();
    EXPECT_TRUE(HealthySoon(server.Port())) << "a closed game socket did not make room";
    for (int s : sockets) close(s);
}

// The status of one GET /health on the kept-alive connection `s`, sent with `forwardedFor`
// as its X-Forwarded-For; 0 when no whole answer comes within a second.
int HealthStatus(int s, const std::string& forwardedFor) {
    std::string request = "GET /health HTTP/1.1\r\nHost: x\r\nX-Forwarded-For: " + forwardedFor + "\r\n\r\n";
    if (send(s, request.data(), request.size(), MSG_NOSIGNAL) <= 0) return 0;
    std::string answer;
    for (;;) {
        size_t end = answer.find("\r\n\r\n");
        size_t length = answer.find("Content-Length: ");
        if (end != std::string::npos && length != std::string::npos &&
            answer.size() >= end + 4 + std::stoul(answer.substr(length + 16)))
            return std::stoi(answer.substr(9, 3));
        pollfd p{s, POLLIN, 0};
        char buffer[1024];
        ssize_t n = poll(&p, 1, 1000) > 0 ? recv(s, buffer, sizeof buffer, 0) : 0;
        if (n <= 0) return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::stoi(answer.substr(9, 3)) : 0;
        answer.append(buffer, size_t(n));
    }
}

// Connections from the trusted proxy count against the clients its requests name, not
// against the proxy: more of them than the cap are served while they name different
// clients, one more for a client that holds the cap is answered 429, and a kept-alive
// connection that next carries another client's request moves its place to that client.
TEST(ConnectionLimitsTest, TheTrustedProxysConnectionsCountForTheClientsTheyName) {
    ServerProcess server(std::map<std::string, std::string>{{"SERVER_CONNECTIONS_PER_ADDRESS", "2"},
                                                            {"SERVER_TRUSTED_PROXY", "127.0.0.5"}});
    ASSERT_TRUE(server.Ok()) << server.ReadLog();
    std::vector<int> held;
    for (const char* client : {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.1"}) {
        held.push_back(Connect(server.Port(), "127.0.0.5"));
        EXPECT_EQ(HealthStatus(held.back(), client), 200) << client;
    }
    int extra = Connect(server.Port(), "127.0.0.5");
    EXPECT_EQ(HealthStatus(extra, "10.0.0.1"), 429) << "a third connection of a client holding the cap";
    close(extra);
    EXPECT_EQ(HealthStatus(held.back(), "10.0.0.4"), 200);
    extra = Connect(server.Port(), "127.0.0.5");
    EXPECT_EQ(HealthStatus(extra, "10.0.0.1"), 200) << "the moved connection did not give its place back";
    close(extra);
    for (int s : held) close(s);
}

}  // namespace
}  // namespace tv
