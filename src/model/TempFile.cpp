/*
 * Deletes the file before dropping its registration, so a stop signal between the two still covers
 * it.
 */
#include "TempFile.h"

#include <cstdio>

#include "Paths.h"

namespace yax {

TempFile::TempFile(const std::string& name) : path_(privateTempDir() + name), registered_(path_) {}

TempFile::~TempFile() {
    std::remove(path_.c_str());
    registered_.forget();
}

}  // namespace yax
