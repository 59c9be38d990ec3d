// yaxtool: the editor's file operations from the command line.
// Every command goes through the same core functions as the editor. Output on stdout is
// tab-separated, one record a line, no headings; messages go to stderr as "yaxtool: ...".
// Exit status: 0 success, 1 any error, 2 a usage error.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "DescTables.h"
#include "FileLock.h"

namespace yaxtool {

// A wrong command line: printed with the command's usage, exit status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A failure the tool itself detects (not a FileError of the core): exit status 1.
class ToolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct OptionInfo {
    std::string name;  // "-o", "--size", ...
    bool repeatable = false;
    bool flag = false;  // takes no value: present or not
};

struct Args {
    std::vector<std::string> positional;
    std::map<std::string, std::vector<std::string>> options;

    bool has(const std::string& name) const { return options.count(name) != 0; }
    std::string value(const std::string& name, const std::string& fallback = "") const;
    const std::vector<std::string>& values(const std::string& name) const;
};

// Every option but a flag takes one value; "--" ends the options.
Args parseArgs(const std::vector<std::string>& words, const std::vector<OptionInfo>& known);

// Whole numbers from the command line, checked against a range.
long parseNumber(const std::string& text, const std::string& what, long min, long max);

struct Command {
    std::string group;  // "hog", "pig", ... ("" for a command of its own, like demo)
    std::string name;
    std::string usage;  // the arguments
    std::string summary;
    std::vector<OptionInfo> options;
    std::size_t minArgs = 0;
    std::size_t maxArgs = 0;  // SIZE_MAX: any number
    int (*run)(const Args& args) = nullptr;
};

// The commands of each area, registered by their source files.
std::vector<Command> hogCommands();
std::vector<Command> datCommands();
std::vector<Command> musicCommands();
std::vector<Command> pigCommands();
std::vector<Command> patchCommands();
std::vector<Command> missionCommands();
std::vector<Command> demoCommands();

// The folder of the running program (ending in '/'), and the yax.dat it ships (beside it or in
// ../share/yax), found as the editor finds it at start-up.
std::string programDir();
const yax::DescTables& gameTables();

// One output record: the fields joined by tabs.
void printRecord(const std::vector<std::string>& fields);
// A message on stderr with the program's prefix (control characters escaped).
void printError(const std::string& text);

// A command's output is never one of the files it reads from (the same file after links):
// refused as "it is the file being read" before anything is written.
void refuseInputsAsOutput(const std::string& output, const std::vector<std::string>& inputs);

}  // namespace yaxtool
