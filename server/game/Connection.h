#pragma once
// One client's WebSocket connection: the framing layer under the game rules.
//
// Beast answers the opening handshake; after it the connection frames its own messages on
// the plain socket (WsFrames.h), so that an idle connection holds no stream state and no
// read buffer: it waits for readability, reads once into its thread's scratch buffer,
// handles every whole frame there and keeps only an unfinished frame's bytes.
//
// A connection lives on one io_context thread, where the reads collect whole text
// messages and hand each to HandleText. It enforces the limits: a message over
// MaxFrameBytes (close 1009), a binary message, or more frames than the rate allows gets the
// drop notice and a close; a broken frame gets a close 1002; a client that lets
// MaxQueuedFrames outgoing frames pile up is cut off at once. A sweep over all connections
// (ConnectionTracker) pings a client silent for half the idle timeout, drops one silent for
// all of it, and gives a client that has not introduced itself in time the drop notice; so a
// waiting connection holds no timer of its own.
//
// Outgoing frames come from any thread through Send: they join a queue under a small lock,
// and the connection's own thread writes them: at once as far as the socket takes them, the
// rest once it is writable again (one write in flight).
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
#include <memory>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "Limits.h"
#include "WsFrames.h"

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
    using Self = std::shared_ptr<TextConnection>;
    // Plain completion handlers rather than a coroutine. The read chain hands its one
    // shared_ptr on from wait to wait, so a relayed frame copies none.
    void Accept(std::unique_ptr<HttpRequest> request);
    void WaitReadable(Self self);
    void OnReadable(Self self, boost::system::error_code ec);
    // Handles every whole frame of what was read (after an unfinished frame's bytes); false
    // once the connection has ended.
    bool Take(const char* bytes, size_t size);
    void TakeFrames(const char* bytes, size_t size);
    void TakeFrame(const ws::FrameHeader& header, const char* payload);
    void TakeMessage(std::string&& message, bool text);
    void RefuseTooLarge();
    void FailFraming(ws::CloseCode code, const char* why);
    void End();
    void Queue(ws::Opcode opcode, std::string payload);
    // Queues the notice (if any) and the close frame, the last frames; any thread. `shut`:
    // sending ends once the close frame is out (a broken frame, the reply to the client's
    // close); otherwise the client's close reply is awaited first. False when closing
    // already.
    // `onPurpose`: the server drops the client (not a broken frame, not the client's close).
    bool QueueClose(std::string closePayload, bool shut, bool onPurpose, const std::string* notice);
    void ShutSending();
    void StartCloseTimer();
    void WriteNext();
    // Writes what the socket takes now; false when it must wait for room (or `ec` failed).
    bool WriteReady(boost::system::error_code& ec);
    void AfterBatch();
    // After a failed operation: logs it once unless it is a normal close, then aborts.
    void Fail(boost::system::error_code ec, const char* what);
    void Abort(const char* why);
    void Heard();  // something arrived: a message, a ping, a pong
    // Runs `work` on the thread that serves the connection, wherever it has moved to.
    template <class F>
    void OnOwnThread(F work);
    void FinishMove(Self self);
    void MakeNonBlocking();

    std::atomic<boost::asio::io_context*> m_Context;
    boost::asio::io_context* m_MoveTarget = nullptr;  // own thread: a move waits for HandleText's return
    Socket m_Socket;
    const ConnectionLimits& m_Limits;
    ConnectionTracker& m_Tracker;
    std::shared_ptr<void> m_Slot;
    std::unique_ptr<Timer> m_CloseTimer;  // made when a close begins: a waiting connection has none
    std::string m_Partial;  // the bytes of an unfinished frame
    std::string m_Message;  // the fragments of an unfinished message
    bool m_InMessage = false;
    bool m_MessageIsText = false;
    FrameRateLimit m_Rate;

    std::mutex m_QueueLock;
    std::vector<ws::OutFrame> m_Pending;  // guarded by m_QueueLock
    bool m_Writing = false;              // guarded: a write is in flight or about to start
    bool m_Closing = false;              // guarded: no more frames are queued
    std::vector<ws::OutFrame> m_Batch;    // the writer's frames, on the connection's thread
    std::vector<boost::asio::const_buffer> m_Out;  // what of m_Batch is still to be written
    size_t m_OutNext = 0;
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
    bool m_ReadDone = false;      // own thread: nothing more is read (a broken frame, the client's close)
    bool m_CloseSent = false;     // own thread: the close frame went out
    bool m_ClientClosed = false;  // own thread: the client's close frame arrived
    bool m_WriteAfterOpen = false;  // own thread: frames were queued during the handshake
    std::atomic<bool> m_ShutAfterClose{false};  // no close reply is awaited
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
