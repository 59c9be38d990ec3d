// Times the HOG commands of yaxtool against their baselines, side by side in the same run, at two
// sizes so that growth shows:
//   hog create   against cat of the same files into one file, then an fsync of it
//   hog extract  against a PhysicsFS program that reads every entry and writes it to a file
//                (plain, and with one syncfs at the end: the durability hog extract gives)
//
//   hog_bench YAXTOOL SOURCE WORKDIR [rounds] [create sizes...] [-- extract sizes...]
//
// The entries are slices of SOURCE (the demo's main PIG) of 1 to 40 KB, named f00000.bin and on.
#include <fcntl.h>
#include <physfs.h>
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

std::vector<char> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// n files cut from the source; a fixed sequence of sizes, so both sizes share their first files.
std::vector<std::string> makeEntries(const std::vector<char>& source, const std::string& dir, int n) {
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

void fsyncFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0) std::exit(1);
    ::close(fd);
}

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

// The peer: PhysicsFS reads every entry; each is written to a file of its name in `dir`.
Sample physfsExtract(const std::string& hog, const std::string& dir, bool syncAtEnd) {
    const double started = now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!PHYSFS_init(nullptr) || !PHYSFS_mount(hog.c_str(), nullptr, 0)) ::_exit(1);
        char** names = PHYSFS_enumerateFiles("");
        std::vector<char> buffer;
        for (char** name = names; *name; ++name) {
            PHYSFS_File* in = PHYSFS_openRead(*name);
            if (!in) ::_exit(1);
            buffer.resize(static_cast<std::size_t>(PHYSFS_fileLength(in)));
            if (PHYSFS_readBytes(in, buffer.data(), buffer.size()) != static_cast<PHYSFS_sint64>(buffer.size()))
                ::_exit(1);
            PHYSFS_close(in);
            const int fd = ::open((dir + *name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || ::write(fd, buffer.data(), buffer.size()) != static_cast<ssize_t>(buffer.size()))
                ::_exit(1);
            ::close(fd);
        }
        PHYSFS_freeList(names);
        PHYSFS_deinit();
        if (syncAtEnd) {
            const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
            if (fd < 0 || ::syncfs(fd) != 0) ::_exit(1);
            ::close(fd);
        }
        ::_exit(0);
    }
    return bench::waitFor(pid, started);
}

void freshDir(const std::string& dir) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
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
        std::cerr << "usage: hog_bench YAXTOOL SOURCE WORKDIR [rounds] [create sizes...] [-- extract sizes...]\n";
        return 2;
    }
    const std::string yaxtool = argv[1], work = std::string(argv[3]) + "/";
    const int rounds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 5;
    std::vector<int> createSizes, extractSizes;
    bool extract = false;
    for (int i = 5; i < argc; ++i) {
        if (std::string(argv[i]) == "--")
            extract = true;
        else
            (extract ? extractSizes : createSizes).push_back(std::atoi(argv[i]));
    }
    if (createSizes.empty()) createSizes = {1000, 16000};
    if (extractSizes.empty()) extractSizes = {500, 2000};
    const std::vector<char> source = readAll(argv[2]);

    for (int n : createSizes) {
        const std::vector<std::string> files = makeEntries(source, work + "in/", n);
        std::vector<std::string> cat{"cat"}, create{yaxtool, "hog", "create", work + "created.hog"};
        cat.insert(cat.end(), files.begin(), files.end());
        create.insert(create.end(), files.begin(), files.end());
        std::map<std::string, std::vector<double>> samples;
        for (int round = 0; round < rounds; ++round) {
            Sample s = runTo(cat, work + "cat.out");
            const double syncStart = now();
            fsyncFile(work + "cat.out");
            samples["cat + fsync"].push_back(s.seconds + now() - syncStart);
            samples["hog create"].push_back(runTo(create).seconds);
        }
        report("hog create", n, samples, {"cat + fsync", "hog create"}, "cat + fsync");
        std::filesystem::remove_all(work + "in/");
    }

    for (int n : extractSizes) {
        const std::vector<std::string> files = makeEntries(source, work + "in/", n);
        std::vector<std::string> create{yaxtool, "hog", "create", work + "extract.hog"};
        create.insert(create.end(), files.begin(), files.end());
        runTo(create);
        std::filesystem::remove_all(work + "in/");
        std::map<std::string, std::vector<double>> samples;
        const std::string out = work + "out/";
        for (int round = 0; round < rounds; ++round) {
            freshDir(out);
            samples["PhysicsFS"].push_back(physfsExtract(work + "extract.hog", out, false).seconds);
            freshDir(out);
            samples["PhysicsFS + syncfs"].push_back(physfsExtract(work + "extract.hog", out, true).seconds);
            freshDir(out);
            samples["hog extract"].push_back(runTo({yaxtool, "hog", "extract", work + "extract.hog", out}).seconds);
        }
        report("hog extract", n, samples, {"PhysicsFS", "PhysicsFS + syncfs", "hog extract"}, "PhysicsFS");
        std::filesystem::remove_all(out);
    }
    return 0;
}
