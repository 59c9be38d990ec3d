// Times the PIG writers on a main PIG against a durable copy of it (cp, then an fsync of the
// copy), side by side in the same run, and reports each one's peak memory (maximum resident set
// size):
//   yaxpatch                 the patch applied to a fresh copy of the main file
//   yaxpatch shifted         a large patch made here (every second image and sound, each of
//                            another size than the main file's, so that the blocks between them
//                            move by other than whole pages) applied to a fresh copy
//   SaveMainPigAs            the unchanged main file saved under another name (in a child process)
//   pig replace-image -o     its first image replaced by its second one's picture, so that every
//                            block after it moves by other than whole pages
//   pig volume -o            its first sound made softer (the blocks keep their places)
//
//   pig_bench MAIN.pig PATCH.yax WORKDIR [rounds]
//
// Paired rounds in rotating order as bench::runCases runs them; each run replaces a file of
// about the same size left by the round before (freeing it costs too). cp truncates the old
// copy before it writes, so it writes into memory just freed; a writer that keeps the old file
// whole until the new one is complete cannot, and on a virtual machine that hands free memory
// back to its host each new page then costs a fault in the host. "cp + fsync + rename" is that
// least a crash-safe replace costs: a new copy, flushed, renamed over the old one.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "ByteIO.h"
#include "FileError.h"
#include "Pig.h"

namespace {

using bench::Case;
using bench::now;
using bench::run;
using bench::Sample;
using bench::waitFor;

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

// Every second image and sound of the main file with data of another size: an image's block
// becomes a compressed one of an odd size, a sound grows by an odd number of samples. The
// patcher copies blocks as they are, so what they hold does not matter here.
void writeShiftedPatch(const std::string& main, const std::string& target) {
    const yax::PigContents pig = yax::ReadMainPig(main);
    yax::PigContents patch;
    for (std::size_t i = 0; i < pig.images.size(); i += 2) {
        auto image = std::make_unique<yax::TTexture>(*pig.images[i]);
        const std::size_t size =
            std::max<std::size_t>(8, std::size_t{image->Width} * image->Height * 3 / 4) | 1;
        std::vector<std::uint8_t> block(size, static_cast<std::uint8_t>(i));
        yax::putInt32(block.data(), static_cast<std::int32_t>(size));
        image->Flags |= yax::texture_flags::kCompressed;
        image->DataHandle = std::move(block);
        patch.images.push_back(std::move(image));
    }
    for (std::size_t j = 0; j < pig.sounds.size(); j += 2) {
        auto sound = std::make_unique<yax::TSound>(*pig.sounds[j]);
        sound->Length += 333;
        sound->DataLength = sound->Length;
        sound->DataHandle = std::vector<std::uint8_t>(static_cast<std::size_t>(sound->Length), 0x80);
        patch.sounds.push_back(std::move(sound));
    }
    yax::WritePatchFile("", target, patch);
    std::printf("shifted patch: %zu images, %zu sounds, %ld KB\n", patch.images.size(), patch.sounds.size(),
                bench::sizeKb(target));
}

std::string programDir() {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return ".";
    std::string path(buffer, static_cast<std::size_t>(n));
    return path.substr(0, path.find_last_of('/'));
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
    const std::string picture = work + "picture.bmp", shifted = work + "shifted.yax";
    run({yaxtool, "pig", "export-image", main, "1", picture});
    writeShiftedPatch(main, shifted);

    const std::vector<Case> cases = {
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
             bench::fsyncFile(work + "cp.pig");
             s.seconds += now() - syncStart;
             return s;
         },
         work + "cp.pig"},
        {"cp + fsync + rename",
         {main},
         {},
         [&] {
             Sample s = run({"cp", main, work + "renamed.tmp"});
             const double syncStart = now();
             bench::fsyncFile(work + "renamed.tmp");
             if (std::rename((work + "renamed.tmp").c_str(), (work + "renamed.pig").c_str()) != 0) std::exit(1);
             s.seconds += now() - syncStart;
             return s;
         },
         work + "renamed.pig"},
        {"yaxpatch",
         {work + "descent.pig", patch},
         [&] {
             run({"cp", main, work + "descent.pig"});
         },
         [&] {
             return run({yaxpatch, work + "descent.pig", patch});
         },
         work + "descent.pig"},
        {"yaxpatch shifted",
         {work + "shifted.pig", shifted},
         [&] {
             run({"cp", main, work + "shifted.pig"});
         },
         [&] {
             return run({yaxpatch, work + "shifted.pig", shifted});
         },
         work + "shifted.pig"},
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
    bench::runCases(cases, rounds, "cp + fsync");
    if (bench::keepOutputs()) return 0;
    std::remove((work + "descent.PI~").c_str());
    std::remove((work + "shifted.PI~").c_str());
    std::remove(picture.c_str());
    std::remove(shifted.c_str());
    return 0;
}
