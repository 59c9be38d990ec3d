/*
 * Turns the text beside a HOG into mission fields and back. Reading picks the file with
 * MissionFileNameFor, splits it with readLines, sorts the lines with classify and then matches the
 * level list against the HOG's entries. Writing builds the text with missionFileText and stores it
 * under MsnFileName, which stays empty when no file was found and must then be set before a write.
 * MsnModified links the two directions: reconciling sets it, a finished write clears it.
 */
#include "Mission.h"

#include <algorithm>
#include <initializer_list>
#include <unordered_set>

#include "AtomicFile.h"
#include "BinaryFile.h"
#include "FileError.h"
#include "Paths.h"
#include "TextUtil.h"

namespace yax {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// `key` must be given in lower case, since only the line is lowered. No word end is required, so
// "NAMES" begins with "name" too.
bool startsWithKey(const std::string& line, const char* key) {
    const std::string k = key;
    return line.size() >= k.size() && lowerCase(line.substr(0, k.size())) == k;
}

std::string valueAfter(const std::string& line, std::size_t keyLength) {
    // With keyLength 4, "name = Alpha" skips " = " and gives "Alpha"; a line that ends right after
    // its key gives "".
    std::size_t i = keyLength;
    while (i < line.size() && (line[i] == ' ' || line[i] == '=')) ++i;
    return line.substr(i);
}

void classify(MissionFields& m, std::string line) {
    std::size_t first = 0;
    while (first < line.size() && isBlank(line[first])) ++first;
    if (first < line.size() && line[first] == ';') {
        m.Comments.push_back(line.substr(first + 1));
        return;
    }
    // Text after an inner ';' is lost, not moved to Comments: "a.rdl ; first" becomes the level
    // "a.rdl". Without this cut and trim the ".rdl" test below would fail.
    line = TrimRightText(line.substr(0, line.find(';')));
    if (line.empty()) return;
    if (startsWithKey(line, "name"))
        m.MissionName = valueAfter(line, 4);
    else if (startsWithKey(line, "type"))
        m.MissionType = valueAfter(line, 4);
    else if (startsWithKey(line, "num_levels"))
        m.NumLevels = TextToIntOrZero(valueAfter(line, 10));
    else if (startsWithKey(line, "num_secrets"))
        m.NumSecrets = TextToIntOrZero(valueAfter(line, 11));
    else if (line.size() >= 4 && lowerCase(line.substr(line.size() - 4)) == ".rdl")
        m.Levels.push_back(line);
    else
        m.SecretLines.push_back(line);
}

std::vector<std::string> readLines(const std::string& path) {
    const std::vector<std::uint8_t> bytes = readWholeFile(path, kMaxMissionFileSize, "a mission file");
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = start;
        while (end < bytes.size() && bytes[end] != '\n') ++end;
        std::size_t stop = end;
        // The next line starts from `end`, not from `stop`, so the part of a long line beyond
        // kMaxText is skipped, not read as a line of its own. A last line without LF still counts,
        // and a final LF adds no empty line.
        if (stop > start && bytes[stop - 1] == '\r') --stop;
        lines.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                           bytes.begin() + static_cast<std::ptrdiff_t>(std::min(stop, start + kMaxText)));
        start = end + 1;
    }
    return lines;
}

}  // namespace

std::string MissionFileNameFor(const std::string& hogPath) {
    // Only an extension of three characters is replaced; any other name gets ".MSN" added, so
    // the mission file always lies beside its HOG.
    const std::string name = fileNamePart(hogPath);
    // The name part is tested, not the path: in "a.b/c" the fourth character from the end is a
    // '.', but it belongs to the folder.
    const bool extension = name.size() >= 4 && name[name.size() - 4] == '.';
    const std::string base = extension ? hogPath.substr(0, hogPath.size() - 4) : hogPath;
    const std::string formed = base + ".MSN";
    if (fileExists(formed)) return formed;
    for (const char* ext : {".msn", ".Msn", ".mSn", ".msN", ".MSn", ".MsN", ".mSN"})
        if (fileExists(base + ext)) return base + ext;
    // No spelling exists, so the result names a file yet to be created; a caller that reads must
    // test for it.
    return formed;
}

MissionFields ReadMissionFile(const std::string& hogPath, const HogEntryList& entries) {
    MissionFields m;
    m.MsnFileName = MissionFileNameFor(hogPath);
    if (fileExists(m.MsnFileName)) {
        for (const std::string& line : readLines(m.MsnFileName)) classify(m, line);
    } else {
        m.MsnFileName.clear();
    }
    m.MsnModified = false;
    // Sets keep this linear in the number of entries and levels.
    std::unordered_set<std::string> entryNames;
    for (const auto& entry : entries) entryNames.insert(entry->Name);
    // The comparison is exact. A listed "A.RDL" whose entry is "a.rdl" is dropped here and comes
    // back below as "a.rdl", at the end of the list.
    const auto stale = std::remove_if(m.Levels.begin(), m.Levels.end(),
                                      [&](const std::string& level) { return !entryNames.count(level); });
    if (stale != m.Levels.end()) {
        m.Levels.erase(stale, m.Levels.end());
        m.MsnModified = true;
    }
    std::unordered_set<std::string> listed;
    for (const std::string& level : m.Levels) listed.insert(lowerCase(level));
    for (const auto& entry : entries) {
        const std::string& name = entry->Name;
        // The insert both tests and records, so two entries whose names differ only in case add
        // one level.
        if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".rdl") == 0 &&
            listed.insert(lowerCase(name)).second) {
            m.Levels.push_back(name);
            m.MsnModified = true;
        }
    }
    return m;
}

std::string missionFileText(const MissionFields& m) {
    std::string text;
    auto line = [&text](const std::string& s) { text += s + "\r\n"; };
    line("name = " + m.MissionName);
    line("type = " + m.MissionType);
    // The count comes from the list itself, because NumLevels still holds what was read and
    // reconciling may have changed the list.
    line("num_levels = " + std::to_string(m.Levels.size()));
    for (const std::string& level : m.Levels) line(level);
    if (m.NumSecrets > 0) {
        line("num_secrets = " + std::to_string(m.NumSecrets));
        for (const std::string& secret : m.SecretLines) line(secret);
    }
    for (const std::string& comment : m.Comments) line(";" + comment);
    return text;
}

void WriteMissionFile(MissionFields& m) {
    if (m.MsnFileName.empty()) throw FileError("", "write the mission file", "it has no file name yet");
    const std::string text = missionFileText(m);
    writeFileAtomically(m.MsnFileName, text.data(), text.size());
    // Reached only once the write has returned, so a write that throws leaves the flag set.
    m.MsnModified = false;
}

}  // namespace yax
