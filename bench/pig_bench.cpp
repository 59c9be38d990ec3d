// Times yaxpatch and SaveMainPigAs on a main PIG against `cp` of the same file, side by side in
// the same run, and reports each one's peak memory (maximum resident set size).
//
//   pig_bench MAIN.pig PATCH.yax WORKDIR [rounds]
//
// Every round runs, in turn: cp; cp followed by an fsync of the copy (our writers flush
// their file to disk before the rename, cp does not); yaxpatch on a fresh copy of the main
// file; and SaveMainPigAs in a child process. From the second round on each of them replaces
// a file of the same size left by the round before (yaxpatch: its old backup). Medians over
// the rounds are printed.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "FileError.h"
#include "Pig.h"

namespace {

using bench::now;
using bench::run;
using bench::Sample;
using bench::waitFor;

void fsyncFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0) std::exit(1);
    ::close(fd);
}

Sample saveMainPigAs(const std::string& main, const std::string& target) {
    const double started = now();
    pid_t pid = ::fork();
    if (pid == 0) {
        try {
            yax::PigContents pig = yax::ReadMainPig(main);
            yax::SaveMainPigAs(main, target, pig);
        } catch (const yax::FileError& e) {
            std::cerr << e.what() << '\n';
            ::_exit(1);
        }
        ::_exit(0);
    }
    return waitFor(pid, started);
}

std::string programDir() {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return ".";
    std::string path(buffer, static_cast<std::size_t>(n));
    return path.substr(0, path.find_last_of('/'));
}

Sample median(std::vector<Sample> samples) {
    std::sort(samples.begin(), samples.end(),
              [](const Sample& a, const Sample& b) { return a.seconds < b.seconds; });
    Sample m = samples[samples.size() / 2];
    for (const Sample& s : samples) m.maxRssKb = std::max(m.maxRssKb, s.maxRssKb);
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: pig_bench MAIN.pig PATCH.yax WORKDIR [rounds]\n";
        return 2;
    }
    const std::string main = argv[1], patch = argv[2], work = std::string(argv[3]) + "/";
    const int rounds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 5;
    const std::string yaxpatch = programDir() + "/yaxpatch";

    std::map<std::string, std::vector<Sample>> samples;
    for (int round = 0; round < rounds; ++round) {
        // Like the others, cp replaces the file left by the round before (freeing it costs too).
        samples["cp"].push_back(run({"cp", main, work + "cp.pig"}));

        Sample synced = run({"cp", main, work + "cp.pig"});
        const double syncStart = now();
        fsyncFile(work + "cp.pig");
        synced.seconds += now() - syncStart;
        samples["cp + fsync"].push_back(synced);

        run({"cp", main, work + "descent.pig"});
        fsyncFile(work + "descent.pig");
        samples["yaxpatch"].push_back(run({yaxpatch, work + "descent.pig", patch}));

        samples["SaveMainPigAs"].push_back(saveMainPigAs(main, work + "saved.pig"));
    }
    for (const char* name : {"cp.pig", "descent.pig", "descent.PI~", "saved.pig"})
        std::remove((work + name).c_str());

    const double cp = median(samples["cp"]).seconds;
    const double cpSync = median(samples["cp + fsync"]).seconds;
    std::printf("%d rounds, medians; peak memory is the largest maximum resident set size\n", rounds);
    std::printf("%-14s %9s %9s %12s %14s\n", "", "seconds", "x cp", "x cp+fsync", "peak memory");
    for (const char* name : {"cp", "cp + fsync", "yaxpatch", "SaveMainPigAs"}) {
        const Sample m = median(samples[name]);
        std::printf("%-14s %9.3f %9.2f %12.2f %11ld KB\n", name, m.seconds, m.seconds / cp,
                    m.seconds / cpSync, m.maxRssKb);
    }
    return 0;
}
