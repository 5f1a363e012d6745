// tarvona_gameload: the game server's load generator.
//
//   tarvona_gameload relay [--pairs N] [--seconds S] [--rate F] [--server-threads T] [--client-threads C]
//   tarvona_gameload idle  [--connections N] [--server-threads T]
//   tarvona_gameload nodes ...   (several running nodes on one Redis: NodesLoad.cpp)
//   ... [--url ws://HOST:PORT/ --server-pid PID]   (an already running server instead)
//   ... [--realtime]   (SCHED_FIFO threads: latency figures on a machine busy with other work)
//
// relay: N pairs of clients are paired by quick match and exchange game frames in turn
// order (side 0 first, each side answering the other's frame at once), so every pair has one
// frame in flight. The frames are chat ("g*ch"), which the match's referee relays without a
// battle to check, so that a pair can go on for as long as the run lasts. Every payload carries the sender's id and a per-pair sequence
// number; receivers count frames that are lost, duplicated, out of order or from anyone but
// their partner. Reported: relayed frames per second, per server CPU second, and the round
// trip (a move and the answer to it) p50/p99. With --rate F each client moves F times a
// second (side 0 opens a round trip every 1/F s, the pairs spread evenly over that period)
// instead of as fast as the server allows.
// idle: N introduced clients stay connected; reported: the server's resident memory per
// connection.
//
// Without --url the server runs in a child process (the real GameServer with its own
// listener), its threads pinned to the last T cores, the clients floating; its limits are
// raised so that the load itself is not dropped as a flood.
//
// With --url and --server-pid any relay of these frames can be measured the same way:
// run-compare.sh drives tarvona-server, the one-thread epoll floor (floor/FloorRelay.cpp) and
// Node's `ws` relay (node/relay.js) in turn with the same load, each pinned to the same cores,
// and prints our CPU per relayed frame as a ratio to the floor's and to Node's.
#include <malloc.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "GameServer.h"
#include "ClanStore.h"
#include "NodesLoad.h"
#include "LoadFrames.h"
#include "ProcessFigures.h"

namespace net = boost::asio;
namespace websocket = boost::beast::websocket;
using net::ip::tcp;
using Clock = std::chrono::steady_clock;

using tv::gameload::CpuSeconds;
using tv::gameload::ResidentKiB;

namespace {

struct Options {
    std::string mode = "relay";
    int pairs = 1000;
    int connections = 10000;
    double seconds = 10;
    double rate = 0;  // moves per second per client; 0: each move answered at once
    int serverThreads = 1;
    int clientThreads = 4;
    std::string host = "127.0.0.1";
    int port = 0;
    int serverPid = 0;
    bool realtime = false;
};

// --realtime: SCHED_FIFO for the server's and the clients' threads, so that on a machine busy
// with other work a woken thread runs at once instead of after a time slice of someone else's.
void MaybeRealtime(bool on) {
    if (!on) return;
    sched_param param{};
    param.sched_priority = 10;
    if (sched_setscheduler(0, SCHED_FIFO, &param) != 0) std::perror("gameload: SCHED_FIFO");
}

void PinToCores(int first, int count) {
    int cores = int(std::thread::hardware_concurrency());
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int i = 0; i < count; ++i) CPU_SET((first + i) % cores, &set);
    sched_setaffinity(0, sizeof set, &set);
}

// The embedded server: a child process running the real GameServer.
int StartServerChild(const Options& o, int& port) {
    int fds[2];
    if (pipe(fds) != 0) return 0;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // The server's threads share T cores (the last ones, away from most interrupt work).
        PinToCores(int(std::thread::hardware_concurrency()) - o.serverThreads, o.serverThreads);
        MaybeRealtime(o.realtime);
        tv::game::GameServerConfig config;
        config.AppVersion = "load";
        config.Threads = unsigned(o.serverThreads);
        // Paced within the per-client limit, the server keeps its shipped limits.
        if (o.rate <= 0 || o.rate > config.Limits.FramesPerSecond) {
            config.Limits.FramesPerSecond = 1e9;
            config.Limits.FrameBurst = 1e9;
        }
        config.Limits.IntroductionTimeout = std::chrono::minutes(5);
        config.Limits.IdleTimeout = std::chrono::minutes(10);
        tv::game::MemoryClanStore clans;
        tv::game::GameServer server(config, clans);
        tv::game::GameListener listener(server, 0);
        int bound = listener.Port();
        if (write(fds[1], &bound, sizeof bound) != sizeof bound) _exit(1);
        close(fds[1]);
        // SIGUSR1: report the heap's bytes in use (idle mode shows them next to the RSS).
        static volatile sig_atomic_t stop = 0;
        signal(SIGUSR1, [](int) {});
        signal(SIGTERM, [](int) { stop = 1; });
        for (;;) {
            pause();
            if (stop) std::exit(0);  // a normal exit, so that heap profilers write their report
            struct mallinfo2 info = mallinfo2();
            std::fprintf(stderr, "gameload server: heap in use %zu KiB, heap total %zu KiB\n",
                         info.uordblks / 1024, (info.arena + info.hblkhd) / 1024);
        }
    }
    close(fds[1]);
    if (read(fds[0], &port, sizeof port) != sizeof port) port = 0;
    close(fds[0]);
    return pid;
}

struct Totals {
    std::atomic<uint64_t> received{0}, sent{0}, gaps{0}, duplicated{0}, reordered{0}, misrouted{0};
    std::atomic<int> ready{0}, failed{0};
};

class LoadClient : public std::enable_shared_from_this<LoadClient> {
public:
    LoadClient(net::io_context& context, int id, Totals& totals, std::vector<uint32_t>& rtts,
               const std::atomic<bool>& running, const std::atomic<bool>& measuring, bool searches, double rate = 0)
        : m_Ws(context), m_Timer(context), m_Id(std::to_string(id)), m_Totals(totals), m_Rtts(rtts), m_Running(running),
          m_Measuring(measuring), m_Searches(searches),
          m_Period(rate > 0 ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate))
                            : Clock::duration::zero()) {}

    void Start(const tcp::endpoint& endpoint) {
        m_Ws.next_layer().async_connect(endpoint, [self = shared_from_this()](boost::system::error_code ec) {
            if (ec) return self->Fail();
            self->m_Ws.next_layer().set_option(tcp::no_delay(true));
            self->m_Ws.auto_fragment(false);
            self->m_Ws.async_handshake("127.0.0.1", "/", [self](boost::system::error_code ec) {
                if (ec) return self->Fail();
                self->Write(tv::gameload::IntroductionFrame(self->m_Id));
                self->Read();
            });
        });
    }

    // Side 0 opens every pair's exchange, paced ones `offset` into the first period: real
    // clients move out of step, and pairs that all moved at the same instant would measure
    // the wait behind a burst of every pair's frame instead of the relay's round trip.
    void Begin(Clock::duration offset) {
        if (m_Side != 0) return;
        if (offset == Clock::duration::zero()) return SendMove(1);
        m_Timer.expires_after(offset);
        m_Timer.async_wait([self = shared_from_this()](boost::system::error_code ec) {
            if (!ec && self->m_Running) self->SendMove(1);
        });
    }
    int Side() const { return m_Side; }

private:
    void Fail() {
        if (!m_Failed) m_Totals.failed++;
        m_Failed = true;
    }

    void Write(std::string text) {
        m_Out = std::move(text);
        m_Ws.async_write(net::buffer(m_Out), [self = shared_from_this()](boost::system::error_code ec, size_t) {
            if (ec) self->Fail();
        });
    }

    void SendMove(uint64_t seq) {
        m_LastSent = seq;
        m_SentAt = Clock::now();
        char text[64];
        int n = std::snprintf(text, sizeof text, "g*ch%%%sx%llu", m_Id.c_str(), (unsigned long long)seq);
        m_Totals.sent++;
        Write(std::string(text, size_t(n)));
    }

    void Read() {
        m_Ws.async_read(m_Buffer, [self = shared_from_this()](boost::system::error_code ec, size_t) {
            if (ec) {
                if (self->m_Running) self->Fail();
                return;
            }
            auto data = self->m_Buffer.data();
            std::string_view text(static_cast<const char*>(data.data()), data.size());
            self->Handle(text);
            self->m_Buffer.consume(self->m_Buffer.size());
            self->Read();
        });
    }

    void Handle(std::string_view text) {
        if (text.rfind("g*ch%", 0) == 0) return HandleMove(text.substr(5));
        if (text.rfind("n*vn%", 0) == 0) {
            if (m_Searches) Write("n*fm");
            else m_Totals.ready++;
        } else if (text.rfind("n*fom%", 0) == 0) {
            // The partner's name carries its number: a server gives the ID of a player it has
            // not checked as empty, and these clients have no sessions.
            size_t at = text.find("\"Nm\":\"load");
            if (at != std::string_view::npos) {
                at += 10;
                m_PartnerId = std::string(text.substr(at, text.find('"', at) - at));
            }
        } else if (text.rfind("n*sm%", 0) == 0 && text.size() > 5) {
            m_Side = text[5] - '0';
            m_Totals.ready++;
        } else if (text == "n*od" || text == "n*cl") {
            if (m_Running) Fail();
        }
    }

    void HandleMove(std::string_view payload) {
        size_t x = payload.find('x');
        std::string_view sender = payload.substr(0, x);
        uint64_t seq = 0;
        std::string_view rest = x == std::string_view::npos ? std::string_view{} : payload.substr(x + 1);
        std::from_chars(rest.data(), rest.data() + rest.size(), seq);
        Clock::time_point now = Clock::now();
        if (sender != m_PartnerId) {
            m_Totals.misrouted++;
            return;
        }
        m_Totals.received++;
        uint64_t expected = m_LastSent + 1;
        if (seq == expected) {
            // Paced, only side 0's wait is a round trip (side 1's includes the pause).
            bool roundTrip = m_Period == Clock::duration::zero() || m_Side == 0;
            if (m_LastSent > 0 && m_Measuring && roundTrip) {
                auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now - m_SentAt).count();
                m_Rtts.push_back(uint32_t(std::min<int64_t>(ns, UINT32_MAX)));
            }
        } else if (seq <= m_LastReceived) {
            m_Totals.duplicated++;
            return;
        } else if (seq < expected) {
            m_Totals.reordered++;
        } else {
            m_Totals.gaps++;  // frames in between never came
        }
        m_LastReceived = seq;
        if (!m_Running) return;
        // Paced: side 0 opens the next round trip one period after it opened the last one.
        if (m_Period != Clock::duration::zero() && m_Side == 0) {
            m_Timer.expires_at(m_SentAt + m_Period);
            m_Timer.async_wait([self = shared_from_this(), seq](boost::system::error_code ec) {
                if (!ec && self->m_Running) self->SendMove(seq + 1);
            });
            return;
        }
        SendMove(seq + 1);
    }

    websocket::stream<tcp::socket> m_Ws;
    net::steady_timer m_Timer;
    boost::beast::flat_buffer m_Buffer;
    std::string m_Out;
    std::string m_Id, m_PartnerId;
    Totals& m_Totals;
    std::vector<uint32_t>& m_Rtts;
    const std::atomic<bool>& m_Running;
    const std::atomic<bool>& m_Measuring;
    bool m_Searches;
    Clock::duration m_Period;
    int m_Side = -1;
    bool m_Failed = false;
    uint64_t m_LastSent = 0, m_LastReceived = 0;
    Clock::time_point m_SentAt;
};

struct ClientPool {
    std::vector<std::unique_ptr<net::io_context>> contexts;
    std::vector<std::vector<uint32_t>> rtts;
    std::vector<std::thread> threads;
    std::vector<std::shared_ptr<LoadClient>> clients;
    std::vector<size_t> clientThread;

    ClientPool(int count, int firstCore, bool realtime) : rtts(size_t(count)) {
        for (int i = 0; i < count; ++i) contexts.push_back(std::make_unique<net::io_context>(1));
        for (int i = 0; i < count; ++i) {
            threads.emplace_back([this, i, firstCore, realtime] {
                (void)firstCore;  // clients float: the machine may be shared
                MaybeRealtime(realtime);
                auto guard = net::make_work_guard(*contexts[size_t(i)]);
                // Busy polling: the server's sends then find no sleeping reader to wake, as
                // with real clients behind a network card, so its figures are its own work.
                // Real-time threads must sleep when idle (the kernel throttles spinning ones).
                auto& context = *contexts[size_t(i)];
                if (realtime) context.run();
                else while (!stopping) context.poll();
            });
        }
    }
    std::atomic<bool> stopping{false};
    void Stop() {
        stopping = true;
        for (auto& c : contexts) c->stop();
        for (auto& t : threads) t.join();
    }
};

bool WaitFor(const std::atomic<int>& counter, int target, const std::atomic<int>& failed, double seconds) {
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (counter < target && failed == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return counter >= target;
}

int RunRelay(const Options& o, const tcp::endpoint& endpoint, int serverPid) {
    Totals totals;
    std::atomic<bool> running{true}, measuring{false};
    ClientPool pool(o.clientThreads, o.serverThreads, o.realtime);
    int clients = o.pairs * 2;
    for (int i = 0; i < clients; ++i) {
        size_t t = size_t(i) % pool.contexts.size();
        auto c = std::make_shared<LoadClient>(*pool.contexts[t], 100000 + i, totals, pool.rtts[t], running, measuring, true,
                                             o.rate);
        pool.clients.push_back(c);
        pool.clientThread.push_back(t);
        net::post(*pool.contexts[t], [c, endpoint] { c->Start(endpoint); });
        if (i % 200 == 199) std::this_thread::sleep_for(std::chrono::milliseconds(20));  // gentle on the backlog
    }
    if (!WaitFor(totals.ready, clients, totals.failed, 60)) {
        std::fprintf(stderr, "gameload: only %d of %d clients were paired (%d failed)\n", totals.ready.load(), clients,
                     totals.failed.load());
        pool.Stop();
        return 1;
    }
    auto period = o.rate > 0 ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / o.rate))
                             : Clock::duration::zero();
    for (size_t i = 0; i < pool.clients.size(); ++i) {
        auto offset = period * int64_t(i) / int64_t(pool.clients.size());
        net::post(*pool.contexts[pool.clientThread[i]], [c = pool.clients[i], offset] { c->Begin(offset); });
    }

    std::this_thread::sleep_for(std::chrono::seconds(1));  // warm-up
    uint64_t received0 = totals.received;
    double cpu0 = serverPid ? CpuSeconds(serverPid) : 0;
    auto t0 = Clock::now();
    measuring = true;
    std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds));
    measuring = false;
    uint64_t received1 = totals.received;
    double cpu1 = serverPid ? CpuSeconds(serverPid) : 0;
    double elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
    running = false;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // frames in flight land
    pool.Stop();

    std::vector<uint32_t> all;
    for (auto& r : pool.rtts) all.insert(all.end(), r.begin(), r.end());
    std::sort(all.begin(), all.end());
    auto pct = [&](double p) { return all.empty() ? 0.0 : all[size_t(p * double(all.size() - 1))] / 1000.0; };
    // Every frame sent must have arrived once at the partner by now.
    uint64_t lost = totals.sent - totals.received - totals.misrouted - totals.duplicated + totals.gaps;
    double rate = double(received1 - received0) / elapsed;
    double cpu = cpu1 - cpu0;
    std::printf("{\"mode\":\"relay\",\"rate_per_client\":%.0f,\"pairs\":%d,\"server_threads\":%d,\"client_threads\":%d,\"seconds\":%.1f,"
                "\"relayed_per_s\":%.0f,\"server_cpu_s\":%.2f,\"relayed_per_server_cpu_s\":%.0f,"
                "\"rtt_p50_us\":%.1f,\"rtt_p99_us\":%.1f,\"rtt_samples\":%zu,"
                "\"sent\":%llu,\"received\":%llu,\"lost\":%llu,\"duplicated\":%llu,\"reordered\":%llu,"
                "\"misrouted\":%llu,\"failed_clients\":%d}\n",
                o.rate, o.pairs, o.serverThreads, o.clientThreads, elapsed, rate, cpu, cpu > 0 ? double(received1 - received0) / cpu : 0.0,
                pct(0.50), pct(0.99), all.size(), (unsigned long long)totals.sent.load(),
                (unsigned long long)totals.received.load(), (unsigned long long)lost,
                (unsigned long long)totals.duplicated.load(), (unsigned long long)totals.reordered.load(),
                (unsigned long long)totals.misrouted.load(), totals.failed.load());
    return lost || totals.duplicated || totals.reordered || totals.misrouted ? 3 : 0;
}

int RunIdle(const Options& o, const tcp::endpoint& endpoint, int serverPid) {
    Totals totals;
    std::atomic<bool> running{true}, measuring{false};
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    long before = serverPid ? ResidentKiB(serverPid) : 0;
    ClientPool pool(o.clientThreads, o.serverThreads, o.realtime);
    for (int i = 0; i < o.connections; ++i) {
        size_t t = size_t(i) % pool.contexts.size();
        auto c = std::make_shared<LoadClient>(*pool.contexts[t], 200000 + i, totals, pool.rtts[t], running, measuring, false);
        pool.clients.push_back(c);
        net::post(*pool.contexts[t], [c, endpoint] { c->Start(endpoint); });
        if (i % 200 == 199) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    bool ok = WaitFor(totals.ready, o.connections, totals.failed, 120);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    long after = serverPid ? ResidentKiB(serverPid) : 0;
    if (serverPid && o.port == 0) {
        kill(serverPid, SIGUSR1);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    std::printf("{\"mode\":\"idle\",\"connections\":%d,\"introduced\":%d,\"failed\":%d,\"server_rss_before_kib\":%ld,"
                "\"server_rss_after_kib\":%ld,\"bytes_per_connection\":%.0f}\n",
                o.connections, totals.ready.load(), totals.failed.load(), before, after,
                o.connections ? double(after - before) * 1024.0 / o.connections : 0.0);
    running = false;
    pool.Stop();
    return ok ? 0 : 1;
}

bool ParseArgs(int argc, char** argv, Options& o) {
    int i = 1;
    if (i < argc && argv[i][0] != '-') o.mode = argv[i++];
    for (; i < argc; ++i) {
        std::string_view a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--pairs") o.pairs = std::atoi(next());
        else if (a == "--connections") o.connections = std::atoi(next());
        else if (a == "--seconds") o.seconds = std::atof(next());
        else if (a == "--rate") o.rate = std::atof(next());
        else if (a == "--realtime") o.realtime = true;
        else if (a == "--server-threads") o.serverThreads = std::max(1, std::atoi(next()));
        else if (a == "--client-threads") o.clientThreads = std::max(1, std::atoi(next()));
        else if (a == "--server-pid") o.serverPid = std::atoi(next());
        else if (a == "--url") {
            std::string url = next();  // ws://HOST:PORT/
            if (url.rfind("ws://", 0) == 0) url = url.substr(5);
            url = url.substr(0, url.find('/'));
            size_t colon = url.rfind(':');
            if (colon == std::string::npos) return false;
            o.host = url.substr(0, colon);
            o.port = std::atoi(url.c_str() + colon + 1);
        } else return false;
    }
    return o.mode == "relay" || o.mode == "idle";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "nodes") return tv::gameload::RunNodes(argc - 1, argv + 1);
    Options o;
    if (!ParseArgs(argc, argv, o)) {
        std::fprintf(stderr, "usage: tarvona_gameload relay|idle [--pairs N] [--connections N] [--seconds S] "
                             "[--rate F] [--realtime] [--server-threads T] [--client-threads C] [--url ws://HOST:PORT/ --server-pid PID]\n"
                             "       tarvona_gameload nodes --urls ws://HOST:PORT/,... (tarvona_gameload nodes --help)\n");
        return 2;
    }
    tv::gameload::RaiseFileLimit();
    signal(SIGPIPE, SIG_IGN);
    int port = o.port, serverPid = o.serverPid, child = 0;
    if (port == 0) {
        child = StartServerChild(o, port);
        serverPid = child;
        if (!child || !port) return 1;
    }
    tcp::endpoint endpoint(net::ip::make_address(o.host), (unsigned short)port);
    int rc = o.mode == "relay" ? RunRelay(o, endpoint, serverPid) : RunIdle(o, endpoint, serverPid);
    if (child) {
        kill(child, SIGTERM);
        for (int i = 0; i < 100 && waitpid(child, nullptr, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    return rc;
}
