// Which Descent a main PIG or HOG file comes from, told by its exact size as the engine port
// DXX-Rebirth tells it. The port knows only the sizes of the files that shipped: a DESCENT.PIG of
// any other size is read as a Macintosh PIG (no PC sounds, other cockpits), and a DESCENT.HOG of
// another size is taken for the full game.
#pragma once

#include <cstdint>
#include <string>

namespace yax {

enum class GameFileKind { Pig, Hog };

struct GameEdition {
    bool known = false;  // a size the port recognises
    std::string name;    // "Descent 1.4/1.5", "Descent shareware 1.4", ... or what an unknown size means
};

GameEdition gameEdition(GameFileKind kind, std::int64_t size);
// gameEdition of the file at `path` by its kind.
GameEdition gameEditionOfFile(GameFileKind kind, const std::string& path);

}  // namespace yax
