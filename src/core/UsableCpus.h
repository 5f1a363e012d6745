#pragma once
// How many CPUs this process may run on at once: its CPU affinity, lowered to its cgroup's
// CPU quota where it has one; at least 1. Thread pools are sized by it, not by the machine's
// core count, so a process pinned to two cores does not start fifteen threads.
namespace tv {
unsigned UsableCpus();
}
