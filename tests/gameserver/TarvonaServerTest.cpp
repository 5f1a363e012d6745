// The game socket and the presence endpoint inside the real tarvona-server, sharing its
// HTTP port by upgrade.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "ServerProcess.h"
#include "WsTestClient.h"

using namespace std::chrono_literals;
using tv::test::WsTestClient;

TEST(TarvonaServerTest, GameSocketAndPresenceShareTheHttpPort) {
    tv::test::ServerProcess server(std::map<std::string, std::string>{{"GAME_APP_VERSION", "2.7.1"}});
    ASSERT_TRUE(server.Ok()) << server.ReadLog();
    EXPECT_EQ(server.Get("/health").status, 200) << "plain HTTP still answers on the same port";

    WsTestClient a(server.Port()), b(server.Port());
    WsTestClient::Options presencePath;
    presencePath.Path = "/presence";
    WsTestClient monitor(server.Port(), presencePath);
    EXPECT_EQ(a.Introduce("1", "A"), "n*vn%2.7.1");
    a.Send("n*fm");
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(b.Introduce("2", "B"), "n*vn%2.7.1");
    b.Send("n*fm");
    EXPECT_TRUE(a.Receive());  // fom
    EXPECT_EQ(a.Receive(), "n*sm%0");
    EXPECT_TRUE(b.Receive());
    EXPECT_EQ(b.Receive(), "n*sm%1");
    a.Send("g*ta%2x1x0x35");
    EXPECT_EQ(b.Receive(), "g*ta%2x1x0x35");

    monitor.Send(R"({"t":"SetAsLogClient","d":"LogClient"})");
    monitor.Send(R"({"t":"ClientsCount","d":"0"})");
    auto count = monitor.Receive();
    ASSERT_TRUE(count);
    EXPECT_EQ(nlohmann::json::parse(*count)["d"], "2");

    EXPECT_EQ(server.Stop(), 0);
    EXPECT_EQ(a.Receive(), "n*cl");
    EXPECT_EQ(b.Receive(), "n*cl");
    auto lost = monitor.Receive();
    ASSERT_TRUE(lost);
    EXPECT_EQ(nlohmann::json::parse(*lost)["t"], "ConnectionLost");
}
