// yaxpatch: applies one PIG patch file to a main PIG file from the command line.
//
//   yaxpatch <main PIG file> <patch file>
//
// The old main file is kept beside the new one with the extension ".PI~".
// Exit codes: 0 help or success, 2 wrong usage, 1 any error.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "BinaryFile.h"
#include "FileError.h"
#include "FileLock.h"
#include "LiveTempFiles.h"
#include "Paths.h"
#include "Pig.h"
#include "PigPatcher.h"

using namespace yax;

namespace {

constexpr int kExitOk = 0;
constexpr int kExitError = 1;
constexpr int kExitUsage = 2;

const char* const kBanner = "YAXPATCH - Change DESCENT.PIG resources";
const char* const kSyntax = "Syntax: YAXPATCH <DESCENT.PIG file> <YAX patch file>";

void line(const std::string& text = "") { std::cout << text << '\n'; }

void showHelp() {
    line(kBanner);
    line();
    line(kSyntax);
    line();
    line("        The resources in the YAX patch file will replace all resources");
    line("        with the same names in DESCENT.PIG.");
    line();
    line("        The old DESCENT.PIG file will be saved as DESCENT.PI~.");
}

int error(const std::string& text) {
    if (::isatty(STDOUT_FILENO)) std::cout << '\a';
    line("Error: " + text);
    return kExitError;
}

// The full path; the default extension is appended when a file of that name exists.
std::string expand(const std::string& parameter, const std::string& upper, const std::string& lower) {
    std::string path = absolutePath(parameter);
    for (const std::string& extension : {upper, lower})
        if (fileExists(path + extension)) return path + extension;
    return path;
}

int run(const std::string& mainParameter, const std::string& patchParameter) {
    const std::string mainPath = expand(mainParameter, ".PIG", ".pig");
    const std::string patchPath = expand(patchParameter, ".YAX", ".yax");
    if (!IsPigFile(mainPath)) return error(mainPath + " is not a valid DESCENT.PIG file");
    if (!IsPigFile(patchPath)) return error(patchPath + " is not a valid YAX patch file");
    line("Main PIG file:  " + mainPath);
    line("Patch PIG file: " + patchPath);
    line();

    if (!enoughSpaceToPatch(mainPath))
        return error("There is not enough space on the target disk");

    // Held until the new file is in place: a second patcher waits, then says the file is in use.
    const FileLock lock(mainPath);
    line("Reading file directories...");
    std::cout.flush();
    PigPatcher patcher(mainPath, patchPath);
    patcher.readDirectories();

    line("Writing new DESCENT.PIG file...");
    std::cout.flush();
    const std::string backupPath = patchBackupPath(mainPath);
    patcher.writeNewMain(backupPath);

    line("Old DESCENT.PIG file saved as " + backupPath);
    line();
    line("Image patches added: " + std::to_string(patcher.imagePatches()));
    line("Sound patches added: " + std::to_string(patcher.soundPatches()));
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    installTempFileCleanup();
    const std::vector<std::string> parameters(argv + 1, argv + argc);
    if (parameters.empty() || (!parameters[0].empty() && parameters[0].back() == '?')) {
        showHelp();
        return kExitOk;
    }
    if (parameters.size() == 1) {
        line(kSyntax);
        return kExitUsage;
    }
    line(kBanner);
    line();
    try {
        return run(parameters[0], parameters[1]);
    } catch (const FileError& e) {
        std::cout.flush();
        std::cerr << e.what() << '\n';
        return kExitError;
    } catch (const std::bad_alloc&) {
        std::cout.flush();
        std::cerr << "yaxpatch: out of memory\n";
        return kExitError;
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << "yaxpatch: " << e.what() << '\n';
        return kExitError;
    }
}
