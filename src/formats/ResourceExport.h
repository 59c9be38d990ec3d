// Saving several resources into one folder: the managers' multiple Save and the tool's export.
// Each resource becomes one file, named as the manager proposes, joined to the folder (the
// current directory is never changed). A name that would leave the folder, or one that an
// earlier resource of the same run already took, is refused with a message and not written;
// a resource that fails to write is reported; the others are still written.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "DescTables.h"
#include "Picture.h"
#include "Progress.h"
#include "Records.h"

namespace yax {

struct ExportItem {
    std::string fileName;                                // the proposed plain file name
    std::function<void(const std::string& path)> write;  // writes the resource's file at path
    std::string what;  // names the kind of resource in the refusal message ("entry"), or empty
    // Instead of `write`: makes the whole file's bytes for `path` without writing anything
    // (reading only, from any thread, at the same time as other items' encode). The folder's save
    // writes them under the name whole, as write would, and never over `source`: the file
    // encode reads.
    std::function<std::vector<std::uint8_t>(const std::string& path)> encode = {};
    std::string source = {};
};

struct ExportCounts {
    int written = 0;
    int refused = 0;  // unsafe or already used names
    int failed = 0;   // a FileError while writing
    bool allWritten() const { return refused == 0 && failed == 0; }
};

// Writes every item into `folder` ("" is the current directory), in order. Items with an
// encode are encoded ahead on worker threads while the files go out in order on this one.
// Refusals and failures are shown through the reporter, in order. A folder that does not
// exist is a FileError before anything is written. Progress, when given, counts the items done.
ExportCounts saveResourcesToFolder(const std::string& folder, const std::vector<ExportItem>& items,
                                   Progress* progress = nullptr);

// The items of each manager, under the names its Save proposes. They refer to the records (and
// the colour table, the song list), so use them before those change. Image items share one
// open PIG file, opened when the first of them needs data from it. Images are saved as BMP or,
// under names ending in ".png" instead, as PNG.
std::vector<ExportItem> imageExportItems(const PigFileLocation& pig,
                                         const std::vector<const TTexture*>& images,
                                         const GameColorTable& colors,
                                         PictureFormat format = PictureFormat::Bmp);
// Lines of the Image Manager's list (or every image of a PIG, each a line of its own).
struct ImageLine {
    const TTexture* image;
    bool frameLine;  // a frame of an expanded animation, listed under its main line
};
// Save of several lines into a folder: an animation's main line brings every frame of the
// animation (animationFrames of the name index) under its frame file name, any other line its
// image under imageLineFileName; an image comes once, at its first place.
std::vector<ExportItem> imageLineExportItems(const PigFileLocation& pig,
                                             const std::vector<TTexture*>& nameIndex,
                                             const std::vector<ImageLine>& lines,
                                             const GameColorTable& colors,
                                             PictureFormat format = PictureFormat::Bmp);
// Save of one line to the file the user chose (BMP or PNG by its ending): the image, or for an
// animation's main line every frame, into the chosen file's folder as BASE_NN with its ending
// (BASE: frameBaseOfChosenName of the chosen name).
struct SavedFrames {
    int count = 0;     // frames written; 0 when one image was
    std::string base;  // their base name
};
SavedFrames saveImageLine(const PigFileLocation& pig, const std::vector<TTexture*>& nameIndex,
                          const ImageLine& line, const std::string& path, const GameColorTable& colors);
ExportItem soundExportItem(const PigFileLocation& pig, const TSound& sound);
// As HMP (".hmp") or MIDI (".mid").
ExportItem songExportItem(const std::string& hogPath, const TMusic& song, bool midi);
// HOG entries saved as they are: all of them share the HOG file, opened once when first needed.
std::vector<ExportItem> hogEntryExportItems(const std::string& hogPath,
                                            const std::vector<const THogDirEntry*>& entries,
                                            const MusicList& songs);

}  // namespace yax
