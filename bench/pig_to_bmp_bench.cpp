// Times decoding every image of a main PIG into BMP files against `cp` writing the same number
// of bytes, in the same run.
//
//   pig_to_bmp_bench YAX.DAT MAIN.pig WORKDIR [rounds]
//
// Each round: our export (headers read, each image decoded and written as WORKDIR/out/N.bmp);
// `cp` of one file holding as many bytes as all the BMP files; `cp -r` of the folder of BMP
// files (as many files and bytes as ours); and, as the floor of any export to one file per
// image, creating as many empty files the safe way (temporary file, flush, rename). Outputs of
// the round before are removed untimed.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "AtomicFile.h"
#include "BinaryFile.h"
#include "Bitmap.h"
#include "DescTables.h"
#include "FileError.h"
#include "Pig.h"

namespace {

using bench::median;
using bench::now;

double runProcess(const std::vector<std::string>& command) { return bench::run(command, false).seconds; }





// Decodes every image into dir/N.bmp; returns the bytes written.
std::int64_t exportAll(const std::string& pigPath, const std::string& dir,
                       const yax::GameColorTable& colors) {
    yax::PigContents pig = yax::ReadMainPig(pigPath);
    yax::BinaryFile file = yax::BinaryFile::openRead(pigPath);
    std::int64_t bytes = 0;
    for (std::size_t i = 0; i < pig.images.size(); ++i) {
        const yax::TTexture& image = *pig.images[i];
        yax::SaveTextureBMP(file, pig.dataStart, dir + std::to_string(i) + ".bmp", image, colors);
        bytes += static_cast<std::int64_t>(yax::kBmpPixelOffset) +
                 image.Height * yax::RowBytes(8 * std::int64_t{image.Width});
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: pig_to_bmp_bench YAX.DAT MAIN.pig WORKDIR [rounds]\n";
        return 2;
    }
    const std::string pig = argv[2], work = std::string(argv[3]) + "/";
    const int rounds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 5;
    const std::string out = work + "out/", outCopy = work + "outcopy", blob = work + "blob",
                      blobCopy = work + "blob2", emptyDir = work + "empty";
    try {
        const yax::DescTables tables = yax::DescTables::load(argv[1]);
        std::vector<double> ours, cp, cpTree, empty;
        std::int64_t bytes = 0;
        std::size_t files = 0;
        for (int round = 0; round < rounds; ++round) {
            runProcess({"rm", "-rf", out, outCopy, blobCopy, emptyDir});
            ::mkdir(out.c_str(), 0777);
            double started = now();
            bytes = exportAll(pig, out, tables.GameColors());
            ours.push_back(now() - started);
            if (round == 0) {
                // The baseline's input: one file of the same size, written (and cached) like the PIG.
                yax::AtomicFile atomic(blob);
                std::vector<std::uint8_t> chunk(1 << 20, 0x5A);
                for (std::int64_t left = bytes; left > 0; left -= static_cast<std::int64_t>(chunk.size()))
                    atomic.file().write(chunk.data(),
                                        static_cast<std::size_t>(std::min<std::int64_t>(left, chunk.size())));
                atomic.commit();
                files = yax::ReadMainPig(pig).images.size();
            }
            cp.push_back(runProcess({"cp", blob, blobCopy}));
            cpTree.push_back(runProcess({"cp", "-r", out, outCopy}));
            ::mkdir(emptyDir.c_str(), 0777);
            started = now();
            for (std::size_t i = 0; i < files; ++i)
                yax::writeFileAtomically(emptyDir + "/" + std::to_string(i) + ".bmp", {});
            empty.push_back(now() - started);
        }
        runProcess({"rm", "-rf", out, outCopy, blob, blobCopy, emptyDir});

        const double mb = static_cast<double>(bytes) / 1e6;
        const double cpSeconds = median(cp);
        std::printf("%zu images, %.1f MB of BMP files; %d rounds, medians\n", files, mb, rounds);
        std::printf("%-34s %9s %10s %12s\n", "", "seconds", "MB/s", "speed / cp");
        auto line = [&](const char* name, double seconds) {
            std::printf("%-34s %9.3f %10.1f %12.2f\n", name, seconds, mb / seconds, cpSeconds / seconds);
        };
        line("cp of one file of as many bytes", cpSeconds);
        line("cp -r of the folder of BMP files", median(cpTree));
        line("PIG images to BMP files (ours)", median(ours));
        std::printf("%-34s %9.3f\n", "creating as many empty files", median(empty));
    } catch (const yax::FileError& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
