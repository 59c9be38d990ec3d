/*
 * Tells which release a PIG or HOG file is by looking up its byte count in a table of shipped
 * sizes. The size alone decides, so an edited file of unchanged length still counts as known.
 * gameEditionOfFile gets the size from the path and passes it to gameEdition, which picks the
 * table by kind.
 */
#include "Edition.h"

#include "BinaryFile.h"

namespace yax {

namespace {

struct KnownSize {
    std::int64_t size;
    const char* name;
};

// The sizes of the files that shipped, as the port lists them.
constexpr KnownSize kPigSizes[] = {
    {4920305, "Descent 1.4/1.5"},
    {4520145, "Descent 1.0"},
    {7640220, "Descent 1.0, before compression"},
    {5039735, "Descent OEM 1.0"},
    {2509799, "Descent shareware 1.4"},
    {2529454, "Descent shareware 1.0-1.2"},
    {5092871, "Descent shareware 1.0-1.4, before compression"},
    {3975533, "Descent for Macintosh"},
    {2714487, "Descent shareware for Macintosh"},
};

// Several sizes may share one name, as the first two rows do, so a name does not lead back to one
// size.
constexpr KnownSize kHogSizes[] = {
    {6856701, "Descent 1.4/1.5"},
    {6856183, "Descent 1.4/1.5"},
    {7261423, "Descent 1.0"},
    {4492107, "Descent OEM 1.4a"},
    {4494862, "Descent OEM 1.0"},
    {2339773, "Descent shareware 1.4"},
    {2365676, "Descent shareware 1.0-1.2"},
    {7456179, "Descent for Macintosh"},
    {3370339, "Descent shareware for Macintosh"},
};

template <std::size_t N>
const char* lookUp(const KnownSize (&table)[N], std::int64_t size) {
    // Only an exact match counts: one byte more or less gives null, which gameEdition reports as
    // unknown.
    for (const KnownSize& known : table)
        if (known.size == size) return known.name;
    return nullptr;
}

}  // namespace

GameEdition gameEdition(GameFileKind kind, std::int64_t size) {
    const char* name = kind == GameFileKind::Pig ? lookUp(kPigSizes, size) : lookUp(kHogSizes, size);
    if (name) return {true, name};
    return {false, kind == GameFileKind::Pig ? "modified: DXX-Rebirth reads it as a Macintosh PIG"
                                             : "modified: DXX-Rebirth takes it for the full game"};
}

GameEdition gameEditionOfFile(GameFileKind kind, const std::string& path) {
    return gameEdition(kind, fileSize(path));
}

}  // namespace yax
