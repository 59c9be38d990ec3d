// Timing helpers shared by the benchmarks: wall-clock time, running a command as a process
// (with its peak memory), medians, and paired rounds of several cases against a baseline.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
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

inline double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

// Reads a file through once, so that it is in the page cache.
inline void readThrough(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) std::exit(1);
    std::vector<char> buffer(1 << 20);
    while (::read(fd, buffer.data(), buffer.size()) > 0) {
    }
    ::close(fd);
}

inline void fsyncFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0) std::exit(1);
    ::close(fd);
}

// One syncfs of the file system holding `path`.
inline void syncFileSystemOf(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0 || ::syncfs(fd) != 0) std::exit(1);
    ::close(fd);
}

// The size of a file, or the sum of the files' sizes under a folder.
inline long sizeKb(const std::string& path) {
    namespace fs = std::filesystem;
    std::uintmax_t total = 0;
    std::error_code error;
    if (fs::is_directory(path, error)) {
        for (const auto& entry : fs::recursive_directory_iterator(path, error))
            if (entry.is_regular_file(error)) total += entry.file_size(error);
    } else {
        total = fs::file_size(path, error);
    }
    return static_cast<long>(total / 1024);
}

inline std::vector<char> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// HOG entries: n files of 1 to 40 KB cut from the source, named f00000.bin and on, in a fixed
// sequence of sizes, so that runs of different counts share their first files.
inline std::vector<std::string> makeEntries(const std::vector<char>& source, const std::string& dir, int n) {
    std::filesystem::create_directories(dir);
    std::vector<std::string> paths;
    std::uint32_t seed = 12345;
    std::size_t at = 0;
    for (int i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        const std::size_t size = 1000 + (seed >> 8) % 40000;
        if (at + size > source.size()) at = 0;
        char name[32];
        std::snprintf(name, sizeof name, "f%05d.bin", i);
        paths.push_back(dir + name);
        std::ofstream(paths.back(), std::ios::binary).write(source.data() + at, static_cast<long>(size));
        at += size;
    }
    return paths;
}

// BENCH_KEEP=1 keeps what the cases wrote, so that two builds' outputs can be compared.
inline bool keepOutputs() { return std::getenv("BENCH_KEEP") != nullptr; }

struct Case {
    std::string name;
    std::vector<std::string> reads;  // brought into the page cache before the run
    std::function<void()> prepare;   // untimed
    std::function<Sample()> timed;
    std::string output = {};    // a file or folder, removed at the end
    std::string baseline = {};  // the case this one's ratio is to, when not runCases' own
};

// Paired rounds: every round runs each case once, starting at a different case each round. Each
// run starts from the same state: its inputs read through once (in the page cache), then
// everything flushed to disk (no earlier write still going out). Printed per case: the median
// time with its quartiles, and the median over the rounds of its time divided by that of the
// same round's `baseline` (or the case's own; this drifts less than the times), with its quartiles.
inline void runCases(const std::vector<Case>& cases, int rounds, const std::string& baseline) {
    std::map<std::string, std::vector<Sample>> samples;
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t k = 0; k < cases.size(); ++k) {
            const Case& c = cases[(k + static_cast<std::size_t>(round)) % cases.size()];
            if (c.prepare) c.prepare();
            for (const std::string& path : c.reads) readThrough(path);
            ::sync();
            samples[c.name].push_back(c.timed());
        }
    }
    std::printf("%d rounds; medians, the middle half of the rounds between the quartiles;\n", rounds);
    std::printf(
        "ratio: the median of the rounds' ratios to %s (or the case named after the output size);\n"
        "peak memory: the largest maximum resident set size\n",
        baseline.c_str());
    std::printf("%-20s %9s %17s %11s %17s %12s %12s\n", "", "seconds", "quartiles", "ratio", "quartiles",
                "peak memory", "output");
    for (const Case& c : cases) {
        const std::vector<Sample>& base = samples[c.baseline.empty() ? baseline : c.baseline];
        std::vector<double> seconds, ratios;
        long peak = 0;
        for (std::size_t r = 0; r < samples[c.name].size(); ++r) {
            const Sample& s = samples[c.name][r];
            seconds.push_back(s.seconds);
            ratios.push_back(s.seconds / base[r].seconds);
            peak = std::max(peak, s.maxRssKb);
        }
        std::printf("%-20s %9.3f %8.3f-%-8.3f %11.3f %8.3f-%-8.3f %9ld KB %9ld KB %s\n", c.name.c_str(),
                    quantile(seconds, 0.5), quantile(seconds, 0.25), quantile(seconds, 0.75),
                    quantile(ratios, 0.5), quantile(ratios, 0.25), quantile(ratios, 0.75), peak,
                    c.output.empty() ? 0L : sizeKb(c.output), c.baseline.c_str());
    }
    if (keepOutputs()) return;
    std::error_code error;
    for (const Case& c : cases)
        if (!c.output.empty()) std::filesystem::remove_all(c.output, error);
}

}  // namespace bench
