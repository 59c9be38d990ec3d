// Helpers shared by the core and program tests: a private temporary folder, small file
// writers, a reporter that records every message, and running a program as a process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Bitmap.h"
#include "DescTables.h"
#include "Reporter.h"

namespace yaxtest {

// A fresh folder removed when the object goes away. path() ends with '/'.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + name; }
    // The names in the folder, sorted.
    std::vector<std::string> list() const;

private:
    std::string path_;
};

using Bytes = std::vector<std::uint8_t>;
void writeFile(const std::string& path, const Bytes& bytes);
void writeText(const std::string& path, const std::string& text);
Bytes readFile(const std::string& path);
std::string readText(const std::string& path);
Bytes bytesOf(const std::string& text);
void appendInt32(Bytes& out, std::int32_t value);
void appendUInt16(Bytes& out, std::uint16_t value);

// Installs itself as the core's reporter for its lifetime and records every message.
class RecordingReporter : public yax::Reporter {
public:
    RecordingReporter();
    ~RecordingReporter() override;
    void show(const yax::Message& message) override { messages.push_back(message); }
    std::vector<yax::Message> messages;
    std::vector<std::string> texts() const;

private:
    yax::Reporter* previous_;
};

struct ProcessResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};
// Runs a program with arguments (no shell), optionally in a working folder and with input.
ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& workDir = "", const std::string& input = "");

// Paths CMake tells the tests.
std::string sourceDir();
std::string binDir();       // where the programs and yax.dat are built
std::string testDataDir();  // tests/data
// The game colours of the built yax.dat.
const yax::GameColorTable& gameColors();
// An image's rows, top first, without padding.
std::vector<Bytes> imageRows(const yax::Dib& dib);

// Whether a program is on PATH (third-party readers used by some tests).
bool haveProgram(const std::string& name);

}  // namespace yaxtest
