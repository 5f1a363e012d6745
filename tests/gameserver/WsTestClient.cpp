/*
 * Runs a WebSocket client whose socket work happens on one io thread while the test thread talks
 * to it through queues. The constructor connects and shakes hands synchronously, starts the first
 * read and only then the thread. Outgoing frames are posted to that thread and written one at a
 * time; incoming ones go into a locked deque on which Receive waits. On top of this, helpers
 * introduce a player, play a fixed battle and take a key frame apart.
 */
#include "WsTestClient.h"

#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace tv::test {

namespace net = boost::asio;
namespace websocket = boost::beast::websocket;
using net::ip::tcp;

// Pending handlers hold a shared pointer to this state, so it must be created with make_shared.
// They also sit inside its own Context, a cycle that lasts until the destructor runs them.
struct WsTestClient::Impl : std::enable_shared_from_this<Impl> {
    net::io_context Context;
    websocket::stream<tcp::socket> Ws{Context};
    boost::beast::flat_buffer Buffer;
    std::thread Thread;

    std::mutex Lock;
    std::condition_variable Changed;
    std::deque<std::string> Received;
    bool Closed = false;

    std::deque<std::pair<std::string, bool>> Outgoing;  // io thread only
    bool Writing = false;

    // Keeps one read in flight and starts the next after storing a frame. An error sets Closed for
    // good and ends the reading, but frames already queued stay available.
    void ReadNext() {
        Ws.async_read(Buffer, [self = shared_from_this()](boost::system::error_code ec, size_t) {
            std::lock_guard lock(self->Lock);
            if (ec) {
                self->Closed = true;
            } else {
                self->Received.push_back(boost::beast::buffers_to_string(self->Buffer.data()));
                self->Buffer.clear();
            }
            self->Changed.notify_all();
            if (!ec) net::post(self->Context, [self] { self->ReadNext(); });
        });
    }

    // Posting to the io thread is what lets Outgoing and Writing do without a lock. A new write
    // starts only when none is running; otherwise the running chain picks the frame up.
    void Queue(std::string data, bool binary) {
        net::post(Context, [self = shared_from_this(), data = std::move(data), binary]() mutable {
            self->Outgoing.emplace_back(std::move(data), binary);
            if (!self->Writing) self->WriteNext();
        });
    }

    void WriteNext() {
        if (Outgoing.empty()) {
            Writing = false;
            return;
        }
        Writing = true;
        Ws.binary(Outgoing.front().second);
        // Beast allows one write at a time, and the buffer only points at the front string, so
        // that entry must stay in the deque until the handler pops it.
        Ws.async_write(net::buffer(Outgoing.front().first),
                       [self = shared_from_this()](boost::system::error_code ec, size_t) {
                           self->Outgoing.pop_front();
                           if (ec) {
                               self->Outgoing.clear();
                               self->Writing = false;
                               return;
                           }
                           self->WriteNext();
                       });
    }
};

WsTestClient::WsTestClient(unsigned short port, Options options) : m_Impl(std::make_shared<Impl>()) {
    auto& socket = m_Impl->Ws.next_layer();
    socket.open(tcp::v4());
    // Set between open and connect, because the buffer size influences the window offered when the
    // connection is made.
    if (options.ReceiveBuffer > 0) socket.set_option(net::socket_base::receive_buffer_size(options.ReceiveBuffer));
    socket.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    m_Impl->Ws.handshake("127.0.0.1:" + std::to_string(port), options.Path);
    if (options.Read) m_Impl->ReadNext();
    m_Impl->Thread = std::thread([impl = m_Impl] {
        // Keeps run() from returning while nothing is pending, for example when Read is false. The
        // destructor's stop() ends it.
        auto guard = net::make_work_guard(impl->Context);
        impl->Context.run();
    });
}

WsTestClient::~WsTestClient() {
    m_Impl->Context.stop();
    if (m_Impl->Thread.joinable()) m_Impl->Thread.join();
    // Closing the socket ends the connection for the server; running the aborted handlers
    // releases what they hold of the client.
    boost::system::error_code ec;
    m_Impl->Ws.next_layer().close(ec);
    // A stopped context runs nothing until it is restarted, so poll() would return without
    // releasing the handlers.
    m_Impl->Context.restart();
    m_Impl->Context.poll();
}

void WsTestClient::Send(std::string text) { m_Impl->Queue(std::move(text), false); }
void WsTestClient::SendBinary(std::string data) { m_Impl->Queue(std::move(data), true); }

std::optional<std::string> WsTestClient::Receive(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_Impl->Lock);
    // A close ends the wait as well, but queued frames are handed out first. An empty result
    // therefore means a timeout or a closed connection with nothing left to read.
    m_Impl->Changed.wait_for(lock, timeout, [&] { return !m_Impl->Received.empty() || m_Impl->Closed; });
    if (m_Impl->Received.empty()) return std::nullopt;
    std::string front = std::move(m_Impl->Received.front());
    m_Impl->Received.pop_front();
    return front;
}

bool WsTestClient::WaitClosed(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_Impl->Lock);
    return m_Impl->Changed.wait_for(lock, timeout, [&] { return m_Impl->Closed; });
}

void WsTestClient::Close() {
    // Posted so that the socket is touched only on its own thread; the error code overloads keep a
    // socket that is already closed from throwing there.
    net::post(m_Impl->Context, [impl = m_Impl] {
        boost::system::error_code ec;
        impl->Ws.next_layer().shutdown(tcp::socket::shutdown_both, ec);
        impl->Ws.next_layer().close(ec);
    });
}

void WsTestClient::CloseCleanly() {
    net::post(m_Impl->Context, [impl = m_Impl] {
        impl->Ws.async_close(websocket::close_code::normal, [impl](boost::system::error_code) {});
    });
}

std::string WsTestClient::ProfileJson(const std::string& id, const std::string& name, int level) {
    // Plain concatenation without escaping: a quote or backslash in the id or name would break the
    // JSON.
    return "{\"Nm\":\"" + name + "\",\"Em\":\"" + name + "@example.com\",\"ID\":\"" + id + "\",\"Lv\":" +
           std::to_string(level) +
           ",\"Ch\":[0,3,7],\"ChL\":[1,2,3],\"ChS\":[0,1,0],\"ChW\":[0,0,1],\"Im\":0,\"AP\":[],\"CN\":\"\",\"Tk\":\"tk-" +
           id + "\"}";
}

bool WsTestClient::PlaySide0Win(WsTestClient& side0, WsTestClient& side1) {
    const std::pair<int, const char*> moves[] = {
        {0, "g*ta%1x2x0x45"}, {1, "g*ta%0x0x0x22"}, {0, "g*ta%1x2x0x45"}, {0, "g*eg%0"}};
    // A server that holds battles for dropped sides sends each side its key after "sm".
    auto next = [](WsTestClient& c) {
        auto got = c.Receive();
        while (got && got->rfind("n*mk%", 0) == 0) got = c.Receive();
        return got;
    };
    for (auto [side, frame] : moves) {
        (side == 0 ? side0 : side1).Send(frame);
        // Waiting for the frame on the other side before the next move keeps the two connections
        // in step.
        auto got = next(side == 0 ? side1 : side0);
        EXPECT_EQ(got, frame);
        if (got != frame) return false;
    }
    return true;
}

WsTestClient::MatchKey WsTestClient::ReadMatchKey(WsTestClient& c) {
    auto frame = c.Receive();
    EXPECT_TRUE(frame && frame->rfind("n*mk%", 0) == 0) << frame.value_or("(nothing)");
    if (!frame || frame->size() < 5) return {};
    std::string payload = frame->substr(5);
    // A payload of abcxdefx30 splits at its first two x into key abc, secret def and seconds 30.
    size_t a = payload.find('x'), b = payload.find('x', a + 1);
    return {payload.substr(0, a), payload.substr(a + 1, b - a - 1), payload.substr(b + 1)};
}

std::optional<std::string> WsTestClient::Introduce(const std::string& id, const std::string& name, int level) {
    Send("p*gpd%" + ProfileJson(id, name, level));
    // Returns the next queued frame, which is the answer only if earlier frames have been read.
    return Receive();
}

}  // namespace tv::test
