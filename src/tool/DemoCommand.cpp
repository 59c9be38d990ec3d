// demo DIR [--scale N]: the generated game files of DemoFiles.h, to try the editor on.
#include "BinaryFile.h"
#include "DemoFiles.h"
#include "Paths.h"
#include "Tool.h"

namespace yaxtool {

namespace {

// The game palette of the yax.dat the program ships, so that the demo shows in the editor's
// colours; a plain ramp when there is none.
yax::RawPalette demoPalette() {
    const std::string dat = yax::shippedFilePath(programDir(), "yax.dat");
    if (yax::fileExists(dat)) return yax::DescTables::load(dat).rawPalette();
    return yax::demoRampPalette();
}

int demo(const Args& args) {
    const int scale =
        static_cast<int>(parseNumber(args.value("--scale", "1"), "--scale", 1, yax::kMaxDemoScale));
    yax::writeDemoFiles(args.positional[0], scale, demoPalette());
    return 0;
}

}  // namespace

std::vector<Command> demoCommands() {
    return {
        {"",
         "demo",
         "DIR [--scale N]",
         "generated demo files: descent.pig (layout 1.4), descent.hog, demo.hog with demo.msn, demo.yax, "
         "yax.ini; "
         "--scale multiplies the image and sound counts (at most 4000 images, 400 sounds)",
         {{"--scale"}},
         1,
         1,
         demo},
    };
}

}  // namespace yaxtool
