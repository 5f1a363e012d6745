/*
 * Keeps metrics grouped in families by name and turns them into one text page. Registration finds
 * or creates an entry under the registry's lock and hands back a reference, through which callers
 * then record without that lock. Histograms store each observation in at most one bucket, and
 * Render does the adding up that the text format wants. Counters and histograms are written while
 * the lock is held, gauges afterwards from copied readers.
 */
#include "ops/Metrics.h"

#include <fmt/format.h>

namespace tv::ops {

// Puts a duration in the first bucket whose bound is not below it: 0.003 passes 0.0025 and lands
// in the 0.005 bucket. Above 10 s no bucket matches, so the value shows up in the count, the sum
// and the +Inf line.
void Histogram::Observe(double seconds) {
    for (size_t i = 0; i < kBounds.size(); ++i) {
        if (seconds <= kBounds[i]) {
            m_Buckets[i].fetch_add(1, std::memory_order_relaxed);
            break;
        }
    }
    m_Count.fetch_add(1, std::memory_order_relaxed);
    // The sum is held in whole microseconds so that an integer add suffices: 0.5 s adds 500000,
    // and Render divides it back. Clamping to zero matters because converting a negative double to
    // an unsigned integer is undefined.
    m_SumMicros.fetch_add(std::uint64_t(std::max(0.0, seconds) * 1e6), std::memory_order_relaxed);
}

Registry& Registry::Get() {
    static Registry registry;
    return registry;
}

// Call with m_Lock held, as it may insert into m_Families. The first non-empty help text stays,
// while the type follows the latest registration.
Registry::Family& Registry::FamilyOf(const std::string& name, const std::string& help, const char* type) {
    auto& family = m_Families[name];
    if (family.help.empty()) family.help = help;
    family.type = type;
    return family;
}

Counter& Registry::CounterOf(const std::string& name, const std::string& help, const std::string& labels) {
    std::lock_guard lock(m_Lock);
    auto& slot = FamilyOf(name, help, "counter").counters[labels];
    // The map owns the counter through a pointer and no code here erases it, so the returned
    // reference stays valid as more are registered.
    if (!slot) slot = std::make_unique<Counter>();
    return *slot;
}

Histogram& Registry::HistogramOf(const std::string& name, const std::string& help, const std::string& labels) {
    std::lock_guard lock(m_Lock);
    auto& slot = FamilyOf(name, help, "histogram").histograms[labels];
    if (!slot) slot = std::make_unique<Histogram>();
    return *slot;
}

void Registry::SetGauge(const std::string& name, const std::string& help, std::function<double()> read,
                        const std::string& labels) {
    std::lock_guard lock(m_Lock);
    FamilyOf(name, help, "gauge").gauges[labels] = std::move(read);
}

// Unknown names or labels are ignored. The family itself stays behind, and Render skips it once it
// holds no metrics.
void Registry::RemoveGauge(const std::string& name, const std::string& labels) {
    std::lock_guard lock(m_Lock);
    if (auto it = m_Families.find(name); it != m_Families.end()) it->second.gauges.erase(labels);
}

std::string Registry::Label(std::string_view key, std::string_view value) {
    std::string out(key);
    out += "=\"";
    for (char c : value) {
        // Backslash and quote get a backslash in front, and a newline becomes a backslash and the
        // letter n, so a value can't end its quotes or its line early.
        if (c == '\\' || c == '"') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    out += '"';
    return out;
}

namespace {
std::string Braced(const std::string& labels) { return labels.empty() ? "" : "{" + labels + "}"; }
// Appends one more label to a possibly empty list; without the empty check an unlabelled histogram
// would get a leading comma.
std::string With(const std::string& labels, const std::string& more) {
    return "{" + (labels.empty() ? more : labels + "," + more) + "}";
}
}  // namespace

std::string Registry::Render() {
    // Gauges are read outside the lock: a reader may itself register metrics.
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::function<double()>>>>> gauges;
    std::string out;
    {
        std::lock_guard lock(m_Lock);
        for (auto& [name, family] : m_Families) {
            if (family.gauges.empty() && family.counters.empty() && family.histograms.empty()) continue;
            if (!family.gauges.empty()) {
                gauges.push_back({name, {}});
                // Copies the readers, since m_Lock is not recursive and a reader that registers a
                // metric under it would deadlock.
                for (auto& [labels, read] : family.gauges) gauges.back().second.push_back({labels, read});
                continue;
            }
            out += fmt::format("# HELP {} {}\n# TYPE {} {}\n", name, family.help, name, family.type);
            for (auto& [labels, counter] : family.counters)
                out += fmt::format("{}{} {}\n", name, Braced(labels), counter->Value());
            for (auto& [labels, h] : family.histograms) {
                // Bucket lines are cumulative: stored counts 2, 0, 3 are written as 2, 2, 5.
                std::uint64_t cumulative = 0;
                for (size_t i = 0; i < Histogram::kBounds.size(); ++i) {
                    cumulative += h->m_Buckets[i].load(std::memory_order_relaxed);
                    out += fmt::format("{}_bucket{} {}\n", name, With(labels, fmt::format("le=\"{}\"", Histogram::kBounds[i])),
                                       cumulative);
                }
                std::uint64_t count = h->Count();
                out += fmt::format("{}_bucket{} {}\n", name, With(labels, "le=\"+Inf\""), count);
                out += fmt::format("{}_sum{} {}\n", name, Braced(labels), double(h->m_SumMicros.load()) / 1e6);
                out += fmt::format("{}_count{} {}\n", name, Braced(labels), count);
            }
        }
    }
    for (auto& [name, readers] : gauges) {
        std::string help;
        {
            std::lock_guard lock(m_Lock);
            help = m_Families[name].help;
        }
        out += fmt::format("# HELP {} {}\n# TYPE {} gauge\n", name, help, name);
        for (auto& [labels, read] : readers) out += fmt::format("{}{} {}\n", name, Braced(labels), read());
    }
    return out;
}

// Registers the common metrics on the first call; later calls return the same references without a
// registry lookup.
ServerCounters& Counters() {
    static ServerCounters counters = [] {
        auto& r = Registry::Get();
        auto dropped = [&](const char* reason) -> Counter& {
            return r.CounterOf("tarvona_frames_dropped_total", "Game frames dropped, by reason",
                               Registry::Label("reason", reason));
        };
        // The values bind to ServerCounters by position, so their order must match its fields; two
        // swapped counters would still compile.
        return ServerCounters{
            r.CounterOf("tarvona_introductions_total", "Game clients introduced"),
            r.CounterOf("tarvona_introductions_refused_total", "Introductions refused while the lobby store is unreachable"),
            r.CounterOf("tarvona_matches_total", "Matches started on this node"),
            r.CounterOf("tarvona_frames_relayed_total", "Game frames relayed to a partner"),
            dropped("refused_by_referee"),
            dropped("too_large"),
            dropped("binary"),
            dropped("rate"),
            r.HistogramOf("tarvona_database_round_trip_seconds", "Database work per use of a pooled connection (one or a few round trips)"),
            r.HistogramOf("tarvona_redis_round_trip_seconds", "Redis round trips"),
            r.CounterOf("tarvona_frames_across_threads_total", "Frames queued for a connection by another thread than its own"),
        };
    }();
    return counters;
}

}  // namespace tv::ops
