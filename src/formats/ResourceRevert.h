// Revert of one resource: a record that was replaced, pasted over or made louder takes back what
// the document's file holds under its name, read from that file as it is on disk now.
#pragma once

#include <cstddef>

#include "HogDocument.h"
#include "PigDocument.h"

namespace yax {

// The file's record of the same name (and frame) as the image or sound at `index`, in its place.
// False, and nothing changed, when the document has no file or its file holds no such record.
bool revertImage(PigDocument& doc, std::size_t index);
bool revertSound(PigDocument& doc, std::size_t index);
// The HOG file's entry of the same name as the one at `index`, in its place; a song entry's song
// record follows. False as above.
bool revertHogEntry(HogDocument& doc, std::size_t index);
// revertHogEntry for the entry of the song record at `index`.
bool revertSong(HogDocument& doc, std::size_t index);

}  // namespace yax
