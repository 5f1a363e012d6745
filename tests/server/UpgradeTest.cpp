// The hand-over of WebSocket upgrades to a registered handler and its goodbye at shutdown.
#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <mutex>
#include <thread>

#include "net/HttpServer.h"
#include "net/UpgradeHandler.h"

namespace tv {
namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Ws = websocket::stream<beast::tcp_stream>;

// Echoes every frame; says "bye" to each client at shutdown.
class EchoHandler : public server::UpgradeHandler {
public:
    // The stream is stored before the WebSocket handshake ends, so Shutdown can reach it from then
    // on. The callbacks hold a shared_ptr to it, which keeps it alive while an operation is
    // pending.
    void Accept(beast::tcp_stream stream, server::UpgradeRequest request, server::ConnectionSlot) override {
        auto ws = std::make_shared<Ws>(std::move(stream));
        {
            // The lock guards only the list, which Accept and Shutdown may touch from different
            // threads.
            std::lock_guard lock(m_Mutex);
            m_Clients.push_back(ws);
        }
        // The HTTP request has already been read from the socket, so the handshake is answered
        // from the passed request instead of reading another.
        ws->async_accept(request, [this, ws](beast::error_code ec) {
            if (!ec) Read(ws);
        });
    }
    void Shutdown() override {
        std::lock_guard lock(m_Mutex);
        // A Beast stream must not be used from two threads at once, so each goodbye is posted to
        // that stream's own executor.
        for (auto& ws : m_Clients)
            asio::post(ws->get_executor(), [ws] {
                // asio::buffer only refers to the string, so the completion callback captures it
                // to keep it alive until the write ends.
                auto bye = std::make_shared<std::string>("bye");
                ws->async_write(asio::buffer(*bye), [ws, bye](beast::error_code, size_t) {
                    // Closing waits for the write to finish, so the client reads "bye" before the
                    // close frame.
                    ws->async_close(websocket::close_code::going_away, [ws](beast::error_code) {});
                });
            });
    }

private:
    // Read and write alternate: the next read starts only when the echo is out. An error ends the
    // chain, as nothing starts another read.
    void Read(std::shared_ptr<Ws> ws) {
        auto buffer = std::make_shared<beast::flat_buffer>();
        ws->async_read(*buffer, [this, ws, buffer](beast::error_code ec, size_t) {
            if (ec) return;
            auto text = std::make_shared<std::string>(beast::buffers_to_string(buffer->data()));
            ws->async_write(asio::buffer(*text), [this, ws, text](beast::error_code ec, size_t) {
                if (!ec) Read(ws);
            });
        });
    }
    std::mutex m_Mutex;
    std::vector<std::shared_ptr<Ws>> m_Clients;
};

TEST(UpgradeTest, HandlerGetsTheConnectionAndSaysGoodbyeAtShutdown) {
    server::HttpServerOptions options;
    options.networkThreads = 2;
    options.workerThreads = 1;
    options.logRequests = false;
    server::HttpServer http(options);
    EchoHandler echo;  // after the server: its connections go before the server's io_contexts
    http.AddUpgrade("/", &echo);
    http.AddRoute("/health", [](const server::HttpRequest&) { return server::HttpResponse::Text(200, "ok"); });
    // Port 0 lets the system pick a free port; Listen returns the one to connect to.
    int port = http.Listen(0);
    http.Start();

    asio::io_context io;
    auto connect = [&](const std::string& path) {
        auto ws = std::make_unique<Ws>(io);
        beast::get_lowest_layer(*ws).connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), uint16_t(port)));
        ws->handshake("127.0.0.1", path);
        return ws;
    };
    auto ws = connect("/");
    ws->write(asio::buffer(std::string("p*gpd%{}")));
    beast::flat_buffer buffer;
    ws->read(buffer);
    EXPECT_EQ(beast::buffers_to_string(buffer.data()), "p*gpd%{}");

    EXPECT_THROW(connect("/elsewhere"), beast::system_error);  // no handler there: 404

    // Stop runs on its own thread, leaving this one free to read the goodbye and answer the close.
    std::thread stopper([&] { http.Stop(); });
    // A read appends to the buffer; without clearing, the text would be the echo followed by
    // "bye".
    buffer.clear();
    ws->read(buffer);
    EXPECT_EQ(beast::buffers_to_string(buffer.data()), "bye");
    beast::error_code ec;
    ws->read(buffer, ec);
    EXPECT_EQ(ec, websocket::error::closed);
    stopper.join();
}

}  // namespace
}  // namespace tv
