// Times the commands that write one file per resource against their baselines, side by side in
// paired rounds (bench::runCases):
//   pig export (BMP, PNG)  every image and sound of the demo's main PIG (4400 files at --scale
//                          400), against `cp -r` of the same folder of files, then one syncfs
//   hog extract            a HOG of 2000 entries of 1 to 40 KB, against a PhysicsFS program that
//                          reads every entry, writes it to a file, then calls syncfs once
//
//   export_bench YAXTOOL MAIN.pig WORKDIR [rounds] [entries]
// With BENCH_REFERENCE=ANOTHER_YAXTOOL (an earlier build), both exports of that program are
// compared with this one's, file by file: the benchmark stops on the first difference; its hog
// extract is timed in the same rounds.
#include <fcntl.h>
#include <physfs.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "BenchTiming.h"

namespace {

using bench::Case;
using bench::now;
using bench::run;
using bench::Sample;

// The peer: PhysicsFS reads every entry; each is written to a file of its name in `dir`, and
// the file system is flushed once at the end: the durability hog extract gives.
Sample physfsExtract(const std::string& hog, const std::string& dir) {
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
            if (PHYSFS_readBytes(in, buffer.data(), buffer.size()) !=
                static_cast<PHYSFS_sint64>(buffer.size()))
                ::_exit(1);
            PHYSFS_close(in);
            const int fd = ::open((dir + *name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || ::write(fd, buffer.data(), buffer.size()) != static_cast<ssize_t>(buffer.size()))
                ::_exit(1);
            ::close(fd);
        }
        PHYSFS_freeList(names);
        PHYSFS_deinit();
        bench::syncFileSystemOf(dir);
        ::_exit(0);
    }
    return bench::waitFor(pid, started);
}

void freshDir(const std::string& dir) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
}

std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) files.push_back(entry.path());
    return files;
}

// Every file of folder `a` has the same bytes under its name in `b`, and `b` has no others.
bool sameFolders(const std::string& a, const std::string& b) {
    std::vector<std::string> files = filesIn(a);
    if (files.size() != filesIn(b).size()) return false;
    for (const std::string& file : files) {
        const std::string name = file.substr(file.find_last_of('/') + 1);
        if (bench::readAll(file) != bench::readAll(b + "/" + name)) {
            std::cerr << name << " differs\n";
            return false;
        }
    }
    return true;
}

Sample copyTreeAndSync(const std::string& from, const std::string& to) {
    Sample s = run({"cp", "-r", from, to});
    const double syncStart = now();
    bench::syncFileSystemOf(to);
    s.seconds += now() - syncStart;
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: export_bench YAXTOOL MAIN.pig WORKDIR [rounds] [entries]\n";
        return 2;
    }
    const std::string yaxtool = argv[1], main = argv[2], work = std::string(argv[3]) + "/";
    const int rounds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 11;
    const int entries = argc > 5 ? std::max(1, std::atoi(argv[5])) : 2000;

    // What the baselines copy: the exports' own results, made once.
    const std::string bmpRef = work + "ref-bmp", pngRef = work + "ref-png";
    run({yaxtool, "pig", "export", main, bmpRef});
    run({yaxtool, "pig", "export", main, pngRef, "--format", "png"});
    if (const char* reference = std::getenv("BENCH_REFERENCE")) {
        run({reference, "pig", "export", main, work + "old-bmp"});
        run({reference, "pig", "export", main, work + "old-png", "--format", "png"});
        if (!sameFolders(work + "old-bmp", bmpRef) || !sameFolders(work + "old-png", pngRef)) {
            std::cerr << "the exports differ from those of " << reference << '\n';
            return 1;
        }
        std::printf("BMP and PNG exports byte for byte those of %s\n", reference);
        std::filesystem::remove_all(work + "old-bmp");
        std::filesystem::remove_all(work + "old-png");
    }
    const std::string hog = work + "extract.hog";
    {
        std::vector<std::string> create{yaxtool, "hog", "create", hog};
        const std::vector<std::string> files =
            bench::makeEntries(bench::readAll(main), work + "in/", entries);
        create.insert(create.end(), files.begin(), files.end());
        run(create);
        std::filesystem::remove_all(work + "in/");
    }
    std::printf("pig export: %zu files (BMP) and %zu (PNG); hog extract: %d entries\n",
                filesIn(bmpRef).size(), filesIn(pngRef).size(), entries);
    const std::vector<std::string> bmpFiles = filesIn(bmpRef), pngFiles = filesIn(pngRef);
    const auto remove = [](const std::string& dir) { return [dir] { std::filesystem::remove_all(dir); }; };
    const auto fresh = [](const std::string& dir) { return [dir] { freshDir(dir); }; };

    std::vector<Case> cases = {
        {"cp -r + syncfs BMP", bmpFiles, remove(work + "cp-bmp"),
         [&] { return copyTreeAndSync(bmpRef, work + "cp-bmp"); }, work + "cp-bmp"},
        {"pig export BMP",
         {main},
         remove(work + "bmp"),
         [&] {
             return run({yaxtool, "pig", "export", main, work + "bmp"});
         },
         work + "bmp",
         "cp -r + syncfs BMP"},
        {"cp -r + syncfs PNG", pngFiles, remove(work + "cp-png"),
         [&] { return copyTreeAndSync(pngRef, work + "cp-png"); }, work + "cp-png"},
        {"pig export PNG",
         {main},
         remove(work + "png"),
         [&] {
             return run({yaxtool, "pig", "export", main, work + "png", "--format", "png"});
         },
         work + "png",
         "cp -r + syncfs PNG"},
        {"PhysicsFS + syncfs",
         {hog},
         fresh(work + "physfs/"),
         [&] { return physfsExtract(hog, work + "physfs/"); },
         work + "physfs"},
        {"hog extract",
         {hog},
         fresh(work + "out/"),
         [&] {
             return run({yaxtool, "hog", "extract", hog, work + "out/"});
         },
         work + "out",
         "PhysicsFS + syncfs"},
    };
    // The earlier build's extraction in the same rounds shows what a change gained.
    if (const char* reference = std::getenv("BENCH_REFERENCE"))
        cases.push_back({"hog extract, reference",
                         {hog},
                         fresh(work + "old-out/"),
                         [&, reference] {
                             return run({reference, "hog", "extract", hog, work + "old-out/"});
                         },
                         work + "old-out",
                         "PhysicsFS + syncfs"});
    bench::runCases(cases, rounds, "cp -r + syncfs BMP");
    if (bench::keepOutputs()) return 0;
    std::filesystem::remove_all(bmpRef);
    std::filesystem::remove_all(pngRef);
    std::remove(hog.c_str());
    return 0;
}
