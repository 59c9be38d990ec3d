// Times the PIG writers on a main PIG against a durable copy of it (cp, then an fsync of the
// copy), side by side in the same run, and reports each one's peak memory (maximum resident set
// size):
//   yaxpatch                 the patch applied to a fresh copy of the main file
//   SaveMainPigAs            the unchanged main file saved under another name (in a child process)
//   pig replace-image -o     its first image replaced by its second one's picture, so that every
//                            block after it moves by other than whole pages
//   pig volume -o            its first sound made softer (the blocks keep their places)
//
//   pig_bench MAIN.pig PATCH.yax WORKDIR [rounds]
//
// To keep the comparison fair, every timed run starts from the same state: the files it reads
// are read through once (so they are in the page cache), then everything is flushed to disk
// (so no earlier write is still going out), and each run replaces a file of about the same size
// left by the round before (freeing it costs too). The order of the runs changes from round to
// round. Printed: the median time with the quartiles, and the median over the rounds of each
// run's time divided by that of the round's cp + fsync (which drifts less than the times).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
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

void readThrough(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) std::exit(1);
    std::vector<char> buffer(1 << 20);
    while (::read(fd, buffer.data(), buffer.size()) > 0) {
    }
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

struct Case {
    std::string name;
    std::vector<std::string> reads;  // brought into the page cache before the run
    std::function<void()> prepare;   // untimed
    std::function<Sample()> timed;
    std::string output;
};

double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: pig_bench MAIN.pig PATCH.yax WORKDIR [rounds]\n";
        return 2;
    }
    const std::string main = argv[1], patch = argv[2], work = std::string(argv[3]) + "/";
    const int rounds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 15;
    const std::string dir = programDir();
    const std::string yaxpatch = dir + "/yaxpatch", yaxtool = dir + "/yaxtool";
    const std::string picture = work + "picture.bmp";
    run({yaxtool, "pig", "export-image", main, "1", picture});

    std::vector<Case> cases = {
        {"cp",
         {main},
         {},
         [&] {
             return run({"cp", main, work + "plain.pig"});
         },
         work + "plain.pig"},
        {"cp + fsync",
         {main},
         {},
         [&] {
             Sample s = run({"cp", main, work + "cp.pig"});
             const double syncStart = now();
             fsyncFile(work + "cp.pig");
             s.seconds += now() - syncStart;
             return s;
         },
         work + "cp.pig"},
        {"yaxpatch",
         {work + "descent.pig", patch},
         [&] {
             run({"cp", main, work + "descent.pig"});
         },
         [&] {
             return run({yaxpatch, work + "descent.pig", patch});
         },
         work + "descent.pig"},
        {"SaveMainPigAs",
         {main},
         {},
         [&] { return saveMainPigAs(main, work + "saved.pig"); },
         work + "saved.pig"},
        {"replace-image",
         {main, picture},
         {},
         [&] {
             return run({yaxtool, "pig", "replace-image", main, "0", picture, "-o", work + "replaced.pig"});
         },
         work + "replaced.pig"},
        {"volume",
         {main},
         {},
         [&] {
             return run({yaxtool, "pig", "volume", main, "0", "50", "-o", work + "volume.pig"});
         },
         work + "volume.pig"},
    };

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

    const std::vector<Sample>& base = samples["cp + fsync"];
    std::printf("%d rounds; medians, the middle half of the rounds between the quartiles;\n", rounds);
    std::printf(
        "x cp+fsync: the median of the rounds' ratios; peak memory: the largest maximum resident set size\n");
    std::printf("%-14s %9s %17s %11s %17s %12s %12s\n", "", "seconds", "quartiles", "x cp+fsync", "quartiles",
                "peak memory", "output");
    for (const Case& c : cases) {
        std::vector<double> seconds, ratios;
        long peak = 0;
        for (std::size_t r = 0; r < samples[c.name].size(); ++r) {
            const Sample& s = samples[c.name][r];
            seconds.push_back(s.seconds);
            ratios.push_back(s.seconds / base[r].seconds);
            peak = std::max(peak, s.maxRssKb);
        }
        std::printf("%-14s %9.3f %8.3f–%-8.3f %11.3f %8.3f–%-8.3f %9ld KB %9ld KB\n", c.name.c_str(),
                    quantile(seconds, 0.5), quantile(seconds, 0.25), quantile(seconds, 0.75),
                    quantile(ratios, 0.5), quantile(ratios, 0.25), quantile(ratios, 0.75), peak,
                    static_cast<long>(std::filesystem::file_size(c.output) / 1024));
    }
    for (const Case& c : cases) std::remove(c.output.c_str());
    std::remove((work + "descent.PI~").c_str());
    std::remove(picture.c_str());
    return 0;
}
