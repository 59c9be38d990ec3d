// Writes the benchmark's input: a main PIG of synthetic images and sounds (about 150 MB with
// the default 4000 images and 400 sounds) and a patch file replacing every tenth of them.
//
//   make_bench_pig MAIN.pig PATCH.yax [images sounds]
#include <cstdlib>
#include <iostream>

#include "DemoData.h"
#include "FileError.h"
#include "Pig.h"

int main(int argc, char** argv) {
    if (argc != 3 && argc != 5) {
        std::cerr << "usage: make_bench_pig MAIN.pig PATCH.yax [images sounds]\n";
        return 2;
    }
    const int images = argc == 5 ? std::atoi(argv[3]) : yax::kMaxPigImages;
    const int sounds = argc == 5 ? std::atoi(argv[4]) : yax::kMaxPigSounds;
    try {
        yax::PigContents pig = yaxdemo::demoPig(images, sounds);
        yax::SaveMainPigAs("", argv[1], pig);

        yax::PigContents patch;
        for (int i = 0; i < images; i += 10) {
            auto image = yaxdemo::demoImage(i);
            if (image->isCompressed())
                image->DataHandle = yaxdemo::rleStripes(image->Height, i + 7);
            else
                for (auto& pixel : *image->DataHandle) pixel ^= 0x55;
            patch.images.push_back(std::move(image));
        }
        for (int j = 0; j < sounds; j += 10) patch.sounds.push_back(yaxdemo::demoSound(j, 1));
        yax::WritePatchFile("", argv[2], patch);
    } catch (const yax::FileError& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
