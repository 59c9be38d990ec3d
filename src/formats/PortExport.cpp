/*
 * Packages a PIG patch and songs for the port and copies finished files into its folder. Patches
 * are spread over level bases: these come from a HOG directory, and each becomes the name of a
 * "pg1" file in a DXA archive or in the mission HOG itself. Songs go through a plan whose index is
 * the line number in dxx-r.sng; the lines and the archived MIDI files take their names from the
 * same function, so they agree. The exporters check their input and refuse to overwrite their
 * sources before they write, and failures surface as exceptions. Nothing is kept between calls.
 */
#include "PortExport.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <map>
#include <set>
#include <unordered_set>

#include "AtomicFile.h"
#include "BinaryFile.h"
#include "Dxa.h"
#include "FileError.h"
#include "FileLock.h"
#include "Hog.h"
#include "HogDocument.h"
#include "Midi.h"
#include "Mission.h"
#include "Paths.h"
#include "TextUtil.h"

namespace yax {

namespace {

// The most a patch file may hold for the port: its limits at the largest image and sound size.
constexpr std::int64_t kMaxPatchBytes = std::int64_t{1} << 30;
constexpr std::size_t kListedNames = 5;
// Bit of FrameFlags that marks an image as an animation frame; the low six bits then hold the
// frame number.
constexpr std::uint8_t kAnimationFrame = 0x40;

// Cuts at the first dot, then to 8 characters, and lowers the case: "LEVEL01.RDL" gives "level01".
// A name without a dot is taken whole before the 8-character cut.
std::string levelBase(const std::string& levelName) {
    const std::string base = levelName.substr(0, levelName.find('.'));
    return lowerCase(base.substr(0, 8));
}

// Makes one folder level, so the parent must exist already. EEXIST is accepted because a repeated
// install is normal, but it is also what mkdir reports when a plain file has the name, hence the
// stat afterwards.
void makeFolder(const std::string& folder) {
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) throwSystemError(folder, "create the folder");
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw FileError(folder, "create the folder", "a file of that name is in the way");
}

// An empty folder becomes "./", which also keeps back() from being called on an empty string.
std::string withSeparator(std::string folder) {
    if (folder.empty()) folder = ".";
    if (folder.back() != '/') folder += '/';
    return folder;
}

// The source is compared with the target and opened before the target is locked. The commit comes
// last, so an exception during the copy leaves the function without committing.
void copyFileTo(const std::string& from, const std::string& to) {
    refuseToReplaceSource(to, from);
    BinaryFile source = BinaryFile::openRead(from);
    const FileLock lock(to);
    AtomicFile out(to);
    out.file().copyFrom(source, 0, source.size());
    out.commit();
}

}  // namespace

// With FrameFlags 0x43 the image NAME is called NAME#3, since 0x43 & 63 is 3.
std::string portImageName(const TTexture& image) {
    if (image.FrameFlags & kAnimationFrame) return image.Name + "#" + std::to_string(image.FrameFlags & 63);
    return image.Name;
}

// The counts are judged first and need no main PIG; exactly 1799 images or 249 sounds still pass.
// Without a main PIG the check stops there and namesChecked stays false, so an empty unknown list
// then says nothing about the names. Names are compared in upper case on both sides, but unknown
// keeps the patch's own spelling.
PortPatchCheck checkPatchForPort(const PigContents& patch, const PigContents* mainPig) {
    PortPatchCheck check;
    check.images = static_cast<int>(patch.images.size());
    check.sounds = static_cast<int>(patch.sounds.size());
    check.refused = check.images > kPortMaxImages || check.sounds > kPortMaxSounds;
    if (!mainPig) return check;
    check.namesChecked = true;
    std::unordered_set<std::string> images, sounds;
    for (const auto& image : mainPig->images) images.insert(upperCase(portImageName(*image)));
    for (const auto& sound : mainPig->sounds) sounds.insert(upperCase(sound->Name));
    for (const auto& image : patch.images)
        if (!images.count(upperCase(portImageName(*image)))) check.unknown.push_back(portImageName(*image));
    for (const auto& sound : patch.sounds)
        if (!sounds.count(upperCase(sound->Name))) check.unknown.push_back(sound->Name);
    return check;
}

std::string PortPatchCheck::message(const std::string& paragraph) const {
    std::string text;
    if (refused)
        text = "DXX-Rebirth does not load a patch of more than " + std::to_string(kPortMaxImages) +
               " images or " + std::to_string(kPortMaxSounds) + " sounds; this one has " +
               std::to_string(images) + " images and " + std::to_string(sounds) + " sounds.";
    if (!unknown.empty()) {
        if (!text.empty()) text += paragraph;
        text += "DXX-Rebirth ignores " + std::to_string(unknown.size()) +
                (unknown.size() == 1 ? " resource" : " resources") +
                " of this patch whose names are not in " + "the main PIG file: ";
        // Seven unknown names show as the first five followed by ", ..."; five or fewer end with a
        // full stop. Control characters are escaped because the names come straight from the patch
        // file.
        for (std::size_t i = 0; i < unknown.size() && i < kListedNames; ++i)
            text += (i ? ", " : "") + escapeControlCharacters(unknown[i]);
        if (unknown.size() > kListedNames)
            text += ", ...";
        else
            text += ".";
    }
    return text;
}

std::vector<std::string> portLevelBases(const HogEntryList& entries) {
    std::vector<std::string> bases;
    std::set<std::string> seen;
    for (const auto& entry : entries) {
        const std::string type = entry->type();
        if (type != "RDL" && type != "SDL") continue;
        const std::string base = levelBase(entry->Name);
        // Duplicates are judged after shortening, so level01.rdl and LEVEL01.SDL yield one base.
        // An unsafe name is skipped before it reaches the seen set.
        if (!isSafeFileName(base) || !seen.insert(base).second) continue;
        bases.push_back(base);
    }
    return bases;
}

namespace {

// Never returns an empty list: a HOG without levels is an error here, so callers need no check of
// their own.
std::vector<std::string> levelsOf(const std::string& hogPath) {
    if (!IsHogFile(hogPath)) throw FileError(hogPath, "read", "not a HOG file");
    std::vector<std::string> bases = portLevelBases(ReadHogDirectory(hogPath).entries);
    if (bases.empty()) throw FileError(hogPath, "read the levels of", "it has no level files (*.rdl, *.sdl)");
    return bases;
}

void requirePatchFile(const std::string& patchPath) {
    if (!IsPigFile(patchPath)) throw FileError(patchPath, "read", "not a PIG patch file");
}

}  // namespace

void exportPatchDxa(const std::string& patchPath, const std::string& levelsHog, const std::string& target) {
    requirePatchFile(patchPath);
    // The HOG is checked here because the overload called below receives just the bases and can
    // protect only the patch file.
    refuseToReplaceSource(target, levelsHog);
    exportPatchDxa(patchPath, levelsOf(levelsHog), target);
}

void exportPatchDxa(const std::string& patchPath, const std::vector<std::string>& levelBases,
                    const std::string& target) {
    requirePatchFile(patchPath);
    if (levelBases.empty()) throw FileError(target, "write", "there are no levels to add the patch to");
    refuseToReplaceSource(target, patchPath);
    const std::int64_t modified = BinaryFile::openRead(patchPath).stamp().modifiedSeconds;
    // The patch is read once and held by a shared pointer, so the files of all levels refer to one
    // buffer instead of a copy for each level.
    const auto bytes = std::make_shared<const std::vector<std::uint8_t>>(
        readWholeFile(patchPath, kMaxPatchBytes, "a PIG patch file"));
    std::vector<DxaFile> files;
    for (const std::string& base : levelBases) {
        if (!isSafeFileName(base))
            throw FileError(target, "write", "\"" + base + "\" cannot be a level's name");
        files.push_back({base + ".pg1", bytes, modified});
    }
    writeDxa(target, files);
}

// An empty target means the mission HOG is rewritten in place. The locks are taken before the
// directory is read and held until the new HOG is written, so both steps happen under the same
// locks.
void addPatchToMissionHog(const std::string& patchPath, const std::string& missionHog,
                          const std::string& target) {
    requirePatchFile(patchPath);
    const std::string out = target.empty() ? missionHog : target;
    refuseToReplaceSource(out, patchPath);
    const FileLocks locks({missionHog, out});
    const std::vector<std::string> bases = levelsOf(missionHog);
    HogDirectory dir = ReadHogDirectory(missionHog);
    const std::int64_t size = fileSize(patchPath);
    // An entry's Size is a signed 32-bit number; without this check the cast below could not hold
    // the value.
    if (size > std::numeric_limits<std::int32_t>::max())
        throw FileError(patchPath, "add", "it is larger than a HOG entry can hold");
    for (const std::string& base : bases) {
        const std::string name = base + ".pg1";
        // The comparison ignores case, so an existing LEVEL01.PG1 is reused for "level01.pg1" and
        // the HOG does not get a second entry for that level.
        auto found = std::find_if(dir.entries.begin(), dir.entries.end(),
                                  [&](const auto& e) { return equalsIgnoreCase(e->Name, name); });
        THogDirEntry* entry = nullptr;
        if (found != dir.entries.end()) {
            entry = found->get();
        } else {
            dir.entries.push_back(std::make_unique<THogDirEntry>(name, 0, 0));
            entry = dir.entries.back().get();
        }
        // Set for new and reused entries alike, so a replaced entry takes its size and content
        // source from the patch, while its name and position stay.
        entry->Size = static_cast<std::int32_t>(size);
        entry->SourcePath = patchPath;
    }
    WriteHogFile(out, dir.entries, dir.songs, missionHog, nullptr, 5, dir.stamp);
}

// ---- Songs

namespace {

constexpr const char* kFixedSlotNames[kPortFixedSongs] = {"Title", "Briefing", "End of level", "End of game",
                                                          "Credits"};
// Indexed by slot like kFixedSlotNames, so both lists must keep the order of the song list. The
// names must stay lower case, as defaultPortSongPlan compares them with lowered names.
constexpr const char* kFixedGameSongs[kPortFixedSongs] = {"descent.hmp", "briefing.hmp", "endlevel.hmp",
                                                          "endgame.hmp", "credits.hmp"};

std::string twoDigits(std::size_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// The level a song named gameNN.hm? plays by default (1 for game01.hmp), 0 for any other name.
std::size_t levelOfSongName(const std::string& name) {
    // The length of 10 fixes the positions: digits at 4 and 5, ".hm" from 6, and a last character
    // left free, so game07.hmp and game07.hmq both give 7. "game00.hmp" gives 0 and so counts as
    // no level song.
    const std::string lower = lowerCase(name);
    if (lower.size() != 10 || lower.compare(0, 4, "game") != 0 || lower.compare(6, 3, ".hm") != 0) return 0;
    if (!std::isdigit(static_cast<unsigned char>(lower[4])) ||
        !std::isdigit(static_cast<unsigned char>(lower[5])))
        return 0;
    return static_cast<std::size_t>((lower[4] - '0') * 10 + (lower[5] - '0'));
}

}  // namespace

std::string portSongSlotName(std::size_t slot) {
    if (slot < kPortFixedSongs) return kFixedSlotNames[slot];
    return "Level " + std::to_string(slot - kPortFixedSongs + 1);
}

std::string portGameSongName(std::size_t slot) {
    if (slot < kPortFixedSongs) return kFixedGameSongs[slot];
    // Slot 5 is level 1, so slot 16 gives 16 - 5 + 1 = 12, "game12.hmp".
    return "game" + twoDigits(slot - kPortFixedSongs + 1) + ".hmp";
}

PortSongPlan defaultPortSongPlan(const MusicList& songs) {
    std::size_t levels = 1;
    for (const auto& song : songs) levels = std::max(levels, levelOfSongName(song->Name));
    PortSongPlan plan;
    plan.places.assign(kPortFixedSongs + levels, "");
    for (const auto& song : songs) {
        // Starts one past the last place, so a song that matches no slot fails the range test
        // below and is left out.
        std::size_t slot = plan.places.size();
        const std::string base = lowerCase(song->Name.substr(0, song->Name.rfind('.')));
        for (std::size_t k = 0; k < kPortFixedSongs; ++k)
            if (base + ".hmp" == kFixedGameSongs[k]) slot = k;
        if (const std::size_t level = levelOfSongName(song->Name)) slot = kPortFixedSongs + level - 1;
        // The first song to claim a slot keeps it, for instance when game01.hmp is followed by
        // game01.hmq.
        if (slot < plan.places.size() && plan.places[slot].empty()) plan.places[slot] = song->Name;
    }
    return plan;
}

// "My Song.hmp" becomes "my_song.mid", and ".hmp", whose base is empty, becomes "_.mid". Different
// songs can end up with the same name; exportSongsDxa catches that.
std::string portMidiName(const std::string& songName) {
    std::string base = lowerCase(songName.substr(0, songName.rfind('.')));
    for (char& c : base)
        if (std::isspace(static_cast<unsigned char>(c)) || c == '/' || c == '\\' ||
            static_cast<unsigned char>(c) < 0x20)
            c = '_';
    if (base.empty() || base == "." || base == "..") base = "_" + base;
    return base + ".mid";
}

std::vector<std::string> portSongLines(const PortSongPlan& plan) {
    std::vector<std::string> lines;
    // An empty place names the game's own .hmp song, for which nothing is put in the archive.
    for (std::size_t slot = 0; slot < plan.places.size(); ++slot)
        lines.push_back(plan.places[slot].empty() ? portGameSongName(slot) : portMidiName(plan.places[slot]));
    return lines;
}

void exportSongsDxa(const std::string& hogPath, const MusicList& songs, const PortSongPlan& plan,
                    const std::string& target) {
    // The port divides by the number of lines after the five fixed ones, so a list without a level
    // line would leave it nothing to choose from.
    if (plan.places.size() <= kPortFixedSongs)
        throw FileError(target, "write", "the song list needs a song for at least one level");
    if (!hogPath.empty()) refuseToReplaceSource(target, hogPath);
    const auto byName = songsByName(songs);
    std::vector<DxaFile> files;
    std::map<std::string, std::string> written;  // MIDI name -> the song it holds
    std::string list;
    for (const std::string& line : portSongLines(plan)) list += line + "\n";
    for (const std::string& name : plan.places) {
        if (name.empty()) continue;
        const auto found = byName.find(name);
        if (found == byName.end())
            throw FileError(target, "write", "the HOG file has no song \"" + name + "\"");
        const std::string midi = portMidiName(name);
        // A song used in several slots is converted and stored once, with each of its lines naming
        // that file. Two different songs that share a MIDI name are refused, since one would take
        // the other's place.
        const auto [at, added] = written.emplace(midi, name);
        if (!added) {
            if (at->second != name)
                throw FileError(
                    target, "write",
                    "the songs \"" + at->second + "\" and \"" + name + "\" would both be " + midi);
            continue;
        }
        const TMusic& music = *found->second;
        std::unique_ptr<THMPFile> stored;
        const THMPFile* song = music.Song.get();
        // A song already in memory is preferred; otherwise it is read from the HOG. The stored
        // pointer owns that copy until the end of this pass, after the MIDI bytes have been made.
        if (!song) song = (stored = music.readStoredSong(hogPath)).get();
        files.push_back(
            {midi, std::make_shared<const std::vector<std::uint8_t>>(MIDIBytes(*song, "YAX 1.0", name))});
    }
    files.push_back(
        {"dxx-r.sng", std::make_shared<const std::vector<std::uint8_t>>(list.begin(), list.end())});
    // Reached only after each chosen song was found and converted, so an error above leaves the
    // target unwritten.
    writeDxa(target, files);
}

// ---- Installing

std::string defaultD1xFolder() {
    // A variable that is set but empty counts as unset. This one names the port's folder itself,
    // so nothing is appended; HOME gets ".d1x-rebirth/" added, and without HOME the current folder
    // stands in.
    if (const char* home = std::getenv("D1X_REBIRTH_HOME"); home && *home) return withSeparator(home);
    const char* home = std::getenv("HOME");
    return withSeparator(home && *home ? home : ".") + ".d1x-rebirth/";
}

std::vector<std::string> installForPort(const std::string& file, const std::string& d1xFolder) {
    const std::string folder = withSeparator(d1xFolder);
    makeFolder(folder);
    std::vector<std::string> written;
    if (upperCase(extensionPart(file)) != ".HOG") {
        written.push_back(folder + fileNamePart(file));
        copyFileTo(file, written.back());
        return written;
    }
    // The port's folder has to be made before this one, because makeFolder creates a single level.
    const std::string missions = folder + "missions/";
    makeFolder(missions);
    written.push_back(missions + fileNamePart(file));
    const std::string msn = MissionFileNameFor(file);
    copyFileTo(file, written.back());
    // The mission file is optional: a HOG without one beside it is still installed, and the result
    // then holds one path.
    if (fileExists(msn)) {
        written.push_back(missions + fileNamePart(msn));
        copyFileTo(msn, written.back());
    }
    return written;
}

}  // namespace yax
