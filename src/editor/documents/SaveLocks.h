// The advisory locks of a save: the file the records are copied from and the target, each
// locked once (a save in place is one file, and a second lock on it would wait for the first).
#pragma once

#include <filesystem>
#include <string>

#include "FileLock.h"

namespace yaxui {

class SaveLocks {
public:
    SaveLocks(const std::string& source, const std::string& target) : source_(source) {
        std::error_code error;
        if (source.empty() || !std::filesystem::equivalent(source, target, error))
            target_ = yax::FileLock(target);
    }

private:
    yax::FileLock source_;
    yax::FileLock target_;
};

}  // namespace yaxui
