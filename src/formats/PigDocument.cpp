/*
 * Opens and saves PIG documents; the patch flag set at opening selects the reader and later the
 * matching writer.
 */
#include "PigDocument.h"

#include "FileError.h"
#include "Paths.h"
#include "TextUtil.h"

namespace yax {

PigFileLocation location(const PigDocument& doc) {
    // The placeholder name must not reach the writers as a path, so an untitled document gives an
    // empty one.
    return {doc.untitled() ? std::string() : doc.FileName, doc.contents.dataStart};
}

PigDocument newPatchDocument() { return PigDocument{}; }

PigDocument openPigDocument(const std::string& path, bool patch) {
    if (!IsPigFile(path)) throw FileError(path, "open", "not a PIG file");
    PigDocument doc;
    doc.patch = patch;
    doc.contents = patch ? ReadPatchFile(path) : ReadMainPig(path);
    doc.FileName = path;
    return doc;
}

PigDocument openPigDocumentByType(const std::string& path) {
    return openPigDocument(path, fileType(path) == "YAX");
}

void savePigDocument(PigDocument& doc, const std::string& target, Progress* progress) {
    const std::string source = location(doc).path;
    if (doc.patch)
        WritePatchFile(source, target, doc.contents);
    else
        SaveMainPigAs(source, target, doc.contents, progress);
    // Reached only if the writer did not throw, so a failed save keeps the old name and modified
    // flag.
    doc.FileName = target;
    doc.PigModified = false;
}

}  // namespace yax
