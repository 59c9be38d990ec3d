// A file in the process's private temporary folder that is removed when the object goes
// away, on success and on error alike, and by a stop signal (see LiveTempFiles.h). Song
// conversion and playing use these; nothing is ever left in the current directory.
#pragma once

#include <string>

#include "LiveTempFiles.h"

namespace yax {

class TempFile {
public:
    // `name` is a plain file name, e.g. "$$$.mid".
    explicit TempFile(const std::string& name);
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile();

    const std::string& path() const { return path_; }

private:
    std::string path_;
    LiveTempFile registered_;
};

}  // namespace yax
