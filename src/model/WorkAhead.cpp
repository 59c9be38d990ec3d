#include "WorkAhead.h"

#include <sched.h>

#include <algorithm>

namespace yax {

int workerThreads(int wanted) {
    // The processors this process may use (taskset, a container's share), not those of the machine.
    cpu_set_t set;
    CPU_ZERO(&set);
    const int usable = ::sched_getaffinity(0, sizeof set, &set) == 0
                           ? CPU_COUNT(&set)
                           : static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(std::min(wanted, usable - 1), 0, wanted);
}

}  // namespace yax
