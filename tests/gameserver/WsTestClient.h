#pragma once
// A WebSocket client for tests of the game server: it connects on loopback, sends text (or
// binary) frames, and collects what the server sends on a thread of its own.
#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace tv::test {

class WsTestClient {
public:
    struct Options {
        std::string Path = "/";
        bool Read = true;         // false: never read, so pings go unanswered and data piles up
        int ReceiveBuffer = 0;    // SO_RCVBUF before connecting, 0: the system's
    };
    explicit WsTestClient(unsigned short port) : WsTestClient(port, Options{}) {}
    WsTestClient(unsigned short port, Options options);
    ~WsTestClient();

    void Send(std::string text);
    void SendBinary(std::string data);
    // The next frame received, or nothing within `timeout`.
    std::optional<std::string> Receive(std::chrono::milliseconds timeout = std::chrono::seconds(3));
    // True once the server has closed the connection (waits up to `timeout`).
    bool WaitClosed(std::chrono::milliseconds timeout = std::chrono::seconds(3));
    // Ends the TCP connection at once, with no closing handshake: a connection that broke.
    void Close();
    // The WebSocket closing handshake: a client that leaves on purpose.
    void CloseCleanly();

    // Sends "p*gpd%" with a profile and returns the server's first answer. The profile's
    // session token is "tk-" and the id (what TestSessions accepts).
    std::optional<std::string> Introduce(const std::string& id, const std::string& name, int level = 3);
    static std::string ProfileJson(const std::string& id, const std::string& name, int level);

    // Two clients just paired (side 0 and side 1, ProfileJson's squads) play a battle that
    // side 0 wins in two moves (its cat strikes every enemy twice, with a bleed) and reports;
    // false (with test failures) when a frame does not arrive as sent.
    static bool PlaySide0Win(WsTestClient& side0, WsTestClient& side1);

    // What a side of a match needs to come back to it: the key frame it gets after "sm".
    struct MatchKey {
        std::string Key, Secret, Seconds;
    };
    static MatchKey ReadMatchKey(WsTestClient& c);

private:
    struct Impl;
    std::shared_ptr<Impl> m_Impl;
};

}  // namespace tv::test
