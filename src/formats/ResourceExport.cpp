#include "ResourceExport.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <set>

#include "AtomicFile.h"
#include "BinaryFile.h"
#include "Bitmap.h"
#include "FileError.h"
#include "HogDocument.h"
#include "Midi.h"
#include "Paths.h"
#include "Reporter.h"
#include "ResourceNames.h"
#include "Wav.h"

namespace yax {

ExportCounts saveResourcesToFolder(const std::string& folder, const std::vector<ExportItem>& items,
                                   Progress* progress) {
    refuseForeignFolderLinks(folder);
    std::error_code error;
    if (!std::filesystem::is_directory(folder.empty() ? "." : folder, error))
        throw FileError(folder, "save resources into", "no such folder");
    const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    if (progress) progress->start("", static_cast<int>(items.size()));
    ExportCounts counts;
    std::set<std::string> taken;
    int done = 0;
    // Each file is renamed into place whole; the folder's file system is flushed once at the end.
    DeferredSync deferred;
    for (const ExportItem& item : items) {
        const std::string quoted = (item.what.empty() ? "" : item.what + " ") + "\"" + item.fileName + "\"";
        if (!isSafeFileName(item.fileName)) {
            showInformation(quoted + " is not a plain file name; not written outside " + dir);
            ++counts.refused;
        } else if (!taken.insert(item.fileName).second) {
            showInformation(quoted + " is the name of a file already saved here; not written over it");
            ++counts.refused;
        } else {
            try {
                item.write(dir + item.fileName);
                ++counts.written;
            } catch (const FileError& e) {
                showInformation(e.what());  // a damaged resource does not stop the others
                ++counts.failed;
            }
        }
        if (progress) progress->step(++done);
    }
    if (progress) progress->end();
    deferred.finish();
    return counts;
}

std::vector<ExportItem> imageExportItems(const PigFileLocation& pig,
                                         const std::vector<const TTexture*>& images,
                                         const GameColorTable& colors, PictureFormat format) {
    auto file = std::make_shared<std::optional<BinaryFile>>();
    std::vector<ExportItem> items;
    items.reserve(images.size());
    for (const TTexture* image : images)
        items.push_back({withPictureExtension(imageFileName(*image), format),
                         [pig, file, image, &colors, format](const std::string& path) {
                             if (image->DataHandle)
                                 return SaveTexturePicture(pig, path, *image, colors, format);
                             if (!*file) *file = BinaryFile::openRead(pig.path);
                             SaveTexturePicture(**file, pig.dataStart, path, *image, colors, format);
                         },
                         ""});
    return items;
}

std::vector<ExportItem> imageLineExportItems(const PigFileLocation& pig,
                                             const std::vector<TTexture*>& nameIndex,
                                             const std::vector<ImageLine>& lines,
                                             const GameColorTable& colors, PictureFormat format) {
    std::vector<const TTexture*> images;
    std::vector<std::string> names;
    std::set<const TTexture*> taken;
    auto add = [&](const TTexture* image, std::string name) {
        if (!taken.insert(image).second) return;
        images.push_back(image);
        names.push_back(std::move(name));
    };
    for (const ImageLine& line : lines) {
        if (isAnimationLine(*line.image, line.frameLine)) {
            for (const TTexture* frame : animationFrames(nameIndex, line.image))
                add(frame, frameFileName(FrameBaseName(frame->Name), frame->FrameFlags));
        } else {
            add(line.image,
                imageLineFileName(*line.image, line.frameLine));  // the folder routine refuses unsafe names
        }
    }
    std::vector<ExportItem> items = imageExportItems(pig, images, colors, format);
    for (std::size_t i = 0; i < items.size(); ++i) items[i].fileName = withPictureExtension(names[i], format);
    return items;
}

SavedFrames saveImageLine(const PigFileLocation& pig, const std::vector<TTexture*>& nameIndex,
                          const ImageLine& line, const std::string& path, const GameColorTable& colors) {
    const PictureFormat format = pictureFormatForName(path);
    if (!isAnimationLine(*line.image, line.frameLine)) {
        SaveTexturePicture(pig, path, *line.image, colors, format);
        return {};
    }
    const std::string dir = directoryPart(path);
    const std::string name = path.substr(dir.size());
    SavedFrames saved;
    saved.base = frameBaseOfChosenName(name.size() > 4 ? name.substr(0, name.size() - 4) : "");
    for (const TTexture* frame : animationFrames(nameIndex, line.image)) {
        SaveTexturePicture(pig,
                           dir + withPictureExtension(frameFileName(saved.base, frame->FrameFlags), format),
                           *frame, colors, format);
        ++saved.count;
    }
    return saved;
}

ExportItem soundExportItem(const PigFileLocation& pig, const TSound& sound) {
    return {soundFileName(sound), [pig, &sound](const std::string& path) { SaveSoundWAV(pig, sound, path); },
            ""};
}

ExportItem songExportItem(const std::string& hogPath, const TMusic& song, bool midi) {
    return {songFileName(song, midi ? ".mid" : ".hmp"),
            [hogPath, &song, midi](const std::string& path) {
                midi ? SaveAsMIDI(song, path, hogPath) : SaveAsHMP(song, path, hogPath);
            },
            ""};
}

std::vector<ExportItem> hogEntryExportItems(const std::string& hogPath,
                                            const std::vector<const THogDirEntry*>& entries,
                                            const MusicList& songs) {
    auto saver = std::make_shared<HogEntrySaver>(hogPath, songs);
    std::vector<ExportItem> items;
    items.reserve(entries.size());
    for (const THogDirEntry* entry : entries)
        items.push_back(
            {entry->Name, [saver, entry](const std::string& path) { saver->save(*entry, path); }, "entry"});
    return items;
}

}  // namespace yax
