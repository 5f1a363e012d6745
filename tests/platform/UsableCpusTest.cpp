// Thread pools follow the CPUs the process may use: its affinity, cut to its cgroup's CPU
// quota, and a positive setting overrides both.
#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <map>
#include <string>
#include <thread>

#include "core/UsableCpus.h"

namespace tv {
namespace {

// One row of the table: the faked inputs of ThreadsFor and the thread count it must return.
struct Case {
    const char* name;
    int affinity;
    // File contents by absolute path; a path left out reads as a missing file.
    std::map<std::string, std::string> files;
    // The setting passed to ThreadsFor: 0 lets the CPUs decide, while 6 wins even over a quota of
    // one CPU.
    int wanted;
    // 0 stands for the machine's own count, which differs between hosts and so is worked out in
    // the loop.
    int threads;
};

TEST(UsableCpusTest, AffinityQuotaAndOverride) {
    const std::string v1 = "/sys/fs/cgroup/cpu,cpuacct";
    // The quota is divided by the period and rounded up: 150000 / 100000 is 1.5 CPUs and gives 2
    // threads, 1000 / 100000 gives 1. The smallest of affinity and the quotas on the cgroup's path
    // wins, so a parent's 3 beats a child's "max".
    const Case cases[] = {
        {"affinity alone", 2, {}, 0, 2},
        {"unknown affinity falls back to the machine", 0, {}, 0, 0},
        {"v2 without a quota", 8, {{"/proc/self/cgroup", "0::/app\n"}, {"/sys/fs/cgroup/app/cpu.max", "max 100000\n"}}, 0, 8},
        {"v2 quota below affinity", 8, {{"/proc/self/cgroup", "0::/app\n"}, {"/sys/fs/cgroup/app/cpu.max", "200000 100000\n"}}, 0, 2},
        {"v2 partial CPU rounds up", 8, {{"/proc/self/cgroup", "0::/app\n"}, {"/sys/fs/cgroup/app/cpu.max", "150000 100000\n"}}, 0, 2},
        {"v2 tiny quota keeps one thread", 8, {{"/proc/self/cgroup", "0::/app\n"}, {"/sys/fs/cgroup/app/cpu.max", "1000 100000\n"}}, 0, 1},
        {"v2 parent's quota is tighter", 8,
         {{"/proc/self/cgroup", "0::/a/b\n"}, {"/sys/fs/cgroup/a/b/cpu.max", "max 100000"}, {"/sys/fs/cgroup/a/cpu.max", "300000 100000"}}, 0, 3},
        {"affinity below quota", 2, {{"/proc/self/cgroup", "0::/\n"}, {"/sys/fs/cgroup/cpu.max", "400000 100000\n"}}, 0, 2},
        {"v1 quota", 8,
         {{"/proc/self/cgroup", "4:memory:/x\n2:cpu,cpuacct:/svc\n"}, {v1 + "/svc/cpu.cfs_quota_us", "300000\n"}, {v1 + "/svc/cpu.cfs_period_us", "100000\n"}}, 0, 3},
        {"v1 unlimited", 8,
         {{"/proc/self/cgroup", "2:cpu,cpuacct:/svc\n"}, {v1 + "/svc/cpu.cfs_quota_us", "-1\n"}, {v1 + "/svc/cpu.cfs_period_us", "100000\n"}}, 0, 8},
        {"v1 quota of another controller is not read", 8,
         {{"/proc/self/cgroup", "2:cpuacct:/svc\n"}, {v1 + "/svc/cpu.cfs_quota_us", "100000\n"}, {v1 + "/svc/cpu.cfs_period_us", "100000\n"}}, 0, 8},
        {"unreadable cpu.max", 4, {{"/proc/self/cgroup", "0::/app\n"}, {"/sys/fs/cgroup/app/cpu.max", "garbage"}}, 0, 4},
        {"setting overrides a quota", 8, {{"/proc/self/cgroup", "0::/app\n"}, {"/sys/fs/cgroup/app/cpu.max", "100000 100000\n"}}, 6, 6},
    };
    for (const auto& c : cases) {
        CpuSources sources;
        sources.affinityCount = [&] { return c.affinity; };
        sources.readFile = [&](const std::string& path) -> std::optional<std::string> {
            auto it = c.files.find(path);
            if (it == c.files.end()) return std::nullopt;
            return it->second;
        };
        // hardware_concurrency() may return 0 when the count is unknown, hence the floor of 1.
        int expected = c.threads ? c.threads : std::max(1, int(std::thread::hardware_concurrency()));
        EXPECT_EQ(ThreadsFor(c.wanted, sources), expected) << c.name;
    }
}

// A process pinned to fewer cores than the machine has counts only those.
TEST(UsableCpusTest, FollowsTheAffinityOfTheProcess) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    const int before = UsableCpus();
    EXPECT_GE(before, 1);
    // Not an equality, since a CPU quota on the test machine can lower the count.
    EXPECT_LE(before, CPU_COUNT(&all));
    cpu_set_t one;
    CPU_ZERO(&one);
    // Takes the first CPU of the current mask, because CPU 0 may lie outside it and pinning to it
    // could then fail.
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    // EXPECT rather than ASSERT, so that a failure here still reaches the call that restores the
    // mask. A count cached from the first call would fail here.
    EXPECT_EQ(UsableCpus(), 1);
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(UsableCpus(), before);
}

}  // namespace
}  // namespace tv
