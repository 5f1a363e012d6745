#pragma once
// The server's one metrics registry: counters, histograms and read-on-demand gauges, each
// registered once by name (and labels) and rendered in the Prometheus text format.
// Recording is a relaxed atomic add; only registration and rendering take the lock, so
// callers keep the reference they got (ServerCounters does that for the common ones).
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tv::ops {

class Counter {
public:
    void Add(std::uint64_t n = 1) { m_Value.fetch_add(n, std::memory_order_relaxed); }
    std::uint64_t Value() const { return m_Value.load(std::memory_order_relaxed); }

private:
    std::atomic<std::uint64_t> m_Value{0};
};

// Durations in seconds, in fixed buckets from 0.1 ms to 10 s.
class Histogram {
public:
    static constexpr std::array<double, 12> kBounds{0.0001, 0.0005, 0.001, 0.0025, 0.005, 0.01,
                                                    0.025,  0.05,   0.1,   0.5,    1.0,   10.0};
    void Observe(double seconds);
    void Observe(std::chrono::steady_clock::duration d) { Observe(std::chrono::duration<double>(d).count()); }
    std::uint64_t Count() const { return m_Count.load(std::memory_order_relaxed); }

private:
    friend class Registry;
    std::array<std::atomic<std::uint64_t>, kBounds.size()> m_Buckets{};
    std::atomic<std::uint64_t> m_Count{0};
    std::atomic<std::uint64_t> m_SumMicros{0};
};

// Times a scope into a histogram.
class ScopedTimer {
public:
    explicit ScopedTimer(Histogram& h) : m_H(h), m_Start(std::chrono::steady_clock::now()) {}
    ~ScopedTimer() { m_H.Observe(std::chrono::steady_clock::now() - m_Start); }
    ScopedTimer(const ScopedTimer&) = delete;
    ScopedTimer& operator=(const ScopedTimer&) = delete;

private:
    Histogram& m_H;
    std::chrono::steady_clock::time_point m_Start;
};

class Registry {
public:
    static Registry& Get();

    // `labels` as the text format writes them: `route="/health",status="200"` (values are
    // escaped by Label). The same name and labels give the same metric.
    Counter& CounterOf(const std::string& name, const std::string& help, const std::string& labels = {});
    Histogram& HistogramOf(const std::string& name, const std::string& help, const std::string& labels = {});
    // Read when rendered; re-registering a name and labels replaces the reader.
    void SetGauge(const std::string& name, const std::string& help, std::function<double()> read,
                  const std::string& labels = {});
    void RemoveGauge(const std::string& name, const std::string& labels = {});

    std::string Render();

    static std::string Label(std::string_view key, std::string_view value);

private:
    struct Family {
        std::string help;
        const char* type = "counter";
        std::map<std::string, std::unique_ptr<Counter>> counters;
        std::map<std::string, std::unique_ptr<Histogram>> histograms;
        std::map<std::string, std::function<double()>> gauges;
    };
    Family& FamilyOf(const std::string& name, const std::string& help, const char* type);

    std::mutex m_Lock;
    std::map<std::string, Family> m_Families;
};

// The counters the game server and the listener move on their hot paths.
struct ServerCounters {
    Counter& Introductions;
    Counter& IntroductionsRefused;
    Counter& Matches;
    Counter& FramesRelayed;
    Counter& DroppedRefused;  // by the match's referee
    Counter& DroppedTooLarge;
    Counter& DroppedBinary;
    Counter& DroppedRate;
    Histogram& DatabaseRoundTrip;
    Histogram& RedisRoundTrip;
    // Frames queued for a connection by a thread other than its own: each may wake that
    // thread. Matches whose sides share a thread add none.
    Counter& FramesAcrossThreads;
};
ServerCounters& Counters();

}  // namespace tv::ops
