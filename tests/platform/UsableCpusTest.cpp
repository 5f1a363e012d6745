#include <gtest/gtest.h>

#include <sched.h>

#include "core/UsableCpus.h"

namespace tv {
namespace {

// A process pinned to fewer cores than the machine has counts only those.
TEST(UsableCpusTest, FollowsTheAffinityOfTheProcess) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    const unsigned before = UsableCpus();
    EXPECT_GE(before, 1u);
    EXPECT_LE(before, unsigned(CPU_COUNT(&all)));
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(UsableCpus(), 1u);
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(UsableCpus(), before);
}

}  // namespace
}  // namespace tv
