// Stands in for the core's main PIG writer until it lands in the core library; the core's
// own definition replaces this one as soon as it is there (this one is weak).
#include "FileError.h"
#include "Pig.h"

namespace yax {

[[gnu::weak]] void SaveMainPigAs(const std::string& /*oldPath*/, const std::string& target, PigContents& /*pig*/,
                                 Progress* /*progress*/) {
    throw FileError(target, "write", "saving a main PIG file is not available in this build yet");
}

}  // namespace yax
