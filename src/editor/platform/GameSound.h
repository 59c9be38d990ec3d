// Playing game sounds the way the managers do: the window waits until the sound has been heard,
// shows the "AUDIOON" cursor meanwhile and takes no other input, and Escape ends the sound early
// (a long sound started by mistake need not be sat through).
#pragma once

#include <QCursor>
#include <QString>
#include <cstdint>
#include <vector>

#include "Records.h"

namespace yaxui {

// The program's "AUDIOON" cursor: a loudspeaker with sound waves, drawn once.
const QCursor& audioOnCursor();

// Plays a WAV image on soundPlayer() and returns when it has finished or Escape stopped it.
// Errors of the player (a damaged image) are thrown as yax::FileError naming `name`.
void playWavImage(const std::vector<std::uint8_t>& wavImage, const QString& name);

// Plays a sound of a PIG document: its own block, or its samples read from the PIG file.
void PlayGameSound(const yax::PigFileLocation& pig, const yax::TSound& sound);

}  // namespace yaxui
