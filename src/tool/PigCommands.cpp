// pig list | export-image | export-sound | export | replace-image | replace-sound | volume,
// and patch create: the Image and Sound Managers' commands followed by the PIG save.
#include <cstdint>
#include <filesystem>

#include "FileError.h"
#include "Paths.h"
#include "Pig.h"
#include "ResourceClipboard.h"
#include "TextUtil.h"
#include "Tool.h"

namespace yaxtool {

namespace {

struct PigDocument {
    std::string path;
    bool patch = false;  // a PIG patch file (*.yax): saved as a patch, not as a main PIG
    yax::PigContents pig;
};

PigDocument openPig(const std::string& path) {
    if (!yax::IsPigFile(path)) throw yax::FileError(path, "open", "not a PIG file");
    PigDocument doc;
    doc.path = path;
    doc.patch = yax::fileType(path) == "YAX";
    doc.pig = doc.patch ? yax::ReadPatchFile(path) : yax::ReadMainPig(path);
    return doc;
}

// Save Main PIG File As, or the patch document's save.
[[maybe_unused]] void savePig(PigDocument& doc, const std::string& target) {
    if (doc.patch) yax::WritePatchFile(doc.path, target, doc.pig);
    else yax::SaveMainPigAs(doc.path, target, doc.pig);
    doc.path = target;
}

std::size_t resourceIndex(const std::string& text, std::size_t count, const char* what) {
    if (count == 0) throw ToolError(std::string("the file has no ") + what + "s");
    return static_cast<std::size_t>(parseNumber(text, std::string(what) + " INDEX", 0, static_cast<long>(count) - 1));
}

int pigList(const Args& args) {
    const PigDocument doc = openPig(args.positional[0]);
    const yax::PigContents& pig = doc.pig;
    printRecord({"version", yax::TrimLeftText(yax::RealToText(pig.version(), 3, 1)), "headeroffset",
                 std::to_string(pig.headerOffset), "datastart", std::to_string(pig.dataStart)});
    for (std::size_t i = 0; i < pig.images.size(); ++i) {
        const yax::TTexture& t = *pig.images[i];
        printRecord({"image", std::to_string(i), t.Name, std::to_string(t.FrameFlags), std::to_string(t.Width),
                     std::to_string(t.Height), std::to_string(t.Flags), std::to_string(t.AvgColor),
                     std::to_string(t.DataOffset)});
    }
    for (std::size_t i = 0; i < pig.sounds.size(); ++i) {
        const yax::TSound& s = *pig.sounds[i];
        printRecord({"sound", std::to_string(i), s.Name, std::to_string(s.Length), std::to_string(s.DataLength),
                     std::to_string(s.DataOffset)});
    }
    return 0;
}

int patchCreate(const Args& args) {
    const std::string& out = args.positional[0];
    const PigDocument source = openPig(args.positional[1]);
    std::vector<const yax::TTexture*> images;
    std::vector<const yax::TSound*> sounds;
    for (const auto& text : args.values("--image"))
        images.push_back(source.pig.images[resourceIndex(text, source.pig.images.size(), "image")].get());
    for (const auto& text : args.values("--sound"))
        sounds.push_back(source.pig.sounds[resourceIndex(text, source.pig.sounds.size(), "sound")].get());

    // Copy in the source's managers, Paste in a new (untitled) patch document, Save As OUT.
    yax::PigContents patch;
    yax::TResourceClipboard clipboard;
    clipboard.copyImages(source.path, source.pig.dataStart, source.pig.images, images);
    yax::pasteIntoPatch(clipboard, patch);
    clipboard.copySounds(source.path, source.pig.dataStart, sounds);
    yax::pasteIntoPatch(clipboard, patch);
    yax::WritePatchFile("", out, patch);
    return 0;
}

}  // namespace

std::vector<Command> pigCommands() {
    return {
        {"pig", "list", "PIG",
         "version line (version, V, headeroffset, H, datastart, D); image lines (image, index, name, frame byte, "
         "width, height, flags, average colour, data offset); sound lines (sound, index, name, length, data length, "
         "data offset)",
         {}, 1, 1, pigList},
    };
}

std::vector<Command> patchCommands() {
    return {
        {"patch", "create", "OUT.yax PIG [--image INDEX]... [--sound INDEX]...",
         "copy the chosen resources (an animation's first frame brings all its frames) and paste them into a new "
         "patch file",
         {{"--image", true}, {"--sound", true}}, 2, 2, patchCreate},
    };
}

}  // namespace yaxtool
