// The network WebSocket client: Boost.Beast on one I/O thread per client. The I/O thread
// owns the stream and its queue of outgoing frames (one write in flight, a close only after
// the queued writes); the main thread owns the state the game sees. The two meet only in the
// event queue below and in posts to the I/O context.
#include "platform/net/WebSocket.h"

#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "core/Log.h"

namespace tv {
namespace {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// Bounds only the TCP connect; name lookup runs before this timer is set, and the handshake has
// its own limit.
constexpr auto kConnectTimeout = std::chrono::seconds(10);
// Limits a whole incoming message to 65536 bytes; a larger one fails the read, which ends the
// connection.
constexpr size_t kMaxIncomingFrame = 64 * 1024;

// Built on first use, so it does not depend on the initialisation order of other files' globals.
// An empty function means the network client.
WebSocket::Factory& InstalledFactory() {
    static WebSocket::Factory f;
    return f;
}

// Main-thread calls post lambdas to m_Io, and their completion handlers chain the connection's
// steps: resolve, connect, handshake, then a standing read. Handlers capture a plain `this`, which
// holds because the destructor joins the thread before any member goes away.
class BeastWebSocket final : public WebSocket {
public:
    explicit BeastWebSocket(std::string url) : m_Url(std::move(url)) {}

    ~BeastWebSocket() override {
        // No thread means Connect never got as far as starting one, so there is nothing to close
        // or join.
        if (!m_Thread.joinable()) return;
        // Leave politely when the connection is up, but never hold the program for long.
        std::atomic<bool> closed{false};
        asio::post(m_Io, [this, &closed] {
            if (m_WsOpen && !m_Finished) {
                m_CloseRequested = true;
                // With frames still queued, the flag's address is parked in m_CloseAfterWrites,
                // and WriteNext passes it to StartClose after the last frame.
                if (m_Out.empty()) StartClose(&closed);
                else m_CloseAfterWrites = &closed;
            } else {
                closed = true;
            }
        });
        // Waits at most about 300 ms (30 sleeps of 10 ms), ending early once the close completes
        // or there was no open connection.
        for (int i = 0; i < 30 && !closed; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        m_Work.reset();
        // stop() makes run() return even with operations pending. The join must come before
        // `closed` leaves scope, since a handler may still write to it, and before the std::thread
        // is destroyed, which would terminate the program if still joinable.
        m_Io.stop();
        m_Thread.join();
    }

    void Connect() override {
        // Only an idle or closed client starts an attempt, so calling this again while one is
        // under way changes nothing.
        if (m_State == State::Connecting || m_State == State::Open || m_State == State::Closing) return;
        auto address = ParseWsAddress(m_Url);
        if (!address) {
            // The state changes at once, but the handlers run at the next dispatch, so the caller
            // never gets OnError or OnClose from inside Connect.
            m_State = State::Closed;
            Push({Event::Error, "not a ws:// address: " + m_Url, 0});
            Push({Event::Close, "", kCloseAbnormal});
            return;
        }
        m_State = State::Connecting;
        // One thread serves every attempt: m_Work keeps run() from returning while no connection
        // exists, so a reconnect only posts new work.
        if (!m_Thread.joinable()) m_Thread = std::thread([this] { m_Io.run(); });
        // The address and silence limit are copied here, so the I/O thread never reads the member
        // that SetSilenceLimit changes.
        asio::post(m_Io, [this, a = *address, silence = m_SilenceLimit] { StartConnect(a, silence); });
    }

    void Send(const std::string& text) override {
        if (m_State != State::Open) return;
        asio::post(m_Io, [this, text] {
            // Checked again because the connection may have ended, or a close been requested,
            // between the main thread's check and this handler.
            if (!m_WsOpen || m_Finished || m_CloseRequested) return;
            m_Out.push_back(text);
            // A size of 1 means the queue was empty and no write is running; otherwise the running
            // write's completion picks this frame up.
            if (m_Out.size() == 1) WriteNext();
        });
    }

    void Close() override {
        if (m_State != State::Open && m_State != State::Connecting) return;
        m_State = State::Closing;
        asio::post(m_Io, [this] {
            if (m_Finished) return;
            m_CloseRequested = true;
            if (!m_WsOpen) {
                // Still connecting: abandon it; the pending step completes with an error.
                m_Resolver.cancel();
                if (m_Ws) beast::get_lowest_layer(*m_Ws).cancel();
                return;
            }
            // If frames are still queued, WriteNext starts the close once the last is written, so
            // text sent before Close still goes out.
            if (m_Out.empty()) StartClose(nullptr);
        });
    }

    State GetState() const override { return m_State; }

    void DispatchMessageQueue() override {
        // Swapping under the lock and running handlers outside it lets a handler call Connect,
        // which may itself push events, without deadlock. Events queued meanwhile wait for the
        // next dispatch.
        std::vector<Event> events;
        {
            std::lock_guard lock(m_EventMutex);
            events.swap(m_Events);
        }
        for (auto& e : events) {
            switch (e.kind) {
                case Event::Open:
                    m_State = State::Open;
                    if (OnOpen) OnOpen();
                    break;
                case Event::Message:
                    if (OnMessage) OnMessage(e.text);
                    break;
                case Event::Error:
                    if (OnError) OnError(e.text);
                    break;
                case Event::Close:
                    m_State = State::Closed;
                    if (OnClose) OnClose(e.code);
                    break;
            }
        }
    }

private:
    struct Event {
        enum Kind { Open, Message, Error, Close } kind;
        std::string text;
        int code = 0;
    };

    // Called from both threads: Connect pushes address errors on the main one, the handlers below
    // push the rest.
    void Push(Event e) {
        std::lock_guard lock(m_EventMutex);
        m_Events.push_back(std::move(e));
    }

    // ---- I/O thread from here on ----

    void StartConnect(const WsAddress& a, std::chrono::milliseconds silence) {
        m_Finished = false;
        m_WsOpen = false;
        m_CloseRequested = false;
        m_CloseAfterWrites = nullptr;
        m_Out.clear();
        m_In.clear();
        // Each attempt gets a fresh stream, so no protocol state from an earlier connection
        // remains.
        m_Ws.emplace(m_Io);
        m_Ws->read_message_max(kMaxIncomingFrame);
        m_Resolver.async_resolve(a.host, a.port, [this, a, silence](beast::error_code ec, tcp::resolver::results_type results) {
            // A step can succeed just before Close cancels it, so the flag is tested as well as
            // the error; otherwise an abandoned attempt would carry on.
            if (ec || m_CloseRequested) return Finish(ec ? ec : asio::error::operation_aborted);
            auto& tcpStream = beast::get_lowest_layer(*m_Ws);
            tcpStream.expires_after(kConnectTimeout);
            tcpStream.async_connect(results, [this, a, silence](beast::error_code ec, const tcp::endpoint&) {
                if (ec || m_CloseRequested) return Finish(ec ? ec : asio::error::operation_aborted);
                // The WebSocket layer runs its own timers from here; the connect deadline left in
                // place would later cut a working connection.
                beast::get_lowest_layer(*m_Ws).expires_never();
                // Turns off Nagle's algorithm, so small frames go out without waiting to be
                // combined.
                beast::get_lowest_layer(*m_Ws).socket().set_option(tcp::no_delay(true));
                auto timeouts = websocket::stream_base::timeout::suggested(beast::role_type::client);
                // With 0 the suggested client settings stand: they limit the handshake but set no
                // idle time-out.
                if (silence.count() > 0) {
                    timeouts.idle_timeout = silence;
                    timeouts.keep_alive_pings = true;
                }
                m_Ws->set_option(timeouts);
                m_Ws->text(true);
                m_Ws->async_handshake(a.host + ":" + a.port, a.path, [this](beast::error_code ec) {
                    if (ec || m_CloseRequested) return Finish(ec ? ec : asio::error::operation_aborted);
                    m_WsOpen = true;
                    // Queued before the first read starts, so the open event precedes every
                    // message of this connection.
                    Push({Event::Open, "", 0});
                    ReadNext();
                });
            });
        });
    }

    // Keeps one read pending for the connection's whole life by restarting itself. This read also
    // handles ping and close frames, so it is what notices the peer closing.
    void ReadNext() {
        m_Ws->async_read(m_In, [this](beast::error_code ec, size_t) {
            if (ec) return Finish(ec);
            Push({Event::Message, beast::buffers_to_string(m_In.data()), 0});
            // async_read appends to the buffer, so without this the next message would begin with
            // the previous one's bytes.
            m_In.consume(m_In.size());
            ReadNext();
        });
    }

    // The stream allows one write at a time. The frame stays at the front until its write
    // completes, because the buffer refers to the string without copying it; pushing to the back
    // of a deque leaves that reference valid.
    void WriteNext() {
        m_Ws->async_write(asio::buffer(m_Out.front()), [this](beast::error_code ec, size_t) {
            if (ec) return Finish(ec);
            m_Out.pop_front();
            if (!m_Out.empty()) return WriteNext();
            if (m_CloseRequested) StartClose(m_CloseAfterWrites);
        });
    }

    // `done` is the destructor's flag, or null for an ordinary Close. It is set on failure too, so
    // the destructor does not wait for a close that already failed.
    void StartClose(std::atomic<bool>* done) {
        m_CloseAfterWrites = nullptr;
        m_Ws->async_close(websocket::close_code::normal, [this, done](beast::error_code ec) {
            if (done) *done = true;
            // The pending read ends now; if it already did, this is the end.
            if (ec) Finish(ec);
        });
    }

    // The single exit of an attempt. The read, a write and the close can each fail for the same
    // broken connection, and the first to arrive decides the code while the rest return at the
    // guard.
    void Finish(beast::error_code ec) {
        if (m_Finished) return;
        m_Finished = true;
        int code = kCloseAbnormal;
        if (ec == websocket::error::closed) {
            // The peer's own code is passed on when it gave one, such as 1001; a close frame
            // without a code counts as 1000.
            code = m_Ws && m_Ws->reason().code ? int(m_Ws->reason().code) : kCloseNormal;
        } else if (m_CloseRequested) {
            code = kCloseNormal;
        } else {
            Push({Event::Error, ec.message(), 0});
        }
        m_WsOpen = false;
        m_Out.clear();
        if (m_Ws) {
            beast::error_code ignored;
            // Closing the socket aborts whatever is still pending; those handlers come back with
            // errors and stop at the guard above.
            beast::get_lowest_layer(*m_Ws).socket().close(ignored);
        }
        Push({Event::Close, "", code});
    }

    std::string m_Url;
    State m_State = State::Idle;  // main thread

    // Declared before the guard, resolver and stream, which refer to it, so it is built first and
    // destroyed after them.
    asio::io_context m_Io;
    asio::executor_work_guard<asio::io_context::executor_type> m_Work = asio::make_work_guard(m_Io);
    tcp::resolver m_Resolver{m_Io};
    std::optional<websocket::stream<beast::tcp_stream>> m_Ws;
    beast::flat_buffer m_In;
    std::deque<std::string> m_Out;
    // Plain bools suffice because only handlers on the I/O thread read or write them.
    bool m_WsOpen = false, m_Finished = false, m_CloseRequested = false;
    // Points at a local of the waiting destructor; null at other times.
    std::atomic<bool>* m_CloseAfterWrites = nullptr;
    std::thread m_Thread;

    std::mutex m_EventMutex;
    std::vector<Event> m_Events;
};

}  // namespace

std::unique_ptr<WebSocket> WebSocket::Create(const std::string& url) {
    if (InstalledFactory()) return InstalledFactory()(url);
    return std::make_unique<BeastWebSocket>(url);
}

// Affects later Create calls only; clients that already exist are untouched.
void WebSocket::SetFactory(Factory factory) { InstalledFactory() = std::move(factory); }

std::optional<WsAddress> ParseWsAddress(const std::string& url) {
    constexpr std::string_view scheme = "ws://";
    if (url.compare(0, scheme.size(), scheme) != 0) return std::nullopt;
    std::string rest = url.substr(scheme.size());
    WsAddress a;
    size_t slash = rest.find('/');
    std::string hostPort = rest.substr(0, slash);
    if (slash != std::string::npos) a.path = rest.substr(slash);
    size_t colon = hostPort.rfind(':');
    if (colon != std::string::npos) {
        a.host = hostPort.substr(0, colon);
        a.port = hostPort.substr(colon + 1);
        // The order matters: the length and digit tests run before std::stoi, which would throw on
        // other text or an overflow. "70000" passes both and is then refused as above 65535.
        if (a.port.empty() || a.port.size() > 5 || a.port.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(a.port) == 0 || std::stoi(a.port) > 65535)
            return std::nullopt;
    } else {
        a.host = hostPort;
    }
    if (a.host.empty()) return std::nullopt;
    return a;
}

}  // namespace tv
