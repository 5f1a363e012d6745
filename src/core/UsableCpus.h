#pragma once
// How many CPUs this process may really use: the CPUs its affinity allows, cut down to its
// cgroup's CPU quota (cgroup v2 cpu.max, or v1 cpu.cfs_quota_us / cpu.cfs_period_us, the
// tightest of its cgroup and the cgroups above it). hardware_concurrency() counts every core
// of the machine, so a process confined to two of them would start a thread per core and pay
// for threads that only sleep and wake.
#include <functional>
#include <optional>
#include <string>

namespace tv {

// Where the figures come from; the defaults read the running process.
struct CpuSources {
    std::function<int()> affinityCount;  // CPUs in the affinity mask; 0 when unknown
    std::function<std::optional<std::string>(const std::string& path)> readFile;  // nullopt: none
    static CpuSources System();
};

// At least 1.
int UsableCpus(const CpuSources& sources = CpuSources::System());

// `wanted` threads when positive (a setting that overrides), else one per usable CPU.
int ThreadsFor(int wanted, const CpuSources& sources = CpuSources::System());

}  // namespace tv
