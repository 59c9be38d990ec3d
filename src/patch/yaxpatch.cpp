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
#include "LiveTempFiles.h"
#include "Paths.h"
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

// Returns the exit code as well as printing, so that run() can report a refusal and leave in one
// statement. The bell goes out only when standard output is a terminal, which keeps the control
// character out of redirected output.
int error(const std::string& text) {
    if (::isatty(STDOUT_FILENO)) std::cout << '\a';
    line("Error: " + text);
    return kExitError;
}

// The full path; the default extension is appended when a file of that name exists.
std::string expand(const std::string& parameter, const std::string& upper, const std::string& lower) {
    // The extended names are tried before the bare one: for "descent" an existing "descent.PIG"
    // wins over "descent.pig", and both win over a plain "descent". A name typed in full, such as
    // "descent.pig", normally falls through, because "descent.pig.PIG" does not exist. A missing
    // file also comes back as the bare path, so the caller must cope with that.
    std::string path = absolutePath(parameter);
    for (const std::string& extension : {upper, lower})
        if (fileExists(path + extension)) return path + extension;
    return path;
}

// The progress lines between the steps of the patch.
class PrintedSteps : public PatchSteps {
public:
    PrintedSteps(const std::string& mainPath, const std::string& patchPath)
        : mainPath_(mainPath), patchPath_(patchPath) {}
    void checked() override {
        line("Main PIG file:  " + mainPath_);
        line("Patch PIG file: " + patchPath_);
        line();
    }
    void reading() override { say("Reading file directories..."); }
    void writing() override { say("Writing new DESCENT.PIG file..."); }

private:
    // Flushed at once because the step it announces may take a while, and a buffered line would
    // otherwise appear only after the work is over.
    static void say(const std::string& text) {
        line(text);
        std::cout.flush();
    }
    // References, not copies: both strings must outlive this object. In run() they are locals
    // declared before it.
    const std::string& mainPath_;
    const std::string& patchPath_;
};

int run(const std::string& mainParameter, const std::string& patchParameter) {
    const std::string mainPath = expand(mainParameter, ".PIG", ".pig");
    const std::string patchPath = expand(patchParameter, ".YAX", ".yax");
    PrintedSteps steps(mainPath, patchPath);
    const PatchOutcome outcome = applyPatch(mainPath, patchPath, &steps);
    // Each refusal returns from inside the switch, so the success report below is reached only for
    // None. Failures thrown as exceptions pass through here to the handlers in main().
    switch (outcome.refusal) {
        case PatchOutcome::Refusal::MainNotPig:
            return error(mainPath + " is not a valid DESCENT.PIG file");
        case PatchOutcome::Refusal::PatchNotPig:
            return error(patchPath + " is not a valid YAX patch file");
        case PatchOutcome::Refusal::NotEnoughSpace:
            return error("There is not enough space on the target disk");
        case PatchOutcome::Refusal::None:
            break;
    }
    line("Old DESCENT.PIG file saved as " + outcome.backupPath);
    line();
    line("Image patches added: " + std::to_string(outcome.imagePatches));
    line("Sound patches added: " + std::to_string(outcome.soundPatches));
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    installTempFileCleanup();
    const std::vector<std::string> parameters(argv + 1, argv + argc);
    // Help is shown for no parameters or a first one ending in "?", such as "/?" or "-?". The
    // emptiness test must stand before back(), which is undefined on an empty string.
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
        // Standard output is flushed before the error is written, so that the progress lines come
        // first when both streams reach the same screen or file. The other handlers do the same.
        std::cout.flush();
        std::cerr << e.what() << '\n';
        return kExitError;
    } catch (const std::bad_alloc&) {
        // std::bad_alloc derives from std::exception, so its handler has to stay above the general
        // one or it would never be chosen.
        std::cout.flush();
        std::cerr << "yaxpatch: out of memory\n";
        return kExitError;
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << "yaxpatch: " << e.what() << '\n';
        return kExitError;
    }
}
