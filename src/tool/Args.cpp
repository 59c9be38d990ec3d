/*
 * Splits a command's words into options and positional arguments and supplies the number, record,
 * path and table helpers that the commands share. parseArgs() fills a map from option name to its
 * list of values, which value() and values() read afterwards; a bad option or number is thrown as
 * UsageError. Records go to standard output and errors to standard error, both with their text
 * escaped. The description tables are loaded once, on first use, from a path based on the
 * program's own folder.
 */
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "AtomicFile.h"
#include "Paths.h"
#include "TextUtil.h"
#include "Tool.h"

namespace yaxtool {

std::string Args::value(const std::string& name, const std::string& fallback) const {
    auto it = options.find(name);
    return it == options.end() || it->second.empty() ? fallback : it->second.back();
}

const std::vector<std::string>& Args::values(const std::string& name) const {
    // Static, because the function returns a reference and a local list would be gone by the time
    // the caller reads it.
    static const std::vector<std::string> none;
    auto it = options.find(name);
    return it == options.end() ? none : it->second;
}

Args parseArgs(const std::vector<std::string>& words, const std::vector<OptionInfo>& known) {
    Args args;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // A lone "-" is shorter than two characters and so counts as positional, as does every
        // word after "--".
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            args.positional.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        const OptionInfo* request = nullptr;
        for (const auto& s : known)
            if (s.name == word) request = &s;
        if (!request) throw UsageError("unknown option " + word);
        if (!request->flag && i + 1 >= words.size()) throw UsageError("option " + word + " needs a value");
        auto& list = args.options[word];
        if (!list.empty() && !request->repeatable) throw UsageError("option " + word + " given twice");
        // A flag stores an empty string, so that it counts as present and a second one is noticed.
        // A value is taken whatever it looks like: in "--offset -5,3" the increment skips "-5,3",
        // which is never tested as an option.
        list.push_back(request->flag ? std::string() : words[++i]);
    }
    return args;
}

long parseNumber(const std::string& text, const std::string& what, long min, long max) {
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The empty text needs its own test: strtol leaves end at the terminating zero there, just as
    // after a complete number. "12x" stops at the x and is refused.
    if (text.empty() || *end != '\0' || errno == ERANGE || value < min || value > max)
        throw UsageError(what + " must be a whole number from " + std::to_string(min) + " to " +
                         std::to_string(max) + ", not \"" + text + "\"");
    return value;
}

void printRecord(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) line += '\t';
        line += yax::escapeControlCharacters(fields[i]);
    }
    line += '\n';
    std::fputs(line.c_str(), stdout);
}

std::string programDir() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : yax::directoryPart(exe.string());
}

const yax::DescTables& gameTables() {
    static const yax::DescTables tables =
        yax::DescTables::load(yax::shippedFilePath(programDir(), "yax.dat"));
    return tables;
}

void refuseInputsAsOutput(const std::string& output, const std::vector<std::string>& inputs) {
    for (const std::string& input : inputs) yax::refuseToReplaceSource(output, input);
}

void printError(const std::string& text) {
    std::fprintf(stderr, "yaxtool: %s\n", yax::escapeControlCharacters(text).c_str());
}

}  // namespace yaxtool
