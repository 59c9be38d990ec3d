// What the Music Manager does to a HOG file's song and entry lists: a song record takes a new
// song in memory (Replace, Adjust volume), songs are read from the files a user picks, and song
// records are deleted with their entries.
#pragma once

#include <memory>
#include <string>

#include "Hmp.h"
#include "Records.h"

namespace yax {

// The song of a music file the user chose (it has passed IsMIDIFile or IsHMPFile): a MIDI file
// converted (through a temporary file in the private folder), an HMP file read as it is.
std::unique_ptr<THMPFile> readSongFile(const std::string& path, bool midi);

// The record holds `song` from now on (shown "R"): its Size, Seconds and DataPos follow it, and
// the last entry of its name is written from the song at the next save. Replace also gives the
// entry the song's size; Adjust volume leaves the entry's size as it was.
void replaceSong(TMusic& music, HogEntryList& entries, std::unique_ptr<THMPFile> song, bool entryTakesSize);

// The file name Save proposes for one song: its name without the last four characters, then the
// extension; a name that is no plain file name has its separators made '_'.
std::string proposedSongFileName(const TMusic& music, const std::string& extension);

// Removes the record and the last entry of its name from the lists.
void deleteSong(MusicList& songs, HogEntryList& entries, const TMusic* music);

}  // namespace yax
