/*
 * Starts from the affinity count, or the machine's core count when that is unknown, and lowers it
 * to the tightest CPU quota found among the process's cgroups. The system is read only through the
 * two functions in CpuSources, so the arithmetic can run on supplied figures. Throughout, nullopt
 * means "no limit known", and Tighter passes over it, so an unreadable or unlimited level never
 * hides a limit set at another.
 */
#include "core/UsableCpus.h"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace tv {

namespace {

constexpr const char* kCgroupRoot = "/sys/fs/cgroup";

// "/a/b/c" -> "/a/b/c", "/a/b", "/a", "": the cgroup and every cgroup above it.
std::vector<std::string> SelfAndParents(std::string path) {
    std::vector<std::string> out;
    while (!path.empty() && path.back() == '/') path.pop_back();
    // The path is stored before the test for empty, so the root is always in the list; "/" alone
    // gives just "".
    for (;;) {
        out.push_back(path);
        if (path.empty()) break;
        size_t slash = path.rfind('/');
        path = slash == std::string::npos ? std::string() : path.substr(0, slash);
    }
    return out;
}

// CPUs a quota allows, rounded up (1.5 CPUs of time keep two threads partly busy).
std::optional<double> QuotaCpus(long long quota, long long period) {
    // A v1 quota of -1 means unlimited and ends here too. Otherwise 150000 over 100000 gives 2,
    // and 50000 over 100000 gives 1, so a positive quota never rounds down to no CPU.
    if (quota <= 0 || period <= 0) return std::nullopt;
    return std::ceil(double(quota) / double(period));
}

std::optional<double> Tighter(std::optional<double> a, std::optional<double> b) {
    if (!a) return b;
    if (!b) return a;
    return std::min(*a, *b);
}

// cgroup v2: "QUOTA PERIOD" or "max PERIOD".
std::optional<double> ReadCpuMax(const std::string& text) {
    std::istringstream in(text);
    std::string quota;
    long long period = 0;
    // The quota is read as text first because it may be the word "max".
    if (!(in >> quota >> period) || quota == "max") return std::nullopt;
    try {
        // stoll throws on text that is no number or does not fit; either way the level counts as
        // having no limit.
        return QuotaCpus(std::stoll(quota), period);
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<long long> ReadNumber(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    try {
        // stoll stops at the first character after the digits, so the newline ending the file does
        // no harm.
        return std::stoll(*text);
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<double> CgroupQuota(const CpuSources& sources) {
    auto lines = sources.readFile("/proc/self/cgroup");
    if (!lines) return std::nullopt;
    std::optional<double> tightest;
    std::istringstream in(*lines);
    std::string line;
    while (std::getline(in, line)) {
        // "ID:CONTROLLERS:PATH"; v2's one line is "0::PATH".
        size_t first = line.find(':');
        // Only the first two colons separate fields, since the path may contain more.
        // "4:cpu,cpuacct:/a" gives the controllers "cpu,cpuacct" and the path "/a".
        size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos) continue;
        std::string controllers = line.substr(first + 1, second - first - 1);
        std::string path = line.substr(second + 1);
        // An empty controller list marks the v2 line. Parents are read as well, because a limit on
        // any of them also binds the cgroups below.
        if (controllers.empty()) {
            for (const auto& dir : SelfAndParents(path))
                if (auto text = sources.readFile(kCgroupRoot + dir + "/cpu.max")) tightest = Tighter(tightest, ReadCpuMax(*text));
            continue;
        }
        // The added commas make the search match whole names, so "cpuset" or "cpuacct" alone does
        // not pass for "cpu".
        std::string padded = "," + controllers + ",";
        if (padded.find(",cpu,") == std::string::npos) continue;
        // The v1 cpu controller may be mounted under any of these names; files that are not there
        // read as nullopt and change nothing.
        for (const char* mount : {"/cpu", "/cpu,cpuacct", "/cpuacct,cpu"}) {
            for (const auto& dir : SelfAndParents(path)) {
                std::string base = kCgroupRoot + std::string(mount) + dir;
                auto quota = ReadNumber(sources.readFile(base + "/cpu.cfs_quota_us"));
                auto period = ReadNumber(sources.readFile(base + "/cpu.cfs_period_us"));
                if (quota && period) tightest = Tighter(tightest, QuotaCpus(*quota, *period));
            }
        }
    }
    return tightest;
}

}  // namespace

CpuSources CpuSources::System() {
    CpuSources s;
    s.affinityCount = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        // 0 tells UsableCpus to fall back to the core count.
        if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
        return CPU_COUNT(&set);
    };
    s.readFile = [](const std::string& path) -> std::optional<std::string> {
        std::ifstream in(path);
        if (!in) return std::nullopt;
        std::ostringstream text;
        // Copied to the end of the stream because files under /proc do not report their real size.
        text << in.rdbuf();
        return text.str();
    };
    return s;
}

int UsableCpus(const CpuSources& sources) {
    int cpus = sources.affinityCount ? sources.affinityCount() : 0;
    if (cpus <= 0) cpus = int(std::thread::hardware_concurrency());
    if (sources.readFile)
        if (auto quota = CgroupQuota(sources)) cpus = std::min(cpus, int(*quota));
    // hardware_concurrency() may return 0, so the floor of 1 is needed even without a quota. An
    // affinity of 8 with a quota of 2 gives 2.
    return std::max(1, cpus);
}

int ThreadsFor(int wanted, const CpuSources& sources) { return wanted > 0 ? wanted : UsableCpus(sources); }

}  // namespace tv
