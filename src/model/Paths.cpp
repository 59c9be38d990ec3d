/*
 * Splits and rebuilds paths as plain text, and asks the file system for existing files, free space
 * and a private temporary folder. The text functions build on one another: the file name is what
 * the directory part leaves over, and the extension is sought in the file name alone. The
 * temporary folder is the only state kept between calls; the first call makes it and later calls
 * return the same one.
 */
#include "Paths.h"

#include <dirent.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "BinaryFile.h"
#include "FileError.h"
#include "LiveTempFiles.h"
#include "TextUtil.h"

namespace yax {

namespace {
constexpr char kSeparator = '/';
}

std::string directoryPart(const std::string& path) {
    auto pos = path.find_last_of(kSeparator);
    return pos == std::string::npos ? std::string() : path.substr(0, pos + 1);
}

std::string fileNamePart(const std::string& path) { return path.substr(directoryPart(path).size()); }

// Looking in the file name alone keeps a dot in a folder from counting: "a.b/c" has no extension.
// Only the last dot matters, so "x.tar.gz" gives ".gz", and ".ini" is all extension.
std::string extensionPart(const std::string& path) {
    std::string name = fileNamePart(path);
    auto dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string changeExtension(const std::string& path, const std::string& extension) {
    return path.substr(0, path.size() - extensionPart(path).size()) + extension;
}

std::string shippedFilePath(const std::string& programDir, const std::string& name) {
    const std::string beside = programDir + name;
    for (const std::string& path : {beside, programDir + "../share/yax/" + name})
        if (fileExists(path)) return std::filesystem::path(path).lexically_normal().string();
    return beside;
}

std::string absolutePath(const std::string& path) {
    std::error_code ec;
    auto abs = std::filesystem::absolute(path, ec);
    // A failure gives the path back unchanged instead of throwing.
    if (ec) return path;
    return abs.lexically_normal().string();
}

bool isSafeFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\') return false;
    if (hasControlCharacter(name)) return false;
    if (name.size() >= 2 && name[1] == ':') return false;
    return true;
}

std::string findFileIgnoringCase(const std::string& dir, const std::string& name) {
    // An empty dir means the current folder; it is searched as "./", but the result is then the
    // bare name.
    std::string folder = dir.empty() ? std::string("./") : dir;
    if (folder.back() != kSeparator) folder += kSeparator;
    if (fileExists(folder + name)) return dir.empty() ? name : folder + name;
    DIR* d = ::opendir(folder.c_str());
    if (!d) return {};
    std::string found;
    while (dirent* e = ::readdir(d)) {
        std::string candidate = e->d_name;
        if (equalsIgnoreCase(candidate, name) && fileExists(folder + candidate)) {
            // The system lists a folder in no fixed order, so among names differing only in case
            // the smallest in byte order wins, which makes the result repeatable.
            if (found.empty() || candidate < found) found = candidate;
        }
    }
    ::closedir(d);
    if (found.empty()) return {};
    return dir.empty() ? found : folder + found;
}

std::string plainFileName(std::string name) {
    for (char& c : name)
        if (c == '/' || c == '\\' || c == ':' || c == '\0') c = '_';
    if (name.empty() || name == "." || name == "..") name = "_" + name;
    return name;
}

std::int64_t freeDiskSpace(const std::string& path) {
    struct statvfs fs {};
    if (::statvfs(path.c_str(), &fs) != 0) throwSystemError(path, "read the free space of the disk of");
    // Both factors are widened before the multiplication. f_bavail counts the blocks open to
    // ordinary users, in units of f_frsize.
    return static_cast<std::int64_t>(fs.f_bavail) * static_cast<std::int64_t>(fs.f_frsize);
}

namespace {
std::string tempDir;
std::once_flag tempOnce;
void removeTempDir() {
    // The error code keeps remove_all from throwing file system errors, since an exception leaving
    // an exit handler would end the process abnormally.
    std::error_code ec;
    if (!tempDir.empty()) std::filesystem::remove_all(tempDir, ec);
}
}  // namespace

std::string privateTempDir() {
    // If the folder cannot be made, the exception leaves the flag unset and the next call tries
    // again.
    std::call_once(tempOnce, [] {
        std::string base = std::filesystem::temp_directory_path().string() + "/yax-XXXXXX";
        // mkdtemp writes the final name over the X's, so it needs a writable buffer ending in
        // zero.
        std::vector<char> buf(base.begin(), base.end());
        buf.push_back('\0');
        if (!::mkdtemp(buf.data())) throwSystemError(base, "create the temporary folder");
        tempDir = buf.data();
        static LiveTempFile registered(tempDir, true);  // a stop signal removes it once it is empty
        // Exit handlers and static destructors run in reverse order, so the folder is removed
        // before the registration above is dropped.
        std::atexit(removeTempDir);
    });
    return tempDir + "/";
}

}  // namespace yax
