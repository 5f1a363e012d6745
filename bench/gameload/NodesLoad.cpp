// tarvona_gameload nodes: load over several running server nodes that share one Redis.
//
//   tarvona_gameload nodes --urls ws://H:P/,ws://H:P/,... [--server-pids P,P,...] [--pairs N]
//       [--seconds S] [--rate F] [--client-threads C] [--redis-port P] [--new-pair-every-ms M]
//
// Client i connects to node i % nodes and asks for a quick match, one pair searching at a
// time, so the shared queue pairs client 2k with 2k + 1 across two nodes. Side 0 sends a chat
// frame ("g*ch", relayed by the referee without a battle) F times a second, whatever became
// of the last one, so a lost frame never stalls a pair; side 1 answers each frame at once.
// F 0: side 0 sends its next frame as soon as the answer to the last one arrives (one frame
// in flight per pair). Every frame carries its sender's id and the sender's own sequence
// number (an answer also the number it answers), so a receiver counts frames from anyone but
// its partner, duplicates and frames out of order; each frame's send time is kept, so a lost
// frame is told by when it was sent: before, during or after a Redis outage (watched with
// PING every 20 ms on --redis-port), or just before it (still on its way when Redis went).
// With --new-pair-every-ms, two more clients (on different nodes) connect and search every
// M ms for the whole run, repeating their search once a second as the game does; reported is
// how soon after Redis answers again the first of them is paired. The nodes' processes
// (--server-pids) must still be alive at the end. Client threads sleep when idle (no busy
// polling as in relay mode): the figures include the clients' wake-ups on a shared machine.
#include "NodesLoad.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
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
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LoadFrames.h"
#include "ProcessFigures.h"

namespace tv::gameload {
namespace {

namespace net = boost::asio;
namespace websocket = boost::beast::websocket;
using net::ip::tcp;
using Clock = std::chrono::steady_clock;
constexpr int64_t kNever = -1;

struct Options {
    std::vector<tcp::endpoint> nodes;
    std::vector<int> serverPids;
    int pairs = 1000;
    double seconds = 10;
    double rate = 20;
    int clientThreads = 4;
    int redisPort = 0;
    int newPairEveryMs = 0;
};

// What every client shares: the run's clock and a few counters read while it runs.
struct Run {
    Clock::time_point start = Clock::now();
    std::atomic<bool> running{true}, measuring{false};
    std::atomic<uint64_t> received{0};
    std::atomic<int> paired{0};
    int64_t Now() const { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count(); }
};

// Redis's outage as this process saw it: when PING first failed and when it answered again.
class RedisWatch {
public:
    RedisWatch(const Run& run, int port) : m_Run(run), m_Port(port) {
        if (port) m_Thread = std::thread([this] { Loop(); });
    }
    ~RedisWatch() {
        m_Stop = true;
        if (m_Thread.joinable()) m_Thread.join();
    }
    int64_t DownAt() const { return m_DownAt; }
    int64_t UpAt() const { return m_UpAt; }

private:
    bool Pong() const {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0) return false;
        timeval timeout{0, 200000};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(m_Port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        char reply[16] = {};
        bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                  write(fd, "PING\r\n", 6) == 6 && read(fd, reply, 5) == 5 && std::string_view(reply, 5) == "+PONG";
        close(fd);
        return ok;
    }
    void Loop() {
        while (!m_Stop) {
            bool up = Pong();
            if (!up && m_DownAt == kNever) m_DownAt = m_Run.Now();
            if (up && m_DownAt != kNever && m_UpAt == kNever) m_UpAt = m_Run.Now();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    const Run& m_Run;
    int m_Port;
    std::atomic<bool> m_Stop{false};
    std::atomic<int64_t> m_DownAt{kNever}, m_UpAt{kNever};
    std::thread m_Thread;
};

class NodeClient : public std::enable_shared_from_this<NodeClient> {
public:
    NodeClient(net::io_context& context, int id, int node, Clock::duration period, Run& run)
        : m_Ws(context), m_Timer(context), m_Id(std::to_string(id)), m_Node(node), m_Period(period), m_Run(run) {}

    void Start(const tcp::endpoint& endpoint) {
        m_Ws.next_layer().async_connect(endpoint, [self = shared_from_this()](boost::system::error_code ec) {
            if (ec) return self->Fail();
            self->m_Ws.next_layer().set_option(tcp::no_delay(true));
            self->m_Ws.auto_fragment(false);
            self->m_Ws.async_handshake("127.0.0.1", "/", [self](boost::system::error_code ec) {
                if (ec) return self->Fail();
                self->Write(IntroductionFrame(self->m_Id));
                self->Read();
            });
        });
    }

    // Side 0 opens every pair's exchange.
    void Begin() {
        if (m_Side != 0 || m_Ended) return;
        m_NextAt = Clock::now();
        if (m_Period == Clock::duration::zero()) return Send({});
        Tick();
    }

    const std::string& Id() const { return m_Id; }
    const std::string& PartnerId() const { return m_PartnerId; }
    int Node() const { return m_Node; }
    int Side() const { return m_Side; }
    bool Failed() const { return m_Failed; }
    int64_t PairedAt() const { return m_PairedAt; }
    int64_t ConnectedAt() const { return m_ConnectedAt; }
    const std::string& Notice() const { return m_Notice; }
    int64_t NoticeAt() const { return m_NoticeAt; }
    const std::vector<int64_t>& SentAt() const { return m_SentAt; }        // by own sequence - 1
    const std::vector<uint8_t>& Receipts() const { return m_Receipts; }   // by partner's sequence - 1
    const std::vector<uint32_t>& RoundTrips() const { return m_RoundTrips; }
    uint64_t Misrouted() const { return m_Misrouted; }
    uint64_t Reordered() const { return m_Reordered; }

private:
    void Fail() { m_Failed = true; }

    void Write(std::string text) {
        m_Out.push_back(std::move(text));
        if (m_Out.size() == 1) WriteFront();
    }
    // One write in flight; the rest wait in order.
    void WriteFront() {
        m_Ws.async_write(net::buffer(m_Out.front()), [self = shared_from_this()](boost::system::error_code ec, size_t) {
            self->m_Out.pop_front();
            if (ec) return self->Fail();
            if (!self->m_Out.empty()) self->WriteFront();
        });
    }

    void Search() {
        if (m_Side >= 0 || m_Ended || !m_Run.running) return;
        Write("n*fm");
        m_Timer.expires_after(std::chrono::seconds(1));
        m_Timer.async_wait([self = shared_from_this()](boost::system::error_code ec) {
            if (!ec) self->Search();
        });
    }

    void Tick() {
        if (!m_Run.running || m_Ended) return;
        Send({});
        m_NextAt += m_Period;
        m_Timer.expires_at(m_NextAt);
        m_Timer.async_wait([self = shared_from_this()](boost::system::error_code ec) {
            if (!ec) self->Tick();
        });
    }

    void Send(std::string_view answering) {
        m_SentAt.push_back(m_Run.Now());
        std::string text = "g*ch%" + m_Id + "x" + std::to_string(m_SentAt.size());
        if (!answering.empty()) text.append("e").append(answering);
        Write(std::move(text));
    }

    void Read() {
        m_Ws.async_read(m_Buffer, [self = shared_from_this()](boost::system::error_code ec, size_t) {
            if (ec) {
                if (self->m_Run.running && !self->m_Ended) self->Fail();
                return;
            }
            auto data = self->m_Buffer.data();
            self->Handle(std::string_view(static_cast<const char*>(data.data()), data.size()));
            self->m_Buffer.consume(self->m_Buffer.size());
            self->Read();
        });
    }

    void Handle(std::string_view text) {
        if (text.rfind("g*ch%", 0) == 0) return HandleMove(text.substr(5));
        if (text.rfind("n*vn%", 0) == 0) {
            m_ConnectedAt = m_Run.Now();
            Search();
        } else if (text.rfind("n*fom%", 0) == 0) {
            // The partner's name carries its number (unchecked players' IDs reach partners empty).
            size_t at = text.find("\"Nm\":\"load");
            if (at != std::string_view::npos) {
                at += 10;
                m_PartnerId = std::string(text.substr(at, text.find('"', at) - at));
            }
        } else if (text.rfind("n*sm%", 0) == 0 && text.size() > 5 && m_Side < 0) {
            m_Side = text[5] - '0';
            m_PairedAt = m_Run.Now();
            m_Timer.cancel();
            m_Run.paired++;
        } else if (text == "n*od" || text == "n*cl") {
            // The server ended this client's match (or refused it): it stops sending.
            if (m_Notice.empty()) {
                m_Notice = std::string(text.substr(2));
                m_NoticeAt = m_Run.Now();
            }
            m_Ended = true;
            m_Timer.cancel();
        }
    }

    // "<sender>x<its sequence>[e<the sequence it answers>]"
    void HandleMove(std::string_view payload) {
        size_t x = payload.find('x');
        if (x == std::string_view::npos || payload.substr(0, x) != m_PartnerId) {
            m_Misrouted++;
            return;
        }
        std::string_view rest = payload.substr(x + 1);
        size_t e = rest.find('e');
        uint64_t seq = 0, answers = 0;
        std::from_chars(rest.data(), rest.data() + std::min(e, rest.size()), seq);
        if (e != std::string_view::npos) std::from_chars(rest.data() + e + 1, rest.data() + rest.size(), answers);
        if (seq == 0) {
            m_Misrouted++;
            return;
        }
        if (m_Receipts.size() < seq) m_Receipts.resize(size_t(seq), 0);
        if (m_Receipts[seq - 1]++ == 0) {
            if (seq < m_HighestSeen) m_Reordered++;
            m_HighestSeen = std::max(m_HighestSeen, seq);
            m_Run.received++;
        }
        if (m_Side == 1) {
            if (m_Run.running && !m_Ended) Send(rest.substr(0, e));
            return;
        }
        if (answers == 0 || answers > m_SentAt.size()) return;
        if (m_Run.measuring) m_RoundTrips.push_back(uint32_t(std::min<int64_t>((m_Run.Now() - m_SentAt[answers - 1]) / 1000, UINT32_MAX)));
        if (m_Period == Clock::duration::zero() && answers == m_SentAt.size() && m_Run.running && !m_Ended) Send({});
    }

    websocket::stream<tcp::socket> m_Ws;
    net::steady_timer m_Timer;
    boost::beast::flat_buffer m_Buffer;
    std::deque<std::string> m_Out;
    std::string m_Id, m_PartnerId;
    int m_Node;
    Clock::duration m_Period;
    Run& m_Run;
    Clock::time_point m_NextAt;
    int m_Side = -1;
    bool m_Failed = false, m_Ended = false;
    int64_t m_ConnectedAt = kNever, m_PairedAt = kNever, m_NoticeAt = kNever;
    std::string m_Notice;
    std::vector<int64_t> m_SentAt;
    std::vector<uint8_t> m_Receipts;
    std::vector<uint32_t> m_RoundTrips;
    uint64_t m_HighestSeen = 0, m_Misrouted = 0, m_Reordered = 0;
};

class ClientThreads {
public:
    explicit ClientThreads(int count) {
        for (int i = 0; i < count; ++i) m_Contexts.push_back(std::make_unique<net::io_context>(1));
        for (auto& context : m_Contexts)
            m_Threads.emplace_back([c = context.get()] {
                auto guard = net::make_work_guard(*c);
                c->run();
            });
    }
    net::io_context& For(size_t i) { return *m_Contexts[i % m_Contexts.size()]; }
    void Stop() {
        for (auto& c : m_Contexts) c->stop();
        for (auto& t : m_Threads) t.join();
        m_Threads.clear();
    }
    ~ClientThreads() { Stop(); }

private:
    std::vector<std::unique_ptr<net::io_context>> m_Contexts;
    std::vector<std::thread> m_Threads;
};

std::vector<std::string> SplitCommas(std::string_view text) {
    std::vector<std::string> out;
    while (!text.empty()) {
        size_t comma = text.find(',');
        out.emplace_back(text.substr(0, comma));
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    }
    return out;
}

bool ParseEndpoint(std::string url, tcp::endpoint& out) {  // ws://HOST:PORT/
    if (url.rfind("ws://", 0) == 0) url = url.substr(5);
    url = url.substr(0, url.find('/'));
    size_t colon = url.rfind(':');
    if (colon == std::string::npos) return false;
    boost::system::error_code ec;
    auto address = net::ip::make_address(url.substr(0, colon), ec);
    if (ec) return false;
    out = tcp::endpoint(address, (unsigned short)std::atoi(url.c_str() + colon + 1));
    return true;
}

bool ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--urls") {
            for (const auto& url : SplitCommas(next())) {
                tcp::endpoint endpoint;
                if (!ParseEndpoint(url, endpoint)) return false;
                o.nodes.push_back(endpoint);
            }
        } else if (a == "--server-pids") {
            for (const auto& pid : SplitCommas(next())) o.serverPids.push_back(std::atoi(pid.c_str()));
        } else if (a == "--pairs") o.pairs = std::max(1, std::atoi(next()));
        else if (a == "--seconds") o.seconds = std::atof(next());
        else if (a == "--rate") o.rate = std::atof(next());
        else if (a == "--client-threads") o.clientThreads = std::max(1, std::atoi(next()));
        else if (a == "--redis-port") o.redisPort = std::atoi(next());
        else if (a == "--new-pair-every-ms") o.newPairEveryMs = std::atoi(next());
        else return false;
    }
    return !o.nodes.empty();
}

double Percentile(const std::vector<uint32_t>& sorted, double p) {
    return sorted.empty() ? 0.0 : sorted[size_t(p * double(sorted.size() - 1))] / 1000.0;
}

// Lost frames of pairs still playing by when they were sent, against the outage Redis had (if
// any); apart from them, those of pairs that the server told to end.
struct Losses {
    uint64_t before = 0, inFlight = 0, during = 0, recovering = 0, after = 0, inEndedPairs = 0;
    uint64_t Total() const { return before + inFlight + during + recovering + after + inEndedPairs; }
};
// Sent this long before Redis was seen gone: still on the way (a node's queue, Redis) when it
// went, and so lost with it; the watch itself notices an outage up to 20 ms late.
constexpr int64_t kInFlightNs = 250'000'000;
constexpr int64_t kRecoveryNs = 2'000'000'000;  // after Redis answers, while the nodes find it again

Losses CountLosses(const std::vector<std::shared_ptr<NodeClient>>& clients, int64_t downAt, int64_t upAt,
                   uint64_t& duplicated) {
    std::map<std::string, const NodeClient*> byId;
    for (const auto& c : clients) byId[c->Id()] = c.get();
    Losses losses;
    for (const auto& c : clients) {
        auto partner = byId.find(c->PartnerId());
        if (c->Side() < 0 || partner == byId.end()) continue;
        const auto& sent = partner->second->SentAt();
        const auto& got = c->Receipts();
        bool ended = !c->Notice().empty() || !partner->second->Notice().empty();
        for (size_t i = 0; i < got.size(); ++i)
            if (got[i] > 1) duplicated += got[i] - 1u;
        for (size_t i = 0; i < sent.size(); ++i) {
            if (i < got.size() && got[i] > 0) continue;
            int64_t at = sent[i];
            if (ended) {
                losses.inEndedPairs++;
                continue;
            }
            if (downAt == kNever || at < downAt - kInFlightNs) losses.before++;
            else if (at < downAt) losses.inFlight++;
            else if (upAt == kNever || at < upAt) losses.during++;
            else if (at < upAt + kRecoveryNs) losses.recovering++;
            else losses.after++;
        }
    }
    return losses;
}

double Seconds(int64_t ns) { return ns == kNever ? -1.0 : double(ns) / 1e9; }

}  // namespace

int RunNodes(int argc, char** argv) {
    Options o;
    if (!ParseArgs(argc, argv, o)) {
        std::fprintf(stderr, "usage: tarvona_gameload nodes --urls ws://H:P/,... [--server-pids P,...] [--pairs N] "
                             "[--seconds S] [--rate F] [--client-threads C] [--redis-port P] [--new-pair-every-ms M]\n");
        return 2;
    }
    RaiseFileLimit();
    signal(SIGPIPE, SIG_IGN);
    Run run;
    RedisWatch redis(run, o.redisPort);
    ClientThreads threads(o.clientThreads);
    auto period = o.rate > 0 ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / o.rate))
                             : Clock::duration::zero();
    const int nodes = int(o.nodes.size());
    std::vector<std::shared_ptr<NodeClient>> clients, newcomers;
    std::mutex newcomersLock;
    auto open = [&](int id, int node, Clock::duration pace) {
        auto c = std::make_shared<NodeClient>(threads.For(size_t(id)), id, node, pace, run);
        net::post(threads.For(size_t(id)), [c, endpoint = o.nodes[size_t(node)]] { c->Start(endpoint); });
        return c;
    };
    // One pair searching at a time: the queue then pairs client 2k with 2k + 1, on two nodes.
    for (int k = 0; k < o.pairs; ++k) {
        clients.push_back(open(100000 + 2 * k, (2 * k) % nodes, period));
        clients.push_back(open(100001 + 2 * k, (2 * k + 1) % nodes, period));
        auto deadline = Clock::now() + std::chrono::seconds(5);
        while (run.paired < 2 * (k + 1) && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (run.paired < 2 * (k + 1)) {
            std::fprintf(stderr, "gameload: pair %d of %d was not paired within 5 s\n", k + 1, o.pairs);
            return 1;
        }
    }
    for (auto& c : clients) net::post(threads.For(size_t(std::stoi(c->Id()))), [c] { c->Begin(); });
    std::fprintf(stderr, "gameload: %d pairs over %d nodes exchanging frames\n", o.pairs, nodes);

    // Newcomers: one pair every M ms, its two clients on neighbouring nodes; they only pair.
    std::thread opener;
    if (o.newPairEveryMs > 0)
        opener = std::thread([&] {
            for (int k = 0; run.running; ++k) {
                auto a = open(300000 + 2 * k, (2 * k) % nodes, Clock::duration::zero());
                auto b = open(300001 + 2 * k, (2 * k + 1) % nodes, Clock::duration::zero());
                {
                    std::lock_guard lock(newcomersLock);
                    newcomers.push_back(a);
                    newcomers.push_back(b);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(o.newPairEveryMs));
            }
        });

    std::this_thread::sleep_for(std::chrono::seconds(1));  // warm-up
    std::vector<double> cpu0;
    for (int pid : o.serverPids) cpu0.push_back(CpuSeconds(pid));
    uint64_t received0 = run.received;
    auto t0 = Clock::now();
    run.measuring = true;
    std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds));
    run.measuring = false;
    uint64_t received1 = run.received;
    double elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
    std::vector<double> cpu;
    for (size_t i = 0; i < o.serverPids.size(); ++i) cpu.push_back(CpuSeconds(o.serverPids[i]) - cpu0[i]);
    run.running = false;
    if (opener.joinable()) opener.join();
    // Frames still on their way land (late is not lost): until none has come for a second.
    auto drainStart = Clock::now();
    for (uint64_t last = ~0ull; last != run.received && Clock::now() - drainStart < std::chrono::seconds(30);) {
        last = run.received;
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    double drained = std::chrono::duration<double>(Clock::now() - drainStart).count();
    threads.Stop();

    int alive = 0;
    for (int pid : o.serverPids) alive += kill(pid, 0) == 0 ? 1 : 0;
    std::vector<uint32_t> rtts;
    uint64_t sent = 0, misrouted = 0, reordered = 0, duplicated = 0;
    int failed = 0, crossNode = 0;
    std::map<std::string, int> notices;
    double firstNotice = -1, lastNotice = -1;  // seconds into the run
    std::map<std::string, const NodeClient*> byId;
    for (const auto& c : clients) byId[c->Id()] = c.get();
    for (const auto& c : clients) {
        rtts.insert(rtts.end(), c->RoundTrips().begin(), c->RoundTrips().end());
        sent += c->SentAt().size();
        misrouted += c->Misrouted();
        reordered += c->Reordered();
        failed += c->Failed() ? 1 : 0;
        if (!c->Notice().empty()) {
            notices[c->Notice()]++;
            double at = Seconds(c->NoticeAt());
            firstNotice = firstNotice < 0 ? at : std::min(firstNotice, at);
            lastNotice = std::max(lastNotice, at);
        }
        auto partner = byId.find(c->PartnerId());
        if (c->Side() == 0 && partner != byId.end() && partner->second->Node() != c->Node()) crossNode++;
    }
    std::sort(rtts.begin(), rtts.end());
    const int64_t downAt = redis.DownAt(), upAt = redis.UpAt();
    Losses lost = CountLosses(clients, downAt, upAt, duplicated);

    // Newcomers: how many paired, and the first pairing after Redis answered again.
    int newcomersPaired = 0, newcomersRefused = 0;
    int64_t firstPairAfterUp = kNever;
    for (const auto& c : newcomers) {
        if (c->PairedAt() != kNever) newcomersPaired++;
        if (c->Notice() == "cl") newcomersRefused++;
        if (upAt != kNever && c->PairedAt() >= upAt && (firstPairAfterUp == kNever || c->PairedAt() < firstPairAfterUp))
            firstPairAfterUp = c->PairedAt();
    }
    std::string cpuText;
    for (double s : cpu) {
        char figure[32];
        std::snprintf(figure, sizeof figure, "%s%.2f", cpuText.empty() ? "" : ",", s);
        cpuText += figure;
    }
    std::string noticeText;
    for (const auto& [code, count] : notices)
        noticeText += (noticeText.empty() ? "\"" : ",\"") + code + "\":" + std::to_string(count);
    std::printf("{\"mode\":\"nodes\",\"nodes\":%d,\"pairs\":%d,\"cross_node_pairs\":%d,\"rate_per_client\":%.0f,"
                "\"seconds\":%.1f,\"drain_s\":%.1f,\"frames_per_s\":%.0f,\"server_cpu_s\":[%s],\"rtt_p50_ms\":%.3f,\"rtt_p99_ms\":%.3f,"
                "\"rtt_samples\":%zu,\"sent\":%llu,\"lost\":%llu,\"lost_before_outage\":%llu,\"lost_in_flight_as_redis_went\":%llu,\"lost_during_outage\":%llu,"
                "\"lost_within_2s_after\":%llu,\"lost_later\":%llu,\"lost_in_pairs_told_to_end\":%llu,"
                "\"duplicated\":%llu,\"reordered\":%llu,\"misrouted\":%llu,\"failed_clients\":%d,\"notices\":{%s},"
                "\"redis_down_at_s\":%.3f,\"redis_up_at_s\":%.3f,\"new_pairs_opened\":%zu,\"new_clients_paired\":%d,"
                "\"new_clients_refused\":%d,\"first_new_pair_after_redis_back_ms\":%.0f,\"notices_from_s\":%.3f,\"notices_to_s\":%.3f,"
                "\"nodes_alive\":%d}\n",
                nodes, o.pairs, crossNode, o.rate, elapsed, drained, double(received1 - received0) / elapsed, cpuText.c_str(),
                Percentile(rtts, 0.50), Percentile(rtts, 0.99), rtts.size(), (unsigned long long)sent,
                (unsigned long long)lost.Total(), (unsigned long long)lost.before, (unsigned long long)lost.inFlight, (unsigned long long)lost.during,
                (unsigned long long)lost.recovering, (unsigned long long)lost.after,
                (unsigned long long)lost.inEndedPairs, (unsigned long long)duplicated, (unsigned long long)reordered,
                (unsigned long long)misrouted, failed, noticeText.c_str(), Seconds(downAt), Seconds(upAt),
                newcomers.size() / 2, newcomersPaired, newcomersRefused,
                firstPairAfterUp == kNever ? -1.0 : double(firstPairAfterUp - upAt) / 1e6, firstNotice, lastNotice, alive);
    std::fflush(stdout);
    // Faults: frames lost outside an outage, or misdelivered; a node gone; no pairing after Redis
    // came back; without an outage, any client dropped or told its match ended.
    bool outageOk = upAt == kNever || (firstPairAfterUp != kNever && firstPairAfterUp - upAt <= 5'000'000'000);
    bool calm = upAt == kNever && downAt == kNever;
    bool ok = lost.before == 0 && lost.after == 0 && duplicated == 0 && reordered == 0 && misrouted == 0 &&
              alive == int(o.serverPids.size()) && outageOk && (!calm || (failed == 0 && notices.empty()));
    return ok ? 0 : 3;
}

}  // namespace tv::gameload
