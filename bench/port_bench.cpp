// Times `yaxtool port patch` of a 1000-image patch for the 30 levels of the full game against
// Info-ZIP's zip storing the same 30 files at the same compression level (deflate, level 6), its
// archive then flushed to disk (fsync) as ours is. Both run in the same rounds, in turn.
//
//   port_bench YAXTOOL MAIN.pig WORKDIR [rounds]
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "BenchTiming.h"

namespace {

using bench::fsyncFile;
using bench::now;
using bench::run;

// The levels of the full game: level01-27 and the secret levels levels1-3.
std::vector<std::string> levelNames() {
    std::vector<std::string> names;
    for (int i = 1; i <= 27; ++i) names.push_back((i < 10 ? "level0" : "level") + std::to_string(i));
    for (int i = 1; i <= 3; ++i) names.push_back("levels" + std::to_string(i));
    return names;
}

void writeLevelsHog(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out.write("DHF", 3);
    for (const std::string& name : levelNames()) {
        char field[13] = {};
        const std::string file = name + ".rdl";
        std::memcpy(field, file.data(), file.size());
        out.write(field, 13);
        const char size[4] = {4, 0, 0, 0};
        out.write(size, 4);
        out.write("LVLP", 4);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: port_bench YAXTOOL MAIN.pig WORKDIR [rounds]\n";
        return 2;
    }
    const std::string yaxtool = argv[1], main = argv[2], work = std::string(argv[3]) + "/";
    const int rounds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 7;

    const std::string patch = work + "p1000.yax", hog = work + "levels.hog";
    std::vector<std::string> create{yaxtool, "patch", "create", patch, main};
    for (int i = 0; i < 1000; ++i) create.insert(create.end(), {"--image", std::to_string(i)});
    run(create);
    writeLevelsHog(hog);
    // The files zip stores: the patch under each level's name.
    const std::string files = work + "files/";
    std::filesystem::create_directories(files);
    std::vector<std::string> zip{"zip", "-q", "-6", "-j", work + "peer.zip"};
    for (const std::string& name : levelNames()) {
        std::filesystem::copy_file(patch, files + name + ".pg1",
                                   std::filesystem::copy_options::overwrite_existing);
        zip.push_back(files + name + ".pg1");
    }
    const std::vector<std::string> ours{yaxtool, "port", "patch", patch, hog, work + "ours.dxa"};

    std::vector<double> zipSeconds, ourSeconds;
    for (int round = 0; round < rounds; ++round) {
        std::filesystem::remove(work + "peer.zip");  // zip would update an archive that is there
        const double start = now();
        run(zip);
        fsyncFile(work + "peer.zip");
        zipSeconds.push_back(now() - start);
        ourSeconds.push_back(run(ours).seconds);
    }
    auto line = [](const char* name, const std::vector<double>& s, double base, std::uintmax_t size) {
        std::printf("%-26s %8.3f %8.3f %8.3f %10.2f %10ju KB\n", name, bench::quantile(s, 0.25),
                    bench::median(s), bench::quantile(s, 0.75), bench::median(s) / base, size / 1024);
    };
    std::printf("1000 images (%ju KB patch), 30 levels, deflate level 6; %d rounds; seconds\n",
                std::filesystem::file_size(patch) / 1024, rounds);
    std::printf("%-26s %8s %8s %8s %10s %13s\n", "", "q1", "median", "q3", "x zip", "archive");
    const double base = bench::median(zipSeconds);
    line("zip -6 + fsync", zipSeconds, base, std::filesystem::file_size(work + "peer.zip"));
    line("yaxtool port patch", ourSeconds, base, std::filesystem::file_size(work + "ours.dxa"));
    std::filesystem::remove_all(files);
    return 0;
}
