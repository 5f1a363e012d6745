#pragma once
// One client's WebSocket connection: the framing layer under the game rules.
//
// A connection lives on one io_context thread, where a chain of reads collects whole text
// messages and hands each to HandleText. It enforces the limits: a message over
// MaxFrameBytes, a binary message, or more frames than the rate allows gets the drop notice
// and a close; a client that lets MaxQueuedFrames outgoing frames pile up is cut off at
// once. A sweep over all connections (ConnectionTracker) pings a client silent for half the
// idle timeout, drops one silent for all of it, and gives a client that has not introduced
// itself in time the drop notice; so a waiting connection holds no timer of its own.
//
// Outgoing frames come from any thread through Send: they join a queue under a small lock,
// and the connection's own thread writes them one at a time (one write in flight).
//
// A connection may move once to another thread (MoveTo), so that the two sides of a match
// share one: work posted to it follows it to the thread that serves it now.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <unordered_map>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <memory>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "Limits.h"

namespace tv::game {

using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;
// Sockets and timers bound to an io_context's own executor type: no type-erased executor on
// every operation of the hot path.
using Executor = boost::asio::io_context::executor_type;
using Socket = boost::asio::basic_stream_socket<boost::asio::ip::tcp, Executor>;
using Timer = boost::asio::basic_waitable_timer<std::chrono::steady_clock,
                                                boost::asio::wait_traits<std::chrono::steady_clock>, Executor>;

class ConnectionTracker;

class TextConnection : public std::enable_shared_from_this<TextConnection> {
public:
    // `socket` belongs to `context`, whose one thread runs everything of this connection.
    TextConnection(boost::asio::io_context& context, boost::asio::ip::tcp::socket socket,
                   const ConnectionLimits& limits, ConnectionTracker& tracker);
    virtual ~TextConnection();

    // Holds `slot` until the connection ends (see GameServer::Adopt).
    void KeepSlot(std::shared_ptr<void> slot) { m_Slot = std::move(slot); }
    // Accepts the WebSocket upgrade and starts reading; call once.
    void Start(HttpRequest request);
    // Queues one text frame; safe from any thread.
    void SendText(std::string frame);
    // Sends the drop notice, then closes; safe from any thread.
    void CloseWithNotice(std::string reason);
    // Runs `work` on the connection's thread unless the connection has ended by then; safe
    // from any thread.
    void RunOnOwnThread(std::function<void()> work);
    // The same once `delay` has passed; the waiting timer does not keep the connection alive.
    void RunAfter(std::chrono::milliseconds delay, std::function<void()> work);
    // The sweep's look at this connection (any thread): pings, idle drop, introduction.
    void Sweep(int64_t nowMs);
    // Called from HandleText on the connection's own thread: once that returns, the
    // connection is served by `target`'s thread; frames queued meanwhile go out from there.
    // False, and nothing changes, while it cannot move (anything else called, an operation
    // of its own in flight, closing).
    bool MoveTo(boost::asio::io_context& target);
    // The context whose thread serves the connection now.
    boost::asio::io_context& Context() const { return *m_Context.load(std::memory_order_acquire); }
    static int64_t Now();  // steady clock, milliseconds

protected:
    // On the connection's thread, for every complete text message.
    virtual void HandleText(std::string&& text) = 0;
    // Once, when the connection has ended. `lostByNetwork`: it broke (a reset, an end of the
    // stream without a closing handshake, silence), rather than either end closing it on
    // purpose.
    virtual void HandleClosed(bool lostByNetwork) = 0;
    // The last frame before a server-side close.
    virtual std::string DropNotice() const = 0;
    // False until the client has introduced itself (checked by the introduction timer).
    virtual bool Introduced() const { return true; }
    virtual const char* Kind() const = 0;

private:
    // Plain completion handlers rather than a coroutine: a waiting read then holds only its
    // operation (a shared_ptr to the connection), no coroutine frames.
    void Accept(std::unique_ptr<HttpRequest> request);
    void ReadSome();
    void OnRead(boost::system::error_code ec);
    void End();
    void WriteNext();
    void BeginClose();
    // After a failed operation: logs it once unless it is a normal close, then aborts.
    void Fail(boost::system::error_code ec, const char* what);
    void Abort(const char* why);
    void Heard();  // something arrived: a message, a ping, a pong
    // Runs `work` on the thread that serves the connection, wherever it has moved to.
    template <class F>
    void OnOwnThread(F work);
    void FinishMove();

    std::atomic<boost::asio::io_context*> m_Context;
    boost::asio::io_context* m_MoveTarget = nullptr;  // own thread: a move waits for HandleText's return
    // Without permessage-deflate support: it is never negotiated, so none of its state.
    boost::beast::websocket::stream<Socket, false> m_Ws;
    const ConnectionLimits& m_Limits;
    ConnectionTracker& m_Tracker;
    std::shared_ptr<void> m_Slot;
    std::unique_ptr<Timer> m_CloseTimer;  // made when a close begins: a waiting connection has none
    std::string m_Message;  // the text message being read
    FrameRateLimit m_Rate;

    std::mutex m_QueueLock;
    std::vector<std::string> m_Pending;  // guarded by m_QueueLock
    bool m_Writing = false;              // guarded: a write is in flight or about to start
    bool m_Closing = false;              // guarded: no more frames are queued
    bool m_CloseAfterWrites = false;     // guarded
    std::vector<std::string> m_Batch;    // the writer's frames, on the connection's thread
    size_t m_BatchNext = 0;
    std::atomic<size_t> m_Queued{0};
    const int64_t m_OpenedMs;
    std::atomic<int64_t> m_LastHeardMs;
    std::atomic<bool> m_Pinged{false};
    bool m_IntroChecked = false;  // the sweep's thread only
    std::atomic<bool> m_Draining{false};  // closing: incoming text is no longer handled
    std::atomic<bool> m_ClosedOnPurpose{false};  // the client sent a close, or the server dropped it
    bool m_Open = false;   // the opening handshake is done (connection's thread)
    bool m_Ended = false;
    bool m_InHandler = false;     // own thread: HandleText runs
    bool m_PingInFlight = false;  // own thread
};

// Counts live connections so that a shutdown can wait for them to finish, and sweeps them
// for silence and missing introductions on a thread of its own.
class ConnectionTracker {
public:
    explicit ConnectionTracker(std::chrono::milliseconds sweepEvery);
    ~ConnectionTracker();
    void Add(const std::shared_ptr<TextConnection>& c);
    void Remove(TextConnection* c);
    std::vector<std::shared_ptr<TextConnection>> Snapshot();
    size_t Count();
    // True when every connection had ended before the deadline.
    bool WaitUntilEmpty(std::chrono::milliseconds timeout);

private:
    std::mutex m_Lock;
    std::condition_variable m_Empty;
    std::condition_variable m_Wake;
    bool m_Stopping = false;
    std::chrono::milliseconds m_SweepEvery;
    std::thread m_Sweeper;
    std::unordered_map<TextConnection*, std::weak_ptr<TextConnection>> m_Live;
};

}  // namespace tv::game
