#include "TempFile.h"

#include <cstdio>

#include "Paths.h"

namespace yax {

TempFile::TempFile(const std::string& name) : path_(privateTempDir() + name) {}

TempFile::~TempFile() { std::remove(path_.c_str()); }

}  // namespace yax
