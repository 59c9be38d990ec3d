// hog list | extract | create | add | delete: the HOG Manager's commands followed by the
// HOG document's save.
#include <cstdint>
#include <filesystem>

#include "AtomicFile.h"
#include "FileError.h"
#include "Hog.h"
#include "HogDocument.h"
#include "Paths.h"
#include "ResourceExport.h"
#include "Tool.h"

namespace yaxtool {

namespace {

int hogList(const Args& args) {
    const yax::HogDocument doc = yax::openHogDocument(args.positional[0]);
    for (const auto& entry : doc.Entries)
        printRecord({entry->Name, std::to_string(entry->Size), std::to_string(entry->DataPos)});
    return 0;
}

int hogExtract(const Args& args) {
    const std::string& hogPath = args.positional[0];
    const std::string& dir = args.positional[1];
    const yax::HogDocument doc = yax::openHogDocument(hogPath);
    // Called before create_directories(), so that the folder is examined before anything is made
    // on disk.
    yax::refuseForeignFolderLinks(dir);
    std::filesystem::create_directories(dir);

    // These are plain pointers into doc.Entries, so doc has to stay alive and unchanged until the
    // entries have been saved.
    std::vector<const yax::THogDirEntry*> chosen;
    int failures = 0;
    if (args.positional.size() == 2) {
        for (const auto& entry : doc.Entries) chosen.push_back(entry.get());
    } else {
        for (std::size_t i = 2; i < args.positional.size(); ++i) {
            const std::string& name = args.positional[i];
            const yax::THogDirEntry* found = nullptr;
            // The search stops at the first match. If two entries share a name, asking for it
            // extracts the first, whereas a call without names hands over both.
            for (const auto& entry : doc.Entries)
                if (entry->Name == name) {
                    found = entry.get();
                    break;
                }
            if (found)
                chosen.push_back(found);
            else {
                printError(hogPath + " has no entry named \"" + name + "\"");
                // A missing name is counted and does not end the loop, so the remaining names are
                // still extracted. With three names of which one is unknown, two entries go to the
                // save and the exit code is 1.
                ++failures;
            }
        }
    }
    // As the HOG Manager's Save of several entries: a name already saved here or one that is no
    // plain file name is refused, a damaged entry does not stop the others.
    const yax::ExportCounts counts =
        yax::saveResourcesToFolder(dir, yax::hogEntryExportItems(hogPath, chosen, doc.Songs));
    return failures || !counts.allWritten() ? 1 : 0;
}

int hogCreate(const Args& args) {
    // Taken before any work and held until the function returns, so the lock spans both the
    // building of the document and its save.
    const yax::FileLocks locks({args.positional[0]});
    yax::HogDocument doc;
    yax::addFilesToHogDocument(doc, {args.positional.begin() + 1, args.positional.end()});
    yax::saveHogDocument(doc, args.positional[0]);
    return 0;
}

int hogAdd(const Args& args) {
    // Both the file read and the file written are locked before the HOG is opened. Without -o they
    // are the same path, which then stands in the list twice.
    const yax::FileLocks locks({args.positional[0], args.value("-o", args.positional[0])});
    yax::HogDocument doc = yax::openHogDocument(args.positional[0]);
    // Everything after the first positional word is a file to add. The changes live in doc alone
    // until saveHogDocument() runs, so an exception while adding skips the save.
    yax::addFilesToHogDocument(doc, {args.positional.begin() + 1, args.positional.end()});
    yax::saveHogDocument(doc, args.value("-o", args.positional[0]));
    return 0;
}

int hogDelete(const Args& args) {
    const yax::FileLocks locks({args.positional[0], args.value("-o", args.positional[0])});
    yax::HogDocument doc = yax::openHogDocument(args.positional[0]);
    for (std::size_t i = 1; i < args.positional.size(); ++i) {
        const std::string& name = args.positional[i];
        bool found = false;
        // Runs from the last entry to the first, because a removal shifts the entries behind it.
        // With matches at 1 and 3, entry 3 goes first and entry 1 keeps its index. There is no
        // break, so every entry of that name is deleted. The decrement inside the condition lets
        // the unsigned index stop at 0 without wrapping.
        for (std::size_t e = doc.Entries.size(); e-- > 0;) {
            if (doc.Entries[e]->Name == name) {
                yax::deleteFromHogDocument(doc, e);
                found = true;
            }
        }
        // Thrown before the save, so one unknown name means that nothing is written, even if
        // earlier names were already deleted from doc. Giving the same name twice ends here too,
        // since the first pass has removed its entries.
        if (!found) throw ToolError(args.positional[0] + " has no entry named \"" + name + "\"");
    }
    yax::saveHogDocument(doc, args.value("-o", args.positional[0]));
    return 0;
}

int missionShow(const Args& args) {
    const yax::HogDocument doc = yax::openHogDocument(args.positional[0]);
    const yax::MissionFields& m = doc.Mission;
    printRecord({"name", m.MissionName});
    printRecord({"type", m.MissionType});
    // A list gives one record per element under a repeated key, and an empty list gives none, so a
    // reader must not expect a fixed number of lines.
    for (const auto& level : m.Levels) printRecord({"level", level});
    for (const auto& line : m.SecretLines) printRecord({"secret", line});
    for (const auto& comment : m.Comments) printRecord({"comment", comment});
    printRecord({"modified", m.MsnModified ? "1" : "0"});
    return 0;
}

}  // namespace

std::vector<Command> missionCommands() {
    return {
        {"mission",
         "show",
         "HOG",
         "the mission after reading and reconciling with the HOG's levels: name, type, level..., secret..., "
         "comment..., modified (0/1), one key<TAB>value line each",
         {},
         1,
         1,
         missionShow},
    };
}

std::vector<Command> hogCommands() {
    // Shared by add and delete, which both fall back to the input HOG when -o is absent. SIZE_MAX
    // in the entries below leaves the number of names or files open, while the lower count guards
    // the handlers' unchecked access to the positional words.
    const std::vector<OptionInfo> out{{"-o"}};
    return {
        {"hog",
         "list",
         "HOG",
         "one line per entry in file order: name, size, data position",
         {},
         1,
         1,
         hogList},
        {"hog",
         "extract",
         "HOG DIR [NAME...]",
         "write every entry (or the named ones) to DIR under its own name",
         {},
         2,
         SIZE_MAX,
         hogExtract},
        {"hog",
         "create",
         "OUT FILE...",
         "a new HOG with one entry per file, added as the HOG Manager adds them; writes the mission file too",
         {},
         2,
         SIZE_MAX,
         hogCreate},
        {"hog", "add", "HOG FILE... [-o OUT]",
         "add or replace entries from files, then save (mission file too)", out, 2, SIZE_MAX, hogAdd},
        {"hog", "delete", "HOG NAME... [-o OUT]",
         "delete the entries of these names, then save (mission file too)", out, 2, SIZE_MAX, hogDelete},
    };
}

}  // namespace yaxtool
