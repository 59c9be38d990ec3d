// Edits that play in the engine port DXX-Rebirth without touching DESCENT.PIG.
//
// Images and sounds: for every level it loads, the port looks for "<level>.pg1" (the level
// file's name up to its '.', at most 8 characters) and replaces the game's images and sounds of
// the same names by those in it. A PIG patch file is already in the layout it reads there (a
// layout-1.0 PIG), so it goes in unchanged: in a ".dxa" archive under one name per level of the
// game, or for a mission as entries of the mission's own HOG. The port takes at most 1799 images
// and 249 sounds from such a file (it refuses more) and ignores names it does not know.
//
// Songs: "dxx-r.sng" lists one song file a line, in this order: title, briefing, end of level, end
// of game, credits, then level 1, 2, ... (level n plays line 5 + (n - 1) mod (lines - 5)). A ".dxa"
// carries the list and the chosen songs as MIDI files; a line may also name a song of the game's
// own HOG, which the port finds through its search path.
//
// Installing: the port mounts every "*.dxa" in its own folder (~/.d1x-rebirth) and lists the
// missions in the "missions" folder there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Pig.h"
#include "Records.h"

namespace yax {

constexpr int kPortMaxImages = 1799;
constexpr int kPortMaxSounds = 249;

// The name the port gives an image: NAME, or NAME#n for frame n of an animation.
std::string portImageName(const TTexture& image);

// What the port would make of a patch: refused whole (too many images or sounds), and the
// names of its images and sounds that match none of the main PIG's (ignored).
struct PortPatchCheck {
    int images = 0, sounds = 0;
    bool refused = false;
    bool namesChecked = false;         // false when no main PIG was given
    std::vector<std::string> unknown;  // in patch order: images first, then sounds

    bool clean() const { return !refused && unknown.empty(); }
    // One message saying all of it ("" when clean); lists the first few unknown names. Its two
    // parts are joined by `paragraph` (a blank line in a message box).
    std::string message(const std::string& paragraph = "\r\r") const;
};
PortPatchCheck checkPatchForPort(const PigContents& patch, const PigContents* mainPig);

// The bases of the level files among a HOG's entries (*.rdl, *.sdl), in entry order, each once.
std::vector<std::string> portLevelBases(const HogEntryList& entries);

// Writes the patch file as "<level>.pg1" for every level of the HOG at `levelsHog` (the game's
// main HOG or a mission's) into a new .dxa at `target`.
void exportPatchDxa(const std::string& patchPath, const std::string& levelsHog, const std::string& target);
// The same for levels named by their bases (as portLevelBases gives them).
void exportPatchDxa(const std::string& patchPath, const std::vector<std::string>& levelBases,
                    const std::string& target);

// Adds (or replaces) "<level>.pg1" entries holding the patch file for each level of the mission
// HOG at `missionHog`, and writes that HOG (to `target`, "" for itself).
void addPatchToMissionHog(const std::string& patchPath, const std::string& missionHog,
                          const std::string& target = "");

// ---- Songs

constexpr int kPortFixedSongs = 5;  // title, briefing, end of level, end of game, credits

// What each line of dxx-r.sng plays: a song of the HOG by its name, or "" for the song the game
// itself has in that place (descent.hmp, briefing.hmp, ..., game01.hmp, ...).
struct PortSongPlan {
    std::vector<std::string> places;  // at least kPortFixedSongs + 1
};

// "Title", "Briefing", "End of level", "End of game", "Credits", "Level 1", ...
std::string portSongSlotName(std::size_t slot);
// The song the game has in a slot: "descent.hmp", ..., "game01.hmp", ...
std::string portGameSongName(std::size_t slot);
// Every slot filled by the HOG's own names (descent.hmp is the title song, game01.hmp the first
// level's, ...); one level slot per gameNN song, at least one.
PortSongPlan defaultPortSongPlan(const MusicList& songs);
// The lines of dxx-r.sng for the plan: the MIDI file name of each chosen song.
std::vector<std::string> portSongLines(const PortSongPlan& plan);
// The MIDI file name a song gets in the archive ("game01.hmp" -> "game01.mid").
std::string portMidiName(const std::string& songName);

// Writes a .dxa with each chosen song as MIDI (songs in memory or read from `hogPath`) and the
// dxx-r.sng list. A slot naming no song of `songs` is refused.
void exportSongsDxa(const std::string& hogPath, const MusicList& songs, const PortSongPlan& plan,
                    const std::string& target);

// ---- Installing

// The port's own folder when the user has not chosen one: ~/.d1x-rebirth.
std::string defaultD1xFolder();
// Where `file` goes in the port's folder: a .dxa at its root, a HOG (with its .msn beside it)
// in "missions/". Returns the paths written. The folders are made when missing.
std::vector<std::string> installForPort(const std::string& file, const std::string& d1xFolder);

}  // namespace yax
