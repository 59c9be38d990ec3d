// Reads every file of an archive through PhysicsFS, as the engine port mounts a .dxa.
#pragma once

#include <physfs.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace yaxtest {

// Name -> bytes of every file at the archive's root; `ok` false when PhysicsFS cannot mount it.
inline std::map<std::string, std::vector<std::uint8_t>> readArchiveWithPhysfs(const std::string& path,
                                                                              bool& ok) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    ok = PHYSFS_isInit() || PHYSFS_init(nullptr) != 0;
    if (!ok) return files;
    ok = PHYSFS_mount(path.c_str(), "/", 0) != 0;
    if (!ok) return files;
    char** names = PHYSFS_enumerateFiles("/");
    for (char** n = names; *n; ++n) {
        PHYSFS_File* file = PHYSFS_openRead(*n);
        if (!file) {
            ok = false;
            continue;
        }
        std::vector<std::uint8_t> data(static_cast<std::size_t>(PHYSFS_fileLength(file)));
        if (PHYSFS_readBytes(file, data.data(), data.size()) != static_cast<PHYSFS_sint64>(data.size()))
            ok = false;
        PHYSFS_close(file);
        files[*n] = std::move(data);
    }
    PHYSFS_freeList(names);
    PHYSFS_unmount(path.c_str());
    return files;
}

}  // namespace yaxtest
