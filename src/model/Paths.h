// Path pieces as the program uses them. The "directory part" of a path is everything up to
// and including its last separator, so that a file name can be appended to it directly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace yax {

std::string directoryPart(const std::string& path);  // "" when there is no separator
std::string fileNamePart(const std::string& path);
// The extension with its dot ("" when the file name has none).
std::string extensionPart(const std::string& path);
std::string changeExtension(const std::string& path, const std::string& extension);
std::string absolutePath(const std::string& path);
// A name taken from a file is only ever used as one plain file name inside a chosen folder:
// no separator, not "." or "..", no drive form, no control character (C0, DEL or C1).
bool isSafeFileName(const std::string& name);
// A proposed file name made of a resource name: anything that would lead out of the folder the
// user picks becomes "_" (a name that is empty, "." or ".." gets a "_" in front).
std::string plainFileName(std::string name);
// In directory `dir`, a file whose name equals `name` without regard to case; the exact name
// is preferred. Returns the full path, or "" when there is none.
std::string findFileIgnoringCase(const std::string& dir, const std::string& name);
// Bytes free for this user on the file system holding `path` (a file or a folder).
std::int64_t freeDiskSpace(const std::string& path);
// A file the programs ship (a relative name such as "yax.dat" or "help/yax.html"), looked for
// beside the program (a build folder) and then in ../share/yax from it (an installation under
// any prefix). `programDir` ends with '/'. Returns the first that exists, or the path beside the
// program when there is none, so that an error names where it was expected.
std::string shippedFilePath(const std::string& programDir, const std::string& name);
// The private temporary folder of this process (made on first use, removed at exit).
std::string privateTempDir();

}  // namespace yax
