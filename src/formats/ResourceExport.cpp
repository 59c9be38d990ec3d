#include "ResourceExport.h"

#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include "AtomicFile.h"
#include "BinaryFile.h"
#include "Bitmap.h"
#include "FileError.h"
#include "HogDocument.h"
#include "Midi.h"
#include "Paths.h"
#include "Picture.h"
#include "Reporter.h"
#include "ResourceNames.h"
#include "Wav.h"
#include "WorkAhead.h"

namespace yax {

namespace {

// One file opened for reading when the first of its users needs it, then read by position from
// any thread. A failed open is tried again by the next user, each failing with its own error.
class SharedReadFile {
public:
    explicit SharedReadFile(std::string path) : path_(std::move(path)) {}
    const BinaryFile& get() {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!file_) file_ = BinaryFile::openRead(path_);
        return *file_;
    }

private:
    std::string path_;
    std::mutex mutex_;
    std::optional<BinaryFile> file_;
};

// What an item's encode made ahead: its bytes or what it threw, and the messages it would have
// shown on the way.
struct Encoded {
    std::vector<std::uint8_t> bytes;
    std::exception_ptr error;
    std::vector<Message> messages;
};

Encoded encodeAhead(const ExportItem& item, const std::string& path) {
    Encoded made;
    HeldMessages held;
    try {
        made.bytes = item.encode(path);
    } catch (...) {
        made.error = std::current_exception();
    }
    made.messages = held.take();
    return made;
}

// The files go out one at a time; a few encoders keep up with that, and a bounded number of
// files waiting keeps memory small.
constexpr int kEncoders = 4;
constexpr std::size_t kEncodedAhead = 32;
constexpr std::size_t kNoJob = static_cast<std::size_t>(-1);

// As the item's own write would, in the same order: the refusal to replace its source first,
// then what reading it showed, its failure, or the file.
void writeEncoded(const std::string& path, const Stamp& source, const Encoded& made) {
    refuseToReplaceSource(path, source);
    showMessages(made.messages);
    if (made.error) std::rethrow_exception(made.error);
    writeFileAtomically(path, made.bytes);
}

}  // namespace

ExportCounts saveResourcesToFolder(const std::string& folder, const std::vector<ExportItem>& items,
                                   Progress* progress) {
    refuseForeignFolderLinks(folder);
    std::error_code error;
    if (!std::filesystem::is_directory(folder.empty() ? "." : folder, error))
        throw FileError(folder, "save resources into", "no such folder");
    const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    // Which names are refused depends on the list alone, so it is settled before anything is
    // encoded; the messages are still shown in order.
    std::vector<std::string> refusals(items.size());
    std::vector<std::size_t> jobOf(items.size(), kNoJob);
    std::vector<std::function<Encoded()>> jobs;
    std::set<std::string> taken;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ExportItem& item = items[i];
        const std::string quoted = (item.what.empty() ? "" : item.what + " ") + "\"" + item.fileName + "\"";
        if (!isSafeFileName(item.fileName)) {
            refusals[i] = quoted + " is not a plain file name; not written outside " + dir;
        } else if (!taken.insert(item.fileName).second) {
            refusals[i] = quoted + " is the name of a file already saved here; not written over it";
        } else if (item.encode) {
            jobOf[i] = jobs.size();
            jobs.push_back([&item, path = dir + item.fileName] { return encodeAhead(item, path); });
        }
    }
    WorkAhead<Encoded> ahead(std::move(jobs), workerThreads(kEncoders), kEncodedAhead);
    if (progress) progress->start("", static_cast<int>(items.size()));
    ExportCounts counts;
    int done = 0;
    // Each source is looked up once, not once per file made from it.
    std::map<std::string, Stamp> sourceStamps;
    const auto stampOfSource = [&](const std::string& source) {
        auto [found, added] = sourceStamps.try_emplace(source);
        if (added && !source.empty()) found->second = stampOf(source);
        return found->second;
    };
    // Each file is put in place whole; the folder's file system is flushed once at the end.
    DeferredSync deferred;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ExportItem& item = items[i];
        if (!refusals[i].empty()) {
            showInformation(refusals[i]);
            ++counts.refused;
        } else {
            try {
                if (jobOf[i] != kNoJob)
                    writeEncoded(dir + item.fileName, stampOfSource(item.source), ahead.take(jobOf[i]));
                else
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
    auto file = std::make_shared<SharedReadFile>(pig.path);
    std::vector<ExportItem> items;
    items.reserve(images.size());
    for (const TTexture* image : images) {
        ExportItem item{withPictureExtension(imageFileName(*image), format), {}, ""};
        item.encode = [pig, file, image, &colors, format](const std::string& path) {
            const Dib dib = image->DataHandle ? BuildTextureDIB(pig, *image, colors)
                                              : BuildTextureDIB(file->get(), pig.dataStart, *image, colors);
            return pictureFileBytes(dib, *image, format, path);
        };
        item.source = pig.path;
        items.push_back(std::move(item));
    }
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
    ExportItem item{soundFileName(sound), {}, ""};
    item.encode = [pig, &sound](const std::string&) { return BuildWavImage(pig, nullptr, sound); };
    item.source = pig.path;
    return item;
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
