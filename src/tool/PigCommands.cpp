// pig list | describe | export-image | export-sound | export | replace-image | replace-sound | volume,
// and patch create: the Image and Sound Managers' commands followed by the PIG save.
#include <cstdint>
#include <filesystem>

#include "AtomicFile.h"
#include "Bitmap.h"
#include "FileError.h"
#include "GameTables.h"
#include "Paths.h"
#include "Picture.h"
#include "Pig.h"
#include "PigDocument.h"
#include "ResourceClipboard.h"
#include "ResourceEdit.h"
#include "ResourceExport.h"
#include "ResourceNames.h"
#include "TextUtil.h"
#include "Tool.h"
#include "Wav.h"

namespace yaxtool {

namespace {

using yax::PigDocument;

PigDocument openPig(const std::string& path) { return yax::openPigDocumentByType(path); }

void savePig(PigDocument& doc, const std::string& target) { yax::savePigDocument(doc, target); }

std::size_t resourceIndex(const std::string& text, std::size_t count, const char* what) {
    // An empty list is refused first, because the upper limit below would become -1 and the
    // message would offer a range from 0 to -1. With 70 images, indexes 0 to 69 pass and 70 is a
    // usage error, so callers can subscript with the result directly.
    if (count == 0) throw ToolError(std::string("the file has no ") + what + "s");
    return static_cast<std::size_t>(
        parseNumber(text, std::string(what) + " INDEX", 0, static_cast<long>(count) - 1));
}

int pigList(const Args& args) {
    const PigDocument doc = openPig(args.positional[0]);
    const yax::PigContents& pig = doc.contents;
    printRecord({"version", yax::TrimLeftText(yax::RealToText(pig.version(), 3, 1)), "headeroffset",
                 std::to_string(pig.headerOffset), "datastart", std::to_string(pig.dataStart)});
    // The index printed is the position in the list, which is the INDEX that the export, replace
    // and patch commands take.
    for (std::size_t i = 0; i < pig.images.size(); ++i) {
        const yax::TTexture& t = *pig.images[i];
        printRecord({"image", std::to_string(i), t.Name, std::to_string(t.FrameFlags),
                     std::to_string(t.Width), std::to_string(t.Height), std::to_string(t.Flags),
                     std::to_string(t.AvgColor), std::to_string(t.DataOffset)});
    }
    for (std::size_t i = 0; i < pig.sounds.size(); ++i) {
        const yax::TSound& s = *pig.sounds[i];
        printRecord({"sound", std::to_string(i), s.Name, std::to_string(s.Length),
                     std::to_string(s.DataLength), std::to_string(s.DataOffset)});
    }
    return 0;
}

// Every image and sound with its category and description: yax.dat's, or where it has only
// record 0 for the name, the game tables' (the PIG's own, or bitmaps.bin of the HOG given or
// found beside the PIG).
int pigDescribe(const Args& args) {
    const std::string& path = args.positional[0];
    const PigDocument doc = openPig(path);
    std::string hog = args.value("--hog", "");
    // Tests for the option itself, so the search beside the PIG is made only when --hog was not
    // given.
    if (!args.has("--hog")) hog = yax::findFileIgnoringCase(yax::directoryPart(path), "descent.hog");
    // A copy, because the game descriptions are attached to it below, while gameTables() hands out
    // one constant object shared by the whole program.
    yax::DescTables tables = gameTables();
    auto game = std::make_shared<yax::GameDescriptions>(yax::loadGameDescriptions(path, &doc.contents, hog));
    // The notes go to standard error, so the records on standard output remain readable by another
    // program. They do not change the exit code.
    for (const std::string& note : game->notes) printError(note);
    tables.setGameDescriptions(game);
    auto source = [](yax::DescSource s) { return s == yax::DescSource::YaxDat ? "yax.dat" : "game tables"; };
    const yax::PigContents& pig = doc.contents;
    for (std::size_t i = 0; i < pig.images.size(); ++i) {
        const yax::TTexture& t = *pig.images[i];
        // Text and source are looked up separately: the category comes from the record for the
        // name, the description from the image itself, and the last field tells which tables
        // supplied it.
        printRecord({"image", std::to_string(i), t.Name, tables.textureDesc(t.Name).DescCategory,
                     yax::imageDescriptionAt(tables, t), source(tables.textureSource(t.Name))});
    }
    for (std::size_t i = 0; i < pig.sounds.size(); ++i) {
        const yax::TSound& s = *pig.sounds[i];
        const yax::DescRecord& desc = tables.soundDesc(s.Name);
        printRecord({"sound", std::to_string(i), s.Name, desc.DescCategory, desc.DescText,
                     source(tables.soundSource(s.Name))});
    }
    return 0;
}

const std::string& pigOutput(const Args& args) {
    // values() is used here because it returns a reference into args; value() returns a temporary
    // string, to which the returned reference would dangle. Index 0 exists because parseArgs()
    // stores a value whenever it enters an option.
    return args.options.count("-o") ? args.values("-o")[0] : args.positional[0];
}

int exportImage(const Args& args) {
    const PigDocument doc = openPig(args.positional[0]);
    // The reference points into doc, which therefore has to outlive the export.
    const yax::TTexture& image =
        *doc.contents.images[resourceIndex(args.positional[1], doc.contents.images.size(), "image")];
    const std::string& out = args.positional[2];
    // Compared before the picture is written, so that a mistyped output cannot name the PIG being
    // read.
    refuseInputsAsOutput(out, {args.positional[0]});
    yax::SaveTexturePicture(location(doc), out, image, gameTables().GameColors(),
                            yax::pictureFormatForName(out));
    return 0;
}

// "WxH" or "X,Y".
std::pair<long, long> parsePair(const std::string& text, char separator, const std::string& what, long minA,
                                long maxA, long minB, long maxB) {
    // Splits at the first separator: "64x32" gives "64" and "32". A further separator stays in the
    // second part, so "64x32x1" leaves "32x1", which parseNumber() refuses. Each half has its own
    // limits.
    const auto at = text.find(separator);
    if (at == std::string::npos)
        throw UsageError(what + " must be written A" + separator + "B, not \"" + text + "\"");
    return {parseNumber(text.substr(0, at), what, minA, maxA),
            parseNumber(text.substr(at + 1), what, minB, maxB)};
}

int replaceImage(const Args& args) {
    // Both paths are locked before the PIG is read and stay locked until after the save, so the
    // document saved is based on a file that was held throughout. The other commands that change a
    // PIG follow the same order.
    const yax::FileLocks locks({args.positional[0], pigOutput(args)});
    PigDocument doc = openPig(args.positional[0]);
    yax::TTexture& image =
        *doc.contents.images[resourceIndex(args.positional[1], doc.contents.images.size(), "image")];
    const std::string& picturePath = args.positional[2];
    // Only the picture is protected from being overwritten. The PIG itself may be the output, and
    // is when -o is absent.
    refuseInputsAsOutput(pigOutput(args), {picturePath});
    // Starts from the values proposed for this image; the options below override single fields,
    // and those not given keep their defaults.
    yax::ImportChoice choice = yax::defaultImportChoice(image);
    if (args.has("--size")) {
        const auto [w, h] = parsePair(args.value("--size"), 'x', "--size", 1, 320, 1, 200);
        choice.width = static_cast<int>(w);
        choice.height = static_cast<int>(h);
    }
    if (args.has("--offset")) {
        const auto [x, y] = parsePair(args.value("--offset"), ',', "--offset", -320, 320, -200, 200);
        // An offset turns stretching off: the picture is then not scaled, and a window of the
        // chosen size is taken from it. "--size 64x64 --offset 10,-5" asks for a 64 by 64 window
        // at 10,-5.
        choice.stretch = false;
        choice.xOffset = static_cast<int>(x);
        choice.yOffset = static_cast<int>(y);
    }
    // Checked after both options have been applied, since the size may come from --size or from
    // the image, and before the picture is read.
    const std::string problem = yax::imageSizeProblem(image.FrameFlags, choice.width, choice.height);
    if (!problem.empty()) throw ToolError(problem);
    const yax::GameColorTable& colors = gameTables().GameColors();
    const bool dither = args.has("--dither");
    // Smoothing needs a resize to work on, so together with --offset it has no effect and the
    // plain path is taken.
    if (args.has("--smooth") && choice.stretch) {
        // Keeps the picture's own colours, because averaging must happen before they are matched
        // to the palette; palette indexes cannot be averaged. In the other branch the colours are
        // matched while the picture is read, and the resize or window works on the result.
        const auto picture = yax::readPictureColors(picturePath);
        if (!picture) throw ToolError(picturePath + ": the image was not replaced");
        yax::replaceTextureImage(image, yax::smoothImportedBitmap(*picture, choice, colors, dither));
    } else {
        const auto picture = yax::readPictureFile(picturePath, colors, dither);
        if (!picture) throw ToolError(picturePath + ": the image was not replaced");
        yax::replaceTextureImage(image, yax::importedBitmap(*picture, choice));
    }
    // Until this call the new image exists only in doc, so an error thrown earlier leaves the
    // output file as it was.
    savePig(doc, pigOutput(args));
    return 0;
}

yax::PictureFormat exportFormat(const Args& args) {
    const std::string format = args.value("--format", "bmp");
    if (format == "bmp") return yax::PictureFormat::Bmp;
    if (format == "png") return yax::PictureFormat::Png;
    throw UsageError("--format must be bmp or png, not \"" + format + "\"");
}

// Every hundredth resource tells how far the export has come.
class ExportProgress : public yax::Progress {
public:
    // Called before the steps, as step() prints the total kept here.
    void start(const std::string&, int maximum) override { total_ = maximum; }
    void step(int position) override {
        // Position 0 also passes this test. The text goes to standard error through printError(),
        // although it reports no failure.
        if (position % 100 == 0)
            printError("exported " + std::to_string(position) + " of " + std::to_string(total_));
    }
    void end() override {}

private:
    int total_ = 0;
};

int exportAll(const Args& args) {
    // Evaluated first, so that a wrong --format is reported before the PIG is opened or a folder
    // is made.
    const yax::PictureFormat format = exportFormat(args);
    const PigDocument doc = openPig(args.positional[0]);
    const std::string& dir = args.positional[1];
    yax::refuseForeignFolderLinks(dir);
    std::filesystem::create_directories(dir);
    // Each image is a line of its own, a frame as a frame line: no line brings other frames.
    std::vector<yax::ImageLine> lines;
    // The lines hold plain pointers to the images, so doc must stay alive until the folder has
    // been written.
    for (const auto& image : doc.contents.images)
        lines.push_back({image.get(), yax::isFrameByte(image->FrameFlags)});
    std::vector<yax::ExportItem> items =
        yax::imageLineExportItems(location(doc), {}, lines, gameTables().GameColors(), format);
    // Sounds join the images in one list, so a single save covers both: the progress total, the
    // handling of names and the final count apply to all of them together.
    for (const auto& sound : doc.contents.sounds)
        items.push_back(yax::soundExportItem(location(doc), *sound));
    ExportProgress progress;
    // A resource that could not be written shows up in the counts, and turns the exit code to 1
    // after the save has ended.
    return yax::saveResourcesToFolder(dir, items, &progress).allWritten() ? 0 : 1;
}

int exportSound(const Args& args) {
    const PigDocument doc = openPig(args.positional[0]);
    const yax::TSound& sound =
        *doc.contents.sounds[resourceIndex(args.positional[1], doc.contents.sounds.size(), "sound")];
    refuseInputsAsOutput(args.positional[2], {args.positional[0]});
    yax::SaveSoundWAV(location(doc), sound, args.positional[2]);
    return 0;
}

int replaceSound(const Args& args) {
    const yax::FileLocks locks({args.positional[0], pigOutput(args)});
    PigDocument doc = openPig(args.positional[0]);
    yax::TSound& sound =
        *doc.contents.sounds[resourceIndex(args.positional[1], doc.contents.sounds.size(), "sound")];
    const std::string& wav = args.positional[2];
    refuseInputsAsOutput(pigOutput(args), {wav});
    // The WAV is checked before it is converted, and a file that fails leaves the sound and the
    // PIG unchanged.
    if (!yax::CheckWAVFile(wav)) throw ToolError(wav + ": the sound was not replaced");
    yax::replaceSoundData(sound, yax::ReadWavAsGameSound(wav, args.has("--hq")));
    savePig(doc, pigOutput(args));
    return 0;
}

int adjustVolume(const Args& args) {
    const yax::FileLocks locks({args.positional[0], pigOutput(args)});
    PigDocument doc = openPig(args.positional[0]);
    yax::TSound& sound =
        *doc.contents.sounds[resourceIndex(args.positional[1], doc.contents.sounds.size(), "sound")];
    const int percent = static_cast<int>(parseNumber(args.positional[2], "PERCENT", 1, 300));
    // The scaled data is made completely before replaceSoundData() is entered, so the old samples
    // are still in place while they are being read. 100 percent is the neutral value in the
    // accepted range of 1 to 300.
    yax::replaceSoundData(sound, yax::ScaleSoundVolume(location(doc), percent, sound));
    savePig(doc, pigOutput(args));
    return 0;
}

int patchCreate(const Args& args) {
    const std::string& out = args.positional[0];
    refuseInputsAsOutput(out, {args.positional[1]});
    // Only the output is locked, since the source PIG is read and not changed.
    const yax::FileLocks locks({out});
    const PigDocument source = openPig(args.positional[1]);
    // Pointers into source, which has to outlive both lists. Their order is the order of the
    // options on the command line.
    std::vector<const yax::TTexture*> images;
    std::vector<const yax::TSound*> sounds;
    // An option that was not given yields an empty list, so its loop does nothing and
    // resourceIndex() is not asked about a kind of resource the PIG may lack. One bad index throws
    // before the patch file is written.
    for (const auto& text : args.values("--image"))
        images.push_back(
            source.contents.images[resourceIndex(text, source.contents.images.size(), "image")].get());
    for (const auto& text : args.values("--sound"))
        sounds.push_back(
            source.contents.sounds[resourceIndex(text, source.contents.sounds.size(), "sound")].get());

    // Copy in the source's managers, Paste in a new (untitled) patch document, Save As OUT; the
    // data goes from the source straight into OUT rather than through the clipboard.
    yax::PigContents patch = yax::copyIntoNewPatch(source.contents, location(source).path, images, sounds);
    // The source path is passed along with the patch contents because the resource data is still
    // fetched from that file; it must not be replaced before this call is done.
    yax::WritePatchFile(location(source).path, out, patch);
    return 0;
}

}  // namespace

// An option is listed as its name, then whether it may be repeated, then whether it is a flag.
// {"--dither", false, true} is thus a single flag without a value, while {"-o"} takes one value. A
// wrong third field would make parseArgs() swallow the next word or leave a value among the
// positional ones.
std::vector<Command> pigCommands() {
    return {
        {"pig",
         "list",
         "PIG",
         "version line (version, V, headeroffset, H, datastart, D); image lines (image, index, name, frame "
         "byte, "
         "width, height, flags, average colour, data offset); sound lines (sound, index, name, length, data "
         "length, "
         "data offset)",
         {},
         1,
         1,
         pigList},
        {"pig",
         "describe",
         "PIG [--hog HOG]",
         "every image and sound with its category and description (image or sound, index, name, category "
         "letter, description, source: yax.dat, or where it knows only record 0 for the name, the game "
         "tables of the PIG or of bitmaps.bin in HOG, by default descent.hog beside the PIG)",
         {{"--hog"}},
         1,
         1,
         pigDescribe},
        {"pig",
         "export-image",
         "PIG INDEX OUT.bmp|OUT.png",
         "one image as an 8-bit BMP, or (by the name's ending) an indexed PNG, in the game palette; "
         "the PNG marks index 255 (and 254 for see-through images) transparent",
         {},
         3,
         3,
         exportImage},
        {"pig",
         "export-sound",
         "PIG INDEX OUT.wav",
         "one sound as an 8-bit mono WAV at 11025 Hz",
         {},
         3,
         3,
         exportSound},
        {"pig",
         "export",
         "PIG DIR [--format bmp|png]",
         "every image as BMP (or PNG) and every sound as WAV under the names the managers propose (frames "
         "as NAME_NN.bmp)",
         {{"--format"}},
         2,
         2,
         exportAll},
        {"pig",
         "replace-image",
         "PIG INDEX IN.bmp|IN.png [--size WxH] [--offset X,Y] [--dither] [--smooth] [-o OUT]",
         "replace an image from a BMP or PNG (told apart by content): the whole picture stretched to the "
         "image's size (or WxH), or with --offset the unscaled window of that size at X,Y; --dither "
         "dithers true-colour pictures to the palette; --smooth resizes the stretched picture smoothly "
         "(area averaging or bilinear, in linear light) before its colours are matched; then save",
         {{"--size"}, {"--offset"}, {"--dither", false, true}, {"--smooth", false, true}, {"-o"}},
         3,
         3,
         replaceImage},
        {"pig",
         "replace-sound",
         "PIG INDEX IN.wav [--hq] [-o OUT]",
         "replace a sound from a PCM WAV (any rate, 8 or 16 bits, mono or stereo), then save; --hq "
         "resamples it (libsoxr), mixes its channels and dithers it to 8 bits instead of picking frames",
         {{"--hq", false, true}, {"-o"}},
         3,
         3,
         replaceSound},
        {"pig",
         "volume",
         "PIG INDEX PERCENT [-o OUT]",
         "make a sound louder or softer (1 to 300 percent), then save",
         {{"-o"}},
         3,
         3,
         adjustVolume},
    };
}

// The true after each name makes the option repeatable: "--image 3 --image 7" reaches
// patchCreate() as the list 3, 7. Without it parseArgs() would refuse the second one.
std::vector<Command> patchCommands() {
    return {
        {"patch",
         "create",
         "OUT.yax PIG [--image INDEX]... [--sound INDEX]...",
         "copy the chosen resources (an animation's first frame brings all its frames) and paste them into a "
         "new "
         "patch file",
         {{"--image", true}, {"--sound", true}},
         2,
         2,
         patchCreate},
    };
}

}  // namespace yaxtool
