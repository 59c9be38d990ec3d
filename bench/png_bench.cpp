// Times PNG against BMP, side by side in one run:
//   import: a 320 x 200 RGB picture read and colour matched, from a PNG and from a 24-bit BMP
//           of the same pixels (in-process, median of many rounds; plain matching and dithered);
//   export: every image of a main PIG written as PNG files and as BMP files (median of rounds;
//           the outputs of the round before are removed untimed).
//
//   png_bench YAX.DAT PICTURE.png PICTURE.bmp MAIN.pig WORKDIR [rounds]
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "BinaryFile.h"
#include "Bitmap.h"
#include "Bmp.h"
#include "DescTables.h"
#include "FileError.h"
#include "Picture.h"
#include "Pig.h"
#include "Png.h"

namespace {

using bench::median;
using bench::now;

double timeOnce(const std::function<void()>& f) {
    const double started = now();
    f();
    return now() - started;
}

// Every image of the PIG into dir/N.bmp or dir/N.png; returns the bytes written.
std::int64_t exportAll(const yax::PigContents& pig, const std::string& pigPath, const std::string& dir,
                       const yax::GameColorTable& colors, yax::PictureFormat format) {
    yax::BinaryFile file = yax::BinaryFile::openRead(pigPath);
    const char* ending = format == yax::PictureFormat::Png ? ".png" : ".bmp";
    for (std::size_t i = 0; i < pig.images.size(); ++i)
        yax::SaveTexturePicture(file, pig.dataStart, dir + std::to_string(i) + ending, *pig.images[i], colors,
                                format);
    std::int64_t bytes = 0;
    for (std::size_t i = 0; i < pig.images.size(); ++i) bytes += yax::fileSize(dir + std::to_string(i) + ending);
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::cerr << "usage: png_bench YAX.DAT PICTURE.png PICTURE.bmp MAIN.pig WORKDIR [rounds]\n";
        return 2;
    }
    const std::string png = argv[2], bmp = argv[3], pigPath = argv[4], work = std::string(argv[5]) + "/";
    const int rounds = argc > 6 ? std::max(1, std::atoi(argv[6])) : 5;
    try {
        const yax::DescTables tables = yax::DescTables::load(argv[1]);
        const auto& colors = tables.GameColors();

        // Import, alternating the two readers so that neither gains from running later.
        std::vector<double> fromPng, fromBmp, ditherPng, ditherBmp;
        for (int i = 0; i < 200; ++i) {
            fromBmp.push_back(timeOnce([&] { (void)yax::readPictureFile(bmp, colors); }));
            fromPng.push_back(timeOnce([&] { (void)yax::readPictureFile(png, colors); }));
            ditherBmp.push_back(timeOnce([&] { (void)yax::readPictureFile(bmp, colors, true); }));
            ditherPng.push_back(timeOnce([&] { (void)yax::readPictureFile(png, colors, true); }));
        }
        if (yax::readPictureFile(png, colors)->pixels != yax::readPictureFile(bmp, colors)->pixels) {
            std::cerr << "the PNG and BMP pictures import differently\n";
            return 1;
        }
        std::printf("import of %s and %s, median of 200\n", png.c_str(), bmp.c_str());
        std::printf("%-28s %10s %10s %10s\n", "", "BMP ms", "PNG ms", "PNG / BMP");
        std::printf("%-28s %10.3f %10.3f %10.2f\n", "read + match", 1000 * median(fromBmp), 1000 * median(fromPng),
                    median(fromPng) / median(fromBmp));
        std::printf("%-28s %10.3f %10.3f %10.2f\n", "read + dither", 1000 * median(ditherBmp),
                    1000 * median(ditherPng), median(ditherPng) / median(ditherBmp));

        const yax::PigContents pig = yax::ReadMainPig(pigPath);
        const std::string outBmp = work + "bmp/", outPng = work + "png/";
        std::vector<double> asBmp, asPng;
        std::int64_t bmpBytes = 0, pngBytes = 0;
        for (int round = 0; round < rounds; ++round) {
            bench::run({"rm", "-rf", outBmp, outPng});
            ::mkdir(outBmp.c_str(), 0777);
            ::mkdir(outPng.c_str(), 0777);
            asBmp.push_back(timeOnce(
                [&] { bmpBytes = exportAll(pig, pigPath, outBmp, colors, yax::PictureFormat::Bmp); }));
            asPng.push_back(timeOnce(
                [&] { pngBytes = exportAll(pig, pigPath, outPng, colors, yax::PictureFormat::Png); }));
        }
        bench::run({"rm", "-rf", outBmp, outPng});
        std::printf("\nexport of %zu images, median of %d rounds\n", pig.images.size(), rounds);
        std::printf("%-28s %10s %10s\n", "", "seconds", "MB");
        std::printf("%-28s %10.3f %10.1f\n", "as BMP files", median(asBmp), bmpBytes / 1e6);
        std::printf("%-28s %10.3f %10.1f\n", "as PNG files", median(asPng), pngBytes / 1e6);
        std::printf("%-28s %10.2f\n", "PNG / BMP", median(asPng) / median(asBmp));
    } catch (const yax::FileError& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
