#pragma once

// What the system says of a running process: its resident size and its threads. Shared by the tests and the
// benchmark. It reads /proc with the system's own calls: a stream would bring in library pages that the
// process being measured never touches, and they would count as its own.

#include <sys/types.h>

#include <string>
#include <vector>

namespace harness {

// VmRSS and VmHWM in KiB; -1 for a figure that cannot be read.
struct Resident {
    long rss = -1;
    long hwm = -1;
};

// A pid of 0 stands for the calling process.
[[nodiscard]] Resident residentOf(pid_t pid = 0);
// -1 when the process's threads cannot be listed.
[[nodiscard]] int threadCountOf(pid_t pid = 0);
// The names of the process's threads, in the order the system lists them.
[[nodiscard]] std::vector<std::string> threadNamesOf(pid_t pid = 0);

} // namespace harness
