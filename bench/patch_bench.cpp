// Times `yaxtool patch create` of the first n images of a main PIG against a durable copy of
// the patch it writes (cp, then an fsync of the copy), side by side in the same run, at several
// sizes so that growth shows, with the peak memory of each (maximum resident set size) beside
// the size of the patch file.
//
//   patch_bench YAXTOOL MAIN.pig WORKDIR [rounds] [sizes...]
//
// Each round runs both in turn; from the second round on each replaces the file it left the
// round before. The main PIG and the patch are in the page cache for both after the first round.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "BenchTiming.h"

namespace {

using bench::now;
using bench::run;
using bench::Sample;

void fsyncFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0) std::exit(1);
    ::close(fd);
}

double medianSeconds(const std::vector<Sample>& samples) {
    std::vector<double> seconds;
    for (const Sample& s : samples) seconds.push_back(s.seconds);
    return bench::median(seconds);
}

long peakKb(const std::vector<Sample>& samples) {
    long peak = 0;
    for (const Sample& s : samples) peak = std::max(peak, s.maxRssKb);
    return peak;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: patch_bench YAXTOOL MAIN.pig WORKDIR [rounds] [sizes...]\n";
        return 2;
    }
    const std::string yaxtool = argv[1], main = argv[2], work = std::string(argv[3]) + "/";
    const int rounds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 7;
    std::vector<int> sizes;
    for (int i = 5; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {1000, 4000};

    const std::string patch = work + "created.yax", copy = work + "copy.yax";
    std::printf("%d rounds, medians; peak memory is the largest maximum resident set size\n", rounds);
    std::printf("%6s %-18s %9s %12s %12s %12s\n", "images", "", "seconds", "x cp+fsync", "peak memory",
                "patch size");
    for (int n : sizes) {
        std::vector<std::string> create{yaxtool, "patch", "create", patch, main};
        for (int i = 0; i < n; ++i) {
            create.push_back("--image");
            create.push_back(std::to_string(i));
        }
        std::map<std::string, std::vector<Sample>> samples;
        for (int round = 0; round < rounds; ++round) {
            samples["patch create"].push_back(run(create));
            Sample synced = run({"cp", patch, copy});
            const double syncStart = now();
            fsyncFile(copy);
            synced.seconds += now() - syncStart;
            samples["cp + fsync"].push_back(synced);
        }
        const double base = medianSeconds(samples["cp + fsync"]);
        const long patchKb = static_cast<long>(std::filesystem::file_size(patch) / 1024);
        for (const char* name : {"cp + fsync", "patch create"}) {
            const double m = medianSeconds(samples[name]);
            std::printf("%6d %-18s %9.3f %12.2f %9ld KB %9ld KB\n", n, name, m, m / base,
                        peakKb(samples[name]), patchKb);
        }
    }
    std::remove(patch.c_str());
    std::remove(copy.c_str());
    return 0;
}
