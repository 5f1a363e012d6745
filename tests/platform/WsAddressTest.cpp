// Game-server addresses as the settings give them.
#include <gtest/gtest.h>

#include "platform/net/WebSocket.h"

namespace tv {
namespace {

// Checks how a server address is split into host, port and path, and what a socket does with an
// address it cannot use. Parsing gives an empty optional for a wrong scheme, a missing host or a
// bad port. The socket does not report such an address from Connect: it queues the events, and the
// handlers run when the owner drains the message queue.
TEST(WsAddressTest, OnlyPlainWsAddressesWithAHostAndAValidPort) {
    struct Case {
        const char* url;
        // The three fields after this one are compared only when ok is true. The port stays text
        // and defaults to "80", the path to "/"; ports 0 and 65536 mark the values just outside
        // the valid range.
        bool ok;
        const char* host;
        const char* port;
        const char* path;
    } cases[] = {
        {"ws://127.0.0.1:8084", true, "127.0.0.1", "8084", "/"},
        {"ws://127.0.0.1:8084/presence", true, "127.0.0.1", "8084", "/presence"},
        {"ws://play.example.com", true, "play.example.com", "80", "/"},
        {"ws://play.example.com/game", true, "play.example.com", "80", "/game"},
        {"wss://play.example.com", false, "", "", ""},  // no TLS client in this build
        {"http://127.0.0.1:8084", false, "", "", ""},
        {"ws://:8084", false, "", "", ""},
        {"ws://host:0", false, "", "", ""},
        {"ws://host:65536", false, "", "", ""},
        {"ws://host:80a", false, "", "", ""},
        {"ws://host:", false, "", "", ""},
        {"", false, "", "", ""},
    };
    for (const Case& c : cases) {
        auto a = ParseWsAddress(c.url);
        // Stops the test on a mismatch, so the result is dereferenced below only when it holds an
        // address.
        ASSERT_EQ(a.has_value(), c.ok) << c.url;
        if (!a) continue;
        EXPECT_EQ(a->host, c.host) << c.url;
        EXPECT_EQ(a->port, c.port) << c.url;
        EXPECT_EQ(a->path, c.path) << c.url;
    }
}

TEST(WsAddressTest, AnAddressItCannotUseEndsInErrorAndCloseOnTheMainThread) {
    auto ws = WebSocket::Create("wss://nowhere.invalid");
    std::vector<std::string> seen;
    ws->OnError = [&](const std::string&) { seen.push_back("error"); };
    ws->OnClose = [&](int code) { seen.push_back("close " + std::to_string(code)); };
    ws->Connect();
    EXPECT_TRUE(seen.empty()) << "nothing runs before the queue is drained";
    ws->DispatchMessageQueue();
    // The order counts: error first, then close. 1006 is the WebSocket code for a connection that
    // ended without a closing handshake.
    EXPECT_EQ(seen, (std::vector<std::string>{"error", "close 1006"}));
    EXPECT_EQ(ws->GetState(), WebSocket::State::Closed);
}

}  // namespace
}  // namespace tv
