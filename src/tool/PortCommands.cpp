// port patch | patch-mission | songs | install, and pig info / hog info: edits made to play in
// the engine port DXX-Rebirth, and which game a PIG or HOG file is by its size.
#include <cstdint>

#include "BinaryFile.h"
#include "Edition.h"
#include "FileError.h"
#include "Hog.h"
#include "Pig.h"
#include "PortExport.h"
#include "TextUtil.h"
#include "Tool.h"

namespace yaxtool {

namespace {

// The edition comes from the byte size alone, while the version is read from the file's contents.
// Indexing positional[0] relies on runCommand having checked the argument count against minArgs
// first.
int pigInfo(const Args& args) {
    const std::string& path = args.positional[0];
    // Checked before the read, so that another kind of file is reported by its path as not being a
    // PIG.
    if (!yax::IsPigFile(path)) throw ToolError(path + " is not a PIG file");
    const yax::PigContents pig = yax::ReadMainPig(path);
    const std::int64_t size = yax::fileSize(path);
    const yax::GameEdition edition = yax::gameEdition(yax::GameFileKind::Pig, size);
    // Blanks in front of the version text are cut, so the tab-separated field holds the number
    // alone.
    printRecord({"version", yax::TrimLeftText(yax::RealToText(pig.version(), 3, 1)), "size",
                 std::to_string(size), "edition", edition.name});
    return 0;
}

int hogInfo(const Args& args) {
    const std::string& path = args.positional[0];
    if (!yax::IsHogFile(path)) throw ToolError(path + " is not a HOG file");
    const std::int64_t size = yax::fileSize(path);
    // portLevelBases also names the .pg1 entries in portPatch, so this count is the number of
    // entry records that port patch prints for the same HOG.
    const std::size_t levels = yax::portLevelBases(yax::ReadHogDirectory(path).entries).size();
    printRecord({"size", std::to_string(size), "edition", yax::gameEdition(yax::GameFileKind::Hog, size).name,
                 "levels", std::to_string(levels)});
    return 0;
}

// Says what the port would refuse or ignore; a patch it would refuse is not exported.
void checkPatch(const Args& args, const std::string& patchPath) {
    if (!yax::IsPigFile(patchPath)) throw ToolError(patchPath + " is not a PIG patch file");
    const yax::PigContents patch = yax::ReadPatchFile(patchPath);
    // Stays empty without --pig. The check below then gets a null pointer instead of this object,
    // since comparing the patch with an empty PIG is not the same as having no PIG to compare
    // with.
    yax::PigContents main;
    const bool haveMain = args.has("--pig");
    if (haveMain) {
        const std::string pig = args.value("--pig");
        if (!yax::IsPigFile(pig)) throw ToolError(pig + " is not a PIG file");
        main = yax::ReadMainPig(pig);
    }
    const yax::PortPatchCheck check = yax::checkPatchForPort(patch, haveMain ? &main : nullptr);
    if (check.clean()) return;
    const std::string text = check.message(" ");
    // Throwing here ends the command with status 1 before the caller has written anything. A patch
    // that is merely questionable gets the message on stderr instead, and the export goes on to
    // status 0.
    if (check.refused) throw ToolError(text);
    printError(text);
}

int portPatch(const Args& args) {
    const std::string& patch = args.positional[0];
    const std::string& hog = args.positional[1];
    const std::string& out = args.positional[2];
    // Must come before the export: a refused patch leaves by exception, so no output is started
    // for it.
    checkPatch(args, patch);
    yax::exportPatchDxa(patch, hog, out);
    // The names are worked out again from the HOG's directory, not read back from the .dxa. A base
    // of level01 is printed as level01.pg1.
    for (const std::string& base : yax::portLevelBases(yax::ReadHogDirectory(hog).entries))
        printRecord({"entry", base + ".pg1"});
    return 0;
}

int portPatchMission(const Args& args) {
    const std::string& patch = args.positional[0];
    const std::string& hog = args.positional[1];
    checkPatch(args, patch);
    // Without -o the mission HOG is both source and target, so it is rewritten in place.
    const std::string out = args.value("-o", hog);
    yax::addPatchToMissionHog(patch, hog, out);
    // Lists the levels of the HOG just written, which is the input itself when -o was not given.
    for (const std::string& base : yax::portLevelBases(yax::ReadHogDirectory(out).entries))
        printRecord({"entry", base + ".pg1"});
    return 0;
}

// "title", "briefing", "endlevel", "endgame", "credits" or a level number, as a slot index.
std::size_t slotIndex(const std::string& text) {
    // The position of a word is its slot index, and the loop below is bounded by kPortFixedSongs,
    // so the array and that constant must change together.
    static const char* const fixed[] = {"title", "briefing", "endlevel", "endgame", "credits"};
    for (std::size_t k = 0; k < yax::kPortFixedSongs; ++k)
        if (text == fixed[k]) return k;
    // Level slots follow the fixed ones, and level 1 takes the first of them. With the five words
    // above, level 3 is slot 5 + 3 - 1 = 7. The lower limit of 1 keeps the subtraction from
    // reaching back into the fixed slots.
    return yax::kPortFixedSongs + static_cast<std::size_t>(parseNumber(text, "a level SLOT", 1, 127)) - 1;
}

int portSongs(const Args& args) {
    const std::string& hogPath = args.positional[0];
    const std::string& out = args.positional[1];
    if (!yax::IsHogFile(hogPath)) throw ToolError(hogPath + " is not a HOG file");
    const yax::HogDirectory hog = yax::ReadHogDirectory(hogPath);
    // The starting point taken from the songs' names; --levels then sets its length and --slot
    // replaces single places, in that order.
    yax::PortSongPlan plan = yax::defaultPortSongPlan(hog.songs);
    if (args.has("--levels")) {
        const auto levels = static_cast<std::size_t>(parseNumber(args.value("--levels"), "--levels", 1, 127));
        // Cuts surplus levels or adds empty places, and an empty place stands for the game's own
        // song. This has to precede the --slot loop, which may lengthen the list again.
        plan.places.resize(yax::kPortFixedSongs + levels);
    }
    for (const std::string& choice : args.values("--slot")) {
        // The first equals sign splits the choice, so a song name may contain further ones. In
        // title=descent.hmp it is at 5, leaving "title" and "descent.hmp".
        const auto at = choice.find('=');
        if (at == std::string::npos)
            throw UsageError("--slot must be written SLOT=SONG, not \"" + choice + "\"");
        const std::size_t slot = slotIndex(choice.substr(0, at));
        // Grows the list but never shortens it, and places skipped over stay empty. With five
        // fixed slots, --levels 2 gives 7 places; --slot 5=SONG then needs slot 9, so the list
        // grows to 10 and levels 3 and 4 keep the game's songs.
        if (slot >= plan.places.size()) plan.places.resize(slot + 1);
        const std::string song = choice.substr(at + 1);
        // The word "game" is stored as an empty place, the same value that resize gives new
        // places. A later choice for the same slot overwrites an earlier one.
        plan.places[slot] = song == "game" ? "" : song;
    }
    yax::exportSongsDxa(hogPath, hog.songs, plan, out);
    const std::vector<std::string> lines = yax::portSongLines(plan);
    // One index serves both lists, so portSongLines must not return more lines than the plan has
    // places.
    for (std::size_t slot = 0; slot < lines.size(); ++slot)
        printRecord(
            {"song", yax::portSongSlotName(slot), lines[slot], plan.places[slot].empty() ? "game" : "file"});
    return 0;
}

int portInstall(const Args& args) {
    // Prints one record for each path that installForPort returns, so a script learns where the
    // files went.
    for (const std::string& path :
         yax::installForPort(args.positional[0], args.value("--to", yax::defaultD1xFolder())))
        printRecord({"installed", path});
    return 0;
}

}  // namespace

std::vector<Command> portCommands() {
    // The fields follow the order of Command, ending with minArgs, maxArgs and the handler. Both
    // limits are equal in each entry here, and the handlers index positional on the strength of
    // them: one that reads another argument needs its minArgs raised too.
    return {
        {"pig",
         "info",
         "PIG",
         "the layout version, the size and the game it is by that size (the sizes DXX-Rebirth knows; any "
         "other size it reads as a Macintosh PIG, without the PC sounds)",
         {},
         1,
         1,
         pigInfo},
        {"hog",
         "info",
         "HOG",
         "the size, the game it is by that size, and the number of level files (*.rdl, *.sdl)",
         {},
         1,
         1,
         hogInfo},
        {"port",
         "patch",
         "PATCH.yax HOG OUT.dxa [--pig PIG]",
         "for DXX-Rebirth: a .dxa holding the patch as LEVEL.pg1 for every level of HOG (the game's "
         "descent.hog or a mission's HOG); DESCENT.PIG stays as it is. With --pig, names that are not in "
         "that main PIG are reported (the port ignores them); more than 1799 images or 249 sounds is refused",
         {{"--pig"}},
         3,
         3,
         portPatch},
        {"port",
         "patch-mission",
         "PATCH.yax MISSION.hog [-o OUT.hog] [--pig PIG]",
         "for DXX-Rebirth: add the patch as LEVEL.pg1 for every level of the mission to its own HOG",
         {{"-o"}, {"--pig"}},
         2,
         2,
         portPatchMission},
        {"port",
         "songs",
         "HOG OUT.dxa [--slot SLOT=SONG]... [--levels N]",
         "for DXX-Rebirth: a .dxa with the HOG's songs as MIDI files and the dxx-r.sng list (title, "
         "briefing, "
         "endlevel, endgame, credits, then the levels); by default the songs' names decide (descent.hmp is "
         "the "
         "title song, game01.hmp level 1's); SLOT is one of those words or a level number, SONG a song of "
         "the "
         "HOG or \"game\" for the game's own",
         {{"--slot", true}, {"--levels"}},
         2,
         2,
         portSongs},
        {"port",
         "install",
         "FILE [--to DIR]",
         "put a .dxa where DXX-Rebirth finds it (DIR, by default $D1X_REBIRTH_HOME or ~/.d1x-rebirth), or a "
         "mission HOG and its .msn in DIR/missions",
         {{"--to"}},
         1,
         1,
         portInstall},
    };
}

}  // namespace yaxtool
