// Times hog create against cat of the same files into one file, then an fsync of it, side by
// side in the same run, at several sizes so that growth shows (hog extract is in export_bench).
//
//   hog_bench YAXTOOL SOURCE WORKDIR [rounds] [sizes...]
//
// The entries are slices of SOURCE (the demo's main PIG) of 1 to 40 KB, named f00000.bin and on.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "BenchTiming.h"

namespace {

using bench::now;
using bench::Sample;

// Runs a command with its standard output going to `out` ("" for /dev/null).
Sample runTo(const std::vector<std::string>& command, const std::string& out = "") {
    std::vector<char*> argv;
    for (const auto& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.empty() ? "/dev/null" : out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const double started = now();
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) std::exit(1);
    posix_spawn_file_actions_destroy(&actions);
    return bench::waitFor(pid, started);
}

void report(const char* title, int n, std::map<std::string, std::vector<double>>& samples,
            const std::vector<std::string>& order, const std::string& baseline) {
    const double base = bench::median(samples[baseline]);
    std::printf("%s, %d entries (medians)\n", title, n);
    for (const std::string& name : order) {
        const double m = bench::median(samples[name]);
        std::printf("  %-24s %9.3f s %8.2f x %s\n", name.c_str(), m, m / base, baseline.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: hog_bench YAXTOOL SOURCE WORKDIR [rounds] [sizes...]\n";
        return 2;
    }
    const std::string yaxtool = argv[1], work = std::string(argv[3]) + "/";
    const int rounds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 5;
    std::vector<int> createSizes;
    for (int i = 5; i < argc; ++i) createSizes.push_back(std::atoi(argv[i]));
    if (createSizes.empty()) createSizes = {1000, 16000};
    const std::vector<char> source = bench::readAll(argv[2]);

    for (int n : createSizes) {
        const std::vector<std::string> files = bench::makeEntries(source, work + "in/", n);
        std::vector<std::string> cat{"cat"}, create{yaxtool, "hog", "create", work + "created.hog"};
        cat.insert(cat.end(), files.begin(), files.end());
        create.insert(create.end(), files.begin(), files.end());
        std::map<std::string, std::vector<double>> samples;
        for (int round = 0; round < rounds; ++round) {
            Sample s = runTo(cat, work + "cat.out");
            const double syncStart = now();
            bench::fsyncFile(work + "cat.out");
            samples["cat + fsync"].push_back(s.seconds + now() - syncStart);
            samples["hog create"].push_back(runTo(create).seconds);
        }
        report("hog create", n, samples, {"cat + fsync", "hog create"}, "cat + fsync");
        std::filesystem::remove_all(work + "in/");
    }

    return 0;
}
