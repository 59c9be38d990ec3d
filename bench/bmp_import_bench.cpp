// Times importing a BMP picture (reading, colour matching to the game palette) against
// ImageMagick remapping the same picture to the same palette, in the same run.
//
//   bmp_import_bench YAX.DAT PICTURE.bmp WORKDIR [rounds]
//
// Our import is timed in-process over many rounds (median). ImageMagick's
// `convert PICTURE +dither -remap PALETTE BMP3:OUT` is timed as a process (median of a few
// runs), once as is and once with an empty command (`-size 1x1 xc:black`) to show how much
// of it is start-up.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "AtomicFile.h"
#include "BinaryFile.h"
#include "Bmp.h"
#include "DescTables.h"
#include "FileError.h"

namespace {

using bench::median;
using bench::now;

double runProcess(const std::vector<std::string>& command) { return bench::run(command, false).seconds; }





// The game palette as a 256 x 1 PPM, the palette ImageMagick remaps to.
void writePalettePpm(const std::string& path, const yax::GameColorTable& colors) {
    std::string head = "P6 256 1 255\n";
    std::vector<std::uint8_t> bytes(head.begin(), head.end());
    for (const auto& c : colors) bytes.insert(bytes.end(), {c.red, c.green, c.blue});
    yax::writeFileAtomically(path, bytes);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: bmp_import_bench YAX.DAT PICTURE.bmp WORKDIR [rounds]\n";
        return 2;
    }
    const std::string picture = argv[2], work = std::string(argv[3]) + "/";
    const int rounds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 200;
    try {
        const yax::DescTables tables = yax::DescTables::load(argv[1]);
        const auto& colors = tables.GameColors();
        if (!yax::CheckBMPFile(picture)) return 1;

        std::vector<double> ours;
        std::optional<yax::Dib> dib;
        for (int i = 0; i < rounds; ++i) {
            const double started = now();
            dib = yax::DescDIBFromFile(picture, colors);
            ours.push_back(now() - started);
            if (!dib) return 1;
        }
        // How many distinct colours (after halving) the matcher had to search.
        const auto bytes = yax::readWholeFile(picture);
        std::set<unsigned> distinct;
        const std::size_t offset = static_cast<std::size_t>(bytes[10] | bytes[11] << 8 | bytes[12] << 16);
        for (std::size_t i = offset; i + 2 < bytes.size(); i += 3)
            distinct.insert(unsigned{bytes[i]} >> 1 | unsigned{bytes[i + 1]} >> 1 << 7 |
                            unsigned{bytes[i + 2]} >> 1 << 14);

        writePalettePpm(work + "palette.ppm", colors);
        std::vector<double> magick, startup;
        for (int i = 0; i < std::max(3, rounds / 20); ++i) {
            magick.push_back(
                runProcess({"/usr/bin/convert", picture, "+dither", "-remap", work + "palette.ppm",
                            "-compress", "None", "BMP3:" + work + "remapped.bmp"}));
            startup.push_back(
                runProcess({"/usr/bin/convert", "-size", "1x1", "xc:black", "BMP3:" + work + "empty.bmp"}));
        }
        std::remove((work + "palette.ppm").c_str());
        std::remove((work + "remapped.bmp").c_str());
        std::remove((work + "empty.bmp").c_str());

        std::printf("picture %s: %d x %d, about %zu distinct colours after halving\n", picture.c_str(),
                    dib->width(), dib->height(), distinct.size());
        std::printf("%-40s %10.3f ms (median of %d)\n", "DescDIBFromFile (read + match)", 1000 * median(ours),
                    rounds);
        std::printf("%-40s %10.3f ms (median of %zu)\n", "ImageMagick convert +dither -remap",
                    1000 * median(magick), magick.size());
        std::printf("%-40s %10.3f ms (median of %zu)\n", "ImageMagick convert of a 1x1 picture",
                    1000 * median(startup), startup.size());
    } catch (const yax::FileError& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
