// Timing helpers shared by the benchmarks: wall-clock time, running a command as a process
// (with its peak memory), medians.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

struct Sample {
    double seconds = 0;
    long maxRssKb = 0;
};

inline double now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Waits for a benchmarked process; any failure ends the benchmark.
inline Sample waitFor(pid_t pid, double started) {
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::cerr << "a benchmarked process failed\n";
        std::exit(1);
    }
    return {now() - started, usage.ru_maxrss};
}

// Runs a command (looked up on PATH), its standard output optionally thrown away.
inline Sample run(const std::vector<std::string>& command, bool quiet = true) {
    std::vector<char*> argv;
    for (const auto& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const double started = now();
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::cerr << "cannot start " << command[0] << '\n';
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    return waitFor(pid, started);
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace bench
