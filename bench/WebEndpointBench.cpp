// Web endpoint requests per second of the real tarvona-server pinned to one core (one
// network and one handler thread), over keep-alive connections from 8 client threads, on a
// SQLite player table of 100k accounts.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <mutex>

#include "../tests/server/ServerProcess.h"
#include "core/sql/Connection.h"
#include "schema/Migrations.h"

namespace {
using namespace tv;

// The 100k-account file of the player-store benchmarks, made here when missing.
std::string Players() {
    // The file name differs from the one Database() in PlayerStoreBench.cpp uses, and the rows
    // here set no password or device.
    std::string path = "/tmp/tarvona-bench-web-100000.sqlite";
    auto c = sql::Connection::Create("sqlite:" + path);
    c->Open();
    server::Migrate(*c);
    if (std::get<int64_t>(c->Scalar("SELECT COUNT(*) FROM base")) != 100000) {
        c->Execute("DELETE FROM base");
        // One transaction covers all the inserts, which spares SQLite a commit per row. A fill cut
        // short leaves a count other than 100000, so the next run starts it again.
        sql::Transaction tx(*c);
        for (int n = 1; n <= 100000; ++n)
            c->Execute("INSERT INTO base (m_Name, m_Email, m_PlayerLevel, m_WinCount) VALUES (@n, @e, @l, @w)",
                       {{"n", "player" + std::to_string(n)},
                        {"e", "player" + std::to_string(n) + "@mail.example"},
                        {"l", n % 50},
                        {"w", n % 997}});
        tx.Commit();
    }
    return "sqlite:" + path;
}

// The eight client threads arrive here together; call_once lets one start and pin the server while
// the others wait. Players() is evaluated before the ServerProcess constructor runs, so the table
// is filled and its connection closed by then.
test::ServerProcess& Server() {
    static std::once_flag once;
    static std::unique_ptr<test::ServerProcess> server;
    std::call_once(once, [] {
        server = std::make_unique<test::ServerProcess>(
            std::map<std::string, std::string>{{"SERVER_NETWORK_THREADS", "1"}, {"SERVER_WORKER_THREADS", "1"},
                                               {"SERVER_REQUEST_LOG", "0"}},
            Players());
        // Every thread of the server on the first CPU.
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(0, &one);
        // On Linux affinity belongs to a thread, and setting it for the process ID would move only
        // the main one. Each entry under task is named after a thread ID; threads created later
        // inherit the mask of their creator.
        for (auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(server->Pid()) + "/task"))
            sched_setaffinity(std::stoi(task.path().filename()), sizeof one, &one);
    });
    return *server;
}

// A blocking HTTP client that owns one socket and has at most one request in flight. A failed
// connect is remembered in m_Ok, so it shows up as a failed first Request().
class KeepAlive {
public:
    explicit KeepAlive(int port) {
        m_Socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(uint16_t(port));
        int one = 1;
        // Small requests leave at once instead of being held back by Nagle's algorithm.
        setsockopt(m_Socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        m_Ok = connect(m_Socket, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~KeepAlive() { close(m_Socket); }
    // One request, its whole answer read; false on any failure.
    bool Request(const std::string& request) {
        // MSG_NOSIGNAL turns a connection closed by the server into an error return; otherwise
        // SIGPIPE would end the benchmark. A partial send counts as a failure too.
        if (!m_Ok || send(m_Socket, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size())) return false;
        std::string in;
        char buf[8192];
        for (;;) {
            ssize_t n = recv(m_Socket, buf, sizeof buf, 0);
            if (n <= 0) return false;
            in.append(buf, size_t(n));
            size_t end = in.find("\r\n\r\n");
            if (end == std::string::npos) continue;
            // The header must be spelled exactly like this and stand before the blank line, so a
            // chunked answer is a failure.
            size_t cl = in.find("Content-Length: ");
            if (cl == std::string::npos || cl > end) return false;
            // Reads on until the whole body is in, since leftover bytes would be taken for the
            // start of the next answer. With the blank line at 120 and a length of 30, that is 154
            // bytes. The 16 skips the header name, and offset 9 is the status code after "HTTP/1.1
            // ".
            if (in.size() >= end + 4 + std::stoul(in.substr(cl + 16))) return in.compare(9, 3, "200") == 0;
        }
    }

private:
    int m_Socket = -1;
    bool m_Ok = false;
};

// The body must already be percent-encoded, as in "%40" for the at sign. HTTP/1.1 keeps the
// connection open without a header asking for it.
std::string Form(const std::string& path, const std::string& body) {
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n" +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

void Load(benchmark::State& state, const std::string& request) {
    auto& server = Server();
    if (!server.Ok()) {
        state.SkipWithError("tarvona-server did not start");
        return;
    }
    // Each benchmark thread opens its own connection, before the timed loop starts.
    KeepAlive connection(server.Port());
    for (auto _ : state)
        if (!connection.Request(request)) {
            // SkipWithError does not leave a range-for loop by itself, hence the break.
            state.SkipWithError("request failed");
            break;
        }
    state.SetItemsProcessed(state.iterations());
}

void BM_WebCheckVersion(benchmark::State& state) { Load(state, Form("/Quorrel/CheckVersion_Quorrel.php", "")); }
void BM_WebGetRanks(benchmark::State& state) { Load(state, Form("/Quorrel/GetRanks.php", "")); }
// Player 777 is among the rows Players() writes, with level 27 (777 % 50) and 777 wins.
void BM_WebGetPlayerRank(benchmark::State& state) {
    Load(state, Form("/Quorrel/GetPlayerRank.php", "email=player777%40mail.example"));
}

// The clients mostly wait in recv, so the rate is taken over wall time; their own CPU time would
// say little about the server.
BENCHMARK(BM_WebCheckVersion)->Threads(8)->UseRealTime();
BENCHMARK(BM_WebGetRanks)->Threads(8)->UseRealTime();
BENCHMARK(BM_WebGetPlayerRank)->Threads(8)->UseRealTime();

}  // namespace
