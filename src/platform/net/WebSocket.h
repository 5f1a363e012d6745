#pragma once
// A WebSocket client for text frames. The network work runs on the client's own thread,
// which only queues what happens (opened, a frame arrived, an error, closed); the owner
// calls DispatchMessageQueue() once a frame on the main thread, and every handler runs there.
//
//   auto ws = WebSocket::Create("ws://127.0.0.1:8084");
//   ws->OnOpen = [&] { ws->Send("hello"); };
//   ws->OnMessage = [](const std::string& text) { ... };
//   ws->Connect();
//   ... every frame: ws->DispatchMessageQueue();
//
// Connect, Send and Close return at once. The state is the main thread's view: it becomes
// Open when the open event is dispatched, so a Send issued before that is dropped, and the
// first frame sent is the one the open handler sends. Every connection attempt ends with
// exactly one close event (after an error event when it failed), whoever closed it.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tv {

class WebSocket {
public:
    enum class State { Idle, Connecting, Open, Closing, Closed };
    static constexpr int kCloseNormal = 1000;
    static constexpr int kCloseAbnormal = 1006;  // the connection ended without a close frame

    using Factory = std::function<std::unique_ptr<WebSocket>(const std::string& url)>;
    // The client for `url`: the network one, or what a test installed with SetFactory.
    static std::unique_ptr<WebSocket> Create(const std::string& url);
    // Replaces the network client (tests); an empty factory restores it.
    static void SetFactory(Factory factory);

    virtual ~WebSocket() = default;
    virtual void Connect() = 0;
    // Sends one text frame if the connection is open; otherwise the text is dropped.
    virtual void Send(const std::string& text) = 0;
    // Closes an open or connecting connection with a normal close; the close event follows.
    virtual void Close() = 0;
    virtual State GetState() const = 0;
    // A connection that hears nothing for this long counts as broken (it pings after half
    // of it), so a network that went silent ends in a close event too; 0 (the default):
    // only what the network reports ends it. Takes effect at the next Connect.
    virtual void SetSilenceLimit(std::chrono::milliseconds limit) { m_SilenceLimit = limit; }
    // Runs the handlers of everything queued since the last call (main thread only).
    virtual void DispatchMessageQueue() = 0;

    std::function<void()> OnOpen;
    std::function<void(const std::string& error)> OnError;
    std::function<void(int closeCode)> OnClose;
    std::function<void(const std::string& bytes)> OnMessage;

protected:
    std::chrono::milliseconds m_SilenceLimit{0};
};

// "ws://host[:port][/path]" split for connecting; nullopt for anything else.
struct WsAddress {
    std::string host;
    std::string port = "80";
    std::string path = "/";
};
std::optional<WsAddress> ParseWsAddress(const std::string& url);

}  // namespace tv
