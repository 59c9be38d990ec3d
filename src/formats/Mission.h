// Mission files: the plain-text description beside a HOG document (same name, ".MSN").
//
// One item per line, lines ended by CR LF (LF alone is read as well), at most 255 characters
// (a longer line is cut). As read, in this order, the first match deciding:
//   first non-blank is ';'      comment: the text after the ';' (blanks after it kept)
//   otherwise everything from the first ';' is cut and trailing spaces and tabs removed; then
//   "name..."  "type..."        (first 4 characters, any case) the value
//   "num_levels..."             (10) the value as a decimal number, 0 if it is not one
//   "num_secrets..."            (11) likewise
//   "....rdl"                   (last 4, any case) a level: the whole line
//   any other non-empty line    kept as a secret-level line
// A value is the rest after the key with any run of spaces and '=' skipped (not tabs).
// As written: "name = N", "type = T", "num_levels = <count of levels>", the levels,
// "num_secrets = S" and the secret lines only when S > 0, then each comment after ';'.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Records.h"

namespace yax {

// A mission file is a few lines of text; anything much larger is not one.
constexpr std::int64_t kMaxMissionFileSize = 1024 * 1024;

// The mission fields a HOG document keeps.
struct MissionFields {
    std::string MissionName = "untitled";
    std::string MissionType = "normal";
    std::int32_t NumLevels = 0;  // as read; never written back
    std::int32_t NumSecrets = 0;
    std::vector<std::string> Levels;
    std::vector<std::string> SecretLines;
    std::vector<std::string> Comments;
    std::string MsnFileName;  // "" when none was found at open
    bool MsnModified = false;
    bool operator==(const MissionFields&) const = default;
};

// The mission file of a HOG: its path with a three-character extension (".hog") replaced by
// ".MSN", or with ".MSN" appended when its name has no such extension. When that
// file does not exist but one whose extension differs only in case ("x.msn") does, that one:
// it is read and written back under the name found.
std::string MissionFileNameFor(const std::string& hogPath);

// Reads the mission file beside `hogPath` (defaults when there is none, MsnFileName then empty)
// and reconciles its levels with the HOG's entries: listed levels that are not an entry's exact
// name are dropped, level entries (names ending ".rdl") not listed in any case are appended.
// MsnModified says whether the list had to change.
MissionFields ReadMissionFile(const std::string& hogPath, const HogEntryList& entries);

// The lines written, each ended by CR LF.
std::string missionFileText(const MissionFields& mission);
// Writes the fields to MsnFileName (overwriting) and clears MsnModified.
void WriteMissionFile(MissionFields& mission);

}  // namespace yax
