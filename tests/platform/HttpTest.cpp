// The device's HTTP client against a real server on loopback.
#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "platform/net/Http.h"

namespace tv {
namespace {

// Each test gets a server of its own, listening on its own thread at a port the system picks; base
// holds the address the client calls.
class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            std::string out = req.get_param_value("email") + "|" + req.get_param_value("name") + "|" +
                              req.get_header_value("Authorization");
            res.set_content(out, "text/plain");
        });
        server.Post("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("broken", "text/plain");
        });
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            // The answer is whole and says 200, so what makes it fail is the client's own limit,
            // passed by ten bytes.
            res.set_content(std::string(Http::kMaxBody + 10, 'x'), "application/octet-stream");
        });
        // 200 answers that stop early: the connection closes after the first piece.
        server.Get("/short", [](const httplib::Request&, httplib::Response& res) {
            // Promises 100 bytes, sends 10, then returns false, which makes httplib give up on the
            // body.
            res.set_content_provider(100, "application/json", [](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset > 0) return false;
                sink.write("{\"saved\":", 10);
                return true;
            });
        });
        // A byte now and then until the client gives up at its time-out.
        server.Get("/drip", [](const httplib::Request&, httplib::Response& res) {
            // The first byte leaves at once and the others one per half second, so all 200 would
            // take about 100 seconds.
            res.set_chunked_content_provider("application/json", [](size_t offset, httplib::DataSink& sink) {
                if (offset > 0) std::this_thread::sleep_for(std::chrono::milliseconds(500));
                return offset < 200 && sink.write(" ", 1);
            });
        });
        server.Get("/chunks", [](const httplib::Request&, httplib::Response& res) {
            // Chunked data states no total length; returning false without sink.done() leaves out
            // the closing chunk, the sign that the body is complete.
            res.set_chunked_content_provider("application/json", [](size_t offset, httplib::DataSink& sink) {
                if (offset > 0) return false;
                sink.write("{\"saved\":", 10);
                return true;
            });
        });
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        // listen_after_bind blocks until stop, hence the thread. The loop below waits until it
        // runs, since a stop that comes too early could miss it and leave the join waiting.
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        base = "http://127.0.0.1:" + std::to_string(port);
    }
    void TearDown() override {
        server.stop();
        thread.join();
    }
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::string base;
};

TEST_F(HttpTest, FormFieldsArriveDecodedAndOutcomesFollowTheStatus) {
    // An unencoded plus sign would arrive as a space and an unencoded & would cut the name short,
    // so the echo proves both were encoded.
    auto ok = Http::PostForm(base + "/echo", {{"email", "a+b@x.y"}, {"name", "گاو & co"}}, {"Authorization: Bearer t1"});
    EXPECT_EQ(ok.outcome, Http::Outcome::Success);
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, "a+b@x.y|گاو & co|Bearer t1");

    auto fail = Http::PostForm(base + "/fail", {});
    EXPECT_EQ(fail.outcome, Http::Outcome::Other);
    EXPECT_EQ(fail.status, 500);
    EXPECT_EQ(fail.body, "broken") << "an error answer is still read";

    auto missing = Http::Get(base + "/nothing-here.png");
    EXPECT_EQ(missing.outcome, Http::Outcome::Other);
    EXPECT_EQ(missing.status, 404);
}

TEST_F(HttpTest, AnAnswerThatDoesNotArriveWholeIsNoAnswer) {
    // The server says 200 on all four paths, so a status of 0 shows that the client drops one it
    // had already received.
    for (const char* path : {"/short", "/chunks", "/big", "/drip"}) {
        auto r = Http::Get(base + path);
        EXPECT_EQ(r.outcome, Http::Outcome::ConnectionError) << path;
        EXPECT_EQ(r.status, 0) << path << ": no status of a half answer reaches the caller";
        EXPECT_TRUE(r.body.empty()) << path;
        EXPECT_FALSE(r.error.empty()) << path;
    }
}

TEST_F(HttpTest, NoServerIsAConnectionError) {
    server.stop();
    thread.join();
    // TearDown joins this member again, and joining a thread that was already joined throws; the
    // empty one gives it something to join.
    thread = std::thread([] {});
    // A port nobody listens on any more, a host name with a space, and a scheme that is not HTTP
    // and must not hand back a local file as the body.
    for (const std::string& url : {base + "/echo", std::string("http://bad host/"), std::string("file:///etc/passwd")}) {
        auto r = Http::PostForm(url, {{"email", "x"}});
        EXPECT_EQ(r.outcome, Http::Outcome::ConnectionError) << url;
        EXPECT_FALSE(r.error.empty()) << url;
        EXPECT_TRUE(r.body.empty()) << url;
    }
}

TEST(HttpFormTest, EncodesReservedCharacters) {
    EXPECT_EQ(Http::EncodeForm({{"email", "a b&c=d@e"}, {"x", ""}}), "email=a+b%26c%3Dd%40e&x=");
}

}  // namespace
}  // namespace tv
