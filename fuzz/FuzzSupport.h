// Shared by the fuzz targets: the readers take file paths, so each input is written to a
// private file first; messages the core shows are swallowed. A FileError is the expected
// answer to bad input; anything else (a crash, a sanitizer report, another exception, an
// allocation over the limit) is a finding.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Reporter.h"

namespace yaxfuzz {

class QuietReporter : public yax::Reporter {
public:
    void show(const yax::Message&) override {}
};

inline void quiet() {
    static QuietReporter reporter;
    yax::setReporter(&reporter);
}

// The input as a file; `suffix` gives readers that look at the name what they expect.
inline std::string inputFile(const std::uint8_t* data, std::size_t size, const std::string& suffix = ".bin") {
    static const std::string dir = [] {
        const char* tmp = std::getenv("TMPDIR");
        return std::string(tmp && *tmp ? tmp : "/tmp") + "/yaxfuzz-" + std::to_string(::getpid());
    }();
    static bool made = [] { return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST; }();
    (void)made;
    const std::string path = dir + "/input" + suffix;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return path;
}

}  // namespace yaxfuzz
