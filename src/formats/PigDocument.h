// A PIG document: a main PIG file or a PIG patch file opened for editing, with its file name
// and whether its resources changed since it was read or saved. The editor's documents and the
// tool's commands both work on it.
#pragma once

#include <string>

#include "Pig.h"
#include "Progress.h"

namespace yax {

struct PigDocument {
    static constexpr const char* kUntitled = "untitled";
    std::string FileName = kUntitled;
    bool patch = true;  // a PIG patch file (*.yax), saved as one; false: a main PIG
    PigContents contents;
    bool PigModified = false;

    bool untitled() const { return FileName == kUntitled; }
};

// Where the document's unchanged records read their data: its file (empty when untitled).
PigFileLocation location(const PigDocument& doc);

// A new, empty patch document.
PigDocument newPatchDocument();
// Reads a main PIG (patch = false) or a patch file; the file must pass IsPigFile.
PigDocument openPigDocument(const std::string& path, bool patch);
// Opens by the name's ending: "YAX" is a patch file, anything else a main PIG.
PigDocument openPigDocumentByType(const std::string& path);
// Writes the document to `target` (a patch file, or a whole main PIG with every change),
// taking unchanged data from its current file; afterwards it is named `target` and unmodified.
// On failure nothing changes, on disk or in memory.
void savePigDocument(PigDocument& doc, const std::string& target, Progress* progress = nullptr);

}  // namespace yax
