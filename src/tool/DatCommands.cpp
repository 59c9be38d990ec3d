// dat build | show: yax.dat from its readable table, with the palette of the user's game.
#include <cstdint>
#include <fstream>
#include <sstream>

#include "AtomicFile.h"
#include "DescTables.h"
#include "FileError.h"
#include "PaletteFile.h"
#include "Tool.h"

namespace yaxtool {

namespace {

int datBuild(const Args& args) {
    const std::string& out = args.positional[0];
    const std::string& table = args.positional[1];
    refuseInputsAsOutput(out, {table, args.value("--palette")});
    yax::DescTables tables = yax::readDescTableFile(table);
    // Only the palette is exchanged: the three description lists are carried over into a new
    // DescTables. Without the option, the palette that came with the table file stays.
    if (args.has("--palette"))
        tables = yax::DescTables::fromParts(tables.textureDescs(), tables.soundDescs(), tables.musicDescs(),
                                            yax::readPaletteSource(args.value("--palette")));
    // The output is opened only after the table and the palette have been read, so an exception
    // from either leaves no output started. commit() must come last, once the bytes are written.
    yax::AtomicFile file(out);
    file.file().write(tables.toBytes());
    file.commit();
    return 0;
}

void printTable(const char* kind, const std::vector<yax::DescRecord>& records) {
    // The index starts again at 0 for each table, so a record is identified by kind and index
    // together.
    for (std::size_t i = 0; i < records.size(); ++i)
        printRecord(
            {kind, std::to_string(i), records[i].DescName, records[i].DescCategory, records[i].DescText});
}

int datShow(const Args& args) {
    const yax::DescTables tables = yax::DescTables::load(args.positional[0]);
    printTable("image", tables.textureDescs());
    printTable("sound", tables.soundDescs());
    printTable("music", tables.musicDescs());
    const yax::RawPalette& palette = tables.rawPalette();
    // The palette is one flat run of three values per colour: colour 10 is read from positions 30,
    // 31 and 32.
    for (int i = 0; i < 256; ++i)
        printRecord({"palette", std::to_string(i), std::to_string(palette[3 * i]),
                     std::to_string(palette[3 * i + 1]), std::to_string(palette[3 * i + 2])});
    return 0;
}

}  // namespace

// The handlers index args.positional without checking, so the two counts after each option list
// must cover what the handler reads: two words for datBuild, one for datShow.
std::vector<Command> datCommands() {
    return {
        {"dat",
         "build",
         "OUT.dat TABLE [--palette FILE]",
         "build yax.dat from a table in data/ form; FILE: a 768-byte palette, a .256 file or a HOG with "
         "palette.256",
         {{"--palette"}},
         2,
         2,
         datBuild},
        {"dat",
         "show",
         "DAT",
         "print the tables (image|sound|music, index, name, category, text) and the palette (palette, index, "
         "r, g, b)",
         {},
         1,
         1,
         datShow},
    };
}

}  // namespace yaxtool
