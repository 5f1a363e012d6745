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

int Connect(int port) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (s >= 0 && connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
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
bool Healthy(int port) {
    int s = Connect(port);
    if (s < 0) return false;
    const char request[] = "GET /health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    bool ok = send(s, request, sizeof request - 1, MSG_NOSIGNAL) > 0;
    pollfd p{s, POLLIN, 0};
    char head[16] = {};
    ok = ok && poll(&p, 1, 500) > 0 && recv(s, head, sizeof head - 1, 0) > 12 && std::string(head).rfind("HTTP/1.1 200", 0) == 0;
    close(s);
    return ok;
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

}  // namespace
}  // namespace tv
