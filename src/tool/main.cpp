// yaxtool: entry point, command table, help and exit status.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "FileError.h"
#include "LiveTempFiles.h"
#include "Reporter.h"
#include "Tool.h"

namespace {

using yaxtool::Command;

std::vector<Command> allCommands() {
    // The areas are joined in the order listed, which is also the order of the commands in the
    // help.
    std::vector<Command> all;
    for (auto list :
         {yaxtool::hogCommands(), yaxtool::pigCommands(), yaxtool::patchCommands(), yaxtool::musicCommands(),
          yaxtool::missionCommands(), yaxtool::portCommands(), yaxtool::datCommands(),
          yaxtool::demoCommands()})
        all.insert(all.end(), list.begin(), list.end());
    return all;
}

std::string commandLine(const Command& c) {
    std::string line = "yaxtool ";
    // A command without a group must not leave a double space. With one, the line reads like
    // "yaxtool port install FILE [--to DIR]".
    if (!c.group.empty()) line += c.group + " ";
    line += c.name;
    if (!c.usage.empty()) line += " " + c.usage;
    return line;
}

// The caller picks the stream: stdout when help was asked for, stderr when the usage follows an
// error.
void printUsage(std::FILE* out, const std::vector<const Command*>& commands) {
    for (const Command* c : commands)
        std::fprintf(out, "  %s\n      %s\n", commandLine(*c).c_str(), c->summary.c_str());
}

void printHelp(const std::vector<Command>& all) {
    std::printf(
        "yaxtool: the editor's file operations for scripts.\n"
        "Output is tab-separated, one record a line. Exit status: 0 success, 1 error, 2 usage error.\n"
        "Where -o OUT is allowed and not given, the input file is rewritten (through a temporary file).\n"
        "Every file is written whole beside its target and then renamed over it: a symbolic link is\n"
        "followed to its file and keeps pointing there; a file with more than one hard link becomes a\n"
        "new file under the name given (its other names keep the old contents); a write-protected file\n"
        "is refused. A file being rewritten is locked: a second run waits a moment, then says it is in use.\n"
        "PIG is a main PIG file (saved as Save Main PIG File As saves it) or a patch file named *.yax\n"
        "(saved as a patch document). INDEX counts images or sounds from 0 in file order.\n"
        "For DXX-Rebirth, export a patch with 'port patch' instead of applying it to DESCENT.PIG: the port\n"
        "tells DESCENT.PIG by its exact size and reads a patched one as a Macintosh PIG, without sounds.\n"
        "Commands:\n");
    std::vector<const Command*> list;
    // Keeps addresses of the elements of all, so the loop variable has to be a reference; the
    // address of a copy would dangle after each turn.
    for (const auto& c : all) list.push_back(&c);
    printUsage(stdout, list);
    std::printf("'yaxtool COMMAND --help' shows one command.\n");
}

int usageError(const std::string& text, const std::vector<const Command*>& commands) {
    yaxtool::printError(text);
    // An empty list means no command or group was recognised, and the message then stands alone.
    if (!commands.empty()) {
        std::fprintf(stderr, "usage:\n");
        printUsage(stderr, commands);
    }
    return 2;
}

int runCommand(const Command& command, const std::vector<std::string>& words) {
    try {
        const yaxtool::Args args = yaxtool::parseArgs(words, command.options);
        // The handlers index positional without checking, so the count has to be settled before
        // run is called.
        if (args.positional.size() < command.minArgs || args.positional.size() > command.maxArgs)
            throw yaxtool::UsageError("wrong number of arguments");
        return command.run(args);
    } catch (const yaxtool::UsageError& e) {
        // Catches usage errors from the parser, the count check and the handler itself, such as a
        // --slot without an equals sign. This is the one handler that returns 2; the others print
        // and drop to the return of 1 below.
        return usageError(e.what(), {&command});
    } catch (const yaxtool::ToolError& e) {
        yaxtool::printError(e.what());
    } catch (const yax::FileError& e) {
        yaxtool::printError(e.what());
    } catch (const std::bad_alloc&) {
        yaxtool::printError("out of memory");  // reads name their file (FileError); this is anything else
    } catch (const std::exception& e) {
        // The general handler has to stay last, because UsageError and ToolError also derive from
        // std::exception and would lose their own treatment behind it.
        yaxtool::printError(e.what());
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    yax::installTempFileCleanup();
    // Lives until main returns, so the address handed to setReporter stays valid while a command
    // runs.
    yax::StderrReporter messages("yaxtool");
    yax::setReporter(&messages);
    std::vector<std::string> words(argv + 1, argv + argc);
    // The pointers collected in group point into this vector, so it must outlive them and not
    // change after they are taken.
    const std::vector<Command> all = allCommands();
    auto isHelp = [](const std::string& w) { return w == "--help" || w == "-h"; };

    // Comes first because the tests below read words[0].
    if (words.empty()) return usageError("no command given ('yaxtool --help' lists them)", {});
    if (isHelp(words[0])) {
        printHelp(all);
        return 0;
    }
    // A command is found by its group and name, or by its name alone when it has no group.
    std::vector<const Command*> group;
    // One pass does both jobs: a command without a group runs and returns at once, while members
    // of a matching group are gathered, whichever area's list they came from.
    for (const auto& c : all) {
        if (c.group.empty() && c.name == words[0]) {
            // Removes the command's own name, so that runCommand sees just its arguments.
            words.erase(words.begin());
            if (!words.empty() && isHelp(words[0])) return printUsage(stdout, {&c}), 0;
            return runCommand(c, words);
        }
        if (c.group == words[0]) group.push_back(&c);
    }
    if (group.empty()) return usageError("unknown command \"" + words[0] + "\"", {});
    // "yaxtool port --help" lists the group on stdout with status 0, but a bare "yaxtool port" is
    // a usage error: the same list on stderr with status 2.
    if (words.size() < 2 || isHelp(words[1])) {
        if (words.size() >= 2) return printUsage(stdout, group), 0;
        return usageError("the " + words[0] + " command needs a subcommand", group);
    }
    for (const Command* c : group) {
        if (c->name == words[1]) {
            // Group and name are dropped: "port install a.dxa" leaves just a.dxa.
            std::vector<std::string> rest(words.begin() + 2, words.end());
            // Help is recognised here as the first word after the name; in a later position it
            // goes to parseArgs like other words.
            if (!rest.empty() && isHelp(rest[0])) return printUsage(stdout, {c}), 0;
            return runCommand(*c, rest);
        }
    }
    return usageError("unknown command \"" + words[0] + " " + words[1] + "\"", group);
}
