// Memory of the undo stack: 100 Replace steps on 320x200 images of a patch document, against
// the baseline of what the steps must keep at the least (the 100 image blocks they replaced).
// Prints the heap the stack holds, per step and as a ratio to that baseline.
#include <malloc.h>

#include <QCoreApplication>
#include <cstdio>

#include "Bitmap.h"
#include "Pig.h"
#include "PigDoc.h"
#include "ResourceEdit.h"

namespace {

std::size_t heapInUse() { return mallinfo2().uordblks; }

// A 320x200 picture that no run-length code makes smaller: each step's block is a whole image.
yax::Dib picture(int seed) {
    yax::Dib dib = yax::makeDib(320, 200, yax::GameColorTable{}, 0);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) dib.row(y)[x] = static_cast<std::uint8_t>((x * 7 + y * 13 + seed) % 253);
    return dib;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    constexpr int kImages = 20;
    constexpr int kSteps = 100;
    yaxui::PigDoc doc;
    for (int i = 0; i < kImages; ++i) {
        auto image = std::make_unique<yax::TTexture>();
        image->Name = "img" + std::to_string(i);
        yax::replaceTextureImage(*image, picture(i));
        yax::storeImageSize(*image);
        doc.images().push_back(std::move(image));
    }
    doc.markChanged("Paste images");
    std::vector<yax::Dib> pictures;
    for (int i = 0; i < kSteps; ++i) pictures.push_back(picture(1000 + i));
    const std::size_t before = heapInUse();
    std::size_t replaced = 0;
    for (int i = 0; i < kSteps; ++i) {
        yax::TTexture& image = *doc.images()[static_cast<std::size_t>(i % kImages)];
        replaced += image.DataHandle->size();
        yax::replaceTextureImage(image, pictures[static_cast<std::size_t>(i)]);
        doc.markChanged("Replace image " + QString::fromStdString(image.Name));
    }
    const std::size_t after = heapInUse();
    // The live document is the same size before and after: what grew is the stack.
    const double held = static_cast<double>(after - before);
    std::printf("undo stack: %d Replace steps on 320x200 images\n", kSteps);
    std::printf("  heap held by the steps   %10.0f bytes (%.0f per step)\n", held, held / kSteps);
    std::printf("  blocks they replaced     %10zu bytes (baseline)\n", replaced);
    std::printf("  ratio                    %10.3f\n", held / static_cast<double>(replaced));
    std::printf("  steps kept               %10d\n", doc.undoStack().count());
    return 0;
}
