#include "core/UsableCpus.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace tv {
namespace {

// cgroup v2: "QUOTA PERIOD" in cpu.max of the process's own group, "max" for none.
unsigned CgroupQuotaCpus() {
    std::ifstream self("/proc/self/cgroup");
    std::string line, group;
    while (std::getline(self, line))
        if (line.rfind("0::", 0) == 0) group = line.substr(3);
    std::ifstream max("/sys/fs/cgroup" + group + "/cpu.max");
    std::string quota;
    long long period = 0;
    if (!(max >> quota >> period) || quota == "max" || period <= 0) return 0;
    long long q = std::atoll(quota.c_str());
    return q > 0 ? unsigned(std::max(1LL, (q + period - 1) / period)) : 0;
}

}  // namespace

unsigned UsableCpus() {
    unsigned n = 0;
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) n = unsigned(CPU_COUNT(&set));
    if (unsigned quota = CgroupQuotaCpus(); quota > 0) n = n > 0 ? std::min(n, quota) : quota;
#endif
    if (n == 0) n = std::thread::hardware_concurrency();
    return std::max(n, 1u);
}

}  // namespace tv
