// music info (and, with the MIDI converter, to-midi | to-hmp | volume).
#include "FileError.h"
#include "Hmp.h"
#include "Tool.h"

namespace yaxtool {

namespace {

std::unique_ptr<yax::THMPFile> readSong(const std::string& path) {
    if (!yax::IsHMPFile(path, true)) throw ToolError("no song read");
    return yax::THMPFile::CreateFromFile(path, 0);
}

int musicInfo(const Args& args) {
    const auto song = readSong(args.positional[0]);
    printRecord({"tracks", std::to_string(song->trackCount()), "seconds", std::to_string(song->seconds()), "length",
                 std::to_string(song->TotalLength)});
    return 0;
}

}  // namespace

std::vector<Command> musicCommands() {
    return {
        {"music", "info", "FILE", "one line: tracks, N, seconds, song length, length, total length of the chunks",
         {}, 1, 1, musicInfo},
    };
}

}  // namespace yaxtool
