// WAV export and import of game sounds (8-bit unsigned mono samples at 11025 per second, 128
// silence) and volume scaling.
//
// WAV image written (little-endian):
//   0   4  "RIFF"          4   4  36 + Length + pad      8   4  "WAVE"
//   12  4  "fmt "          16  4  16                     20  2  1 (PCM)
//   22  2  channels 1      24  4  11025                  28  4  11025 bytes per second
//   32  2  block align 1   34  2  8 bits                 36  4  "data"
//   40  4  Length          44     the samples, then one 0 byte when Length is odd (pad)
// WAV files read: "RIFF", size, "WAVE", "fmt ", format chunk size F (>= 14), format 1, channels,
// samples per second, bytes per second, block align, bits per sample, any further format bytes;
// then chunks (identifier 4, size 4, data, one pad byte after an odd size) up to "data", whose
// size D must fit in the file. Sample frames are block align bytes; the first channel's first
// byte (8-bit) or high byte (16-bit, when block align is twice the channel count) is taken.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Records.h"

namespace yax {

constexpr std::int32_t kGameSampleRate = 11025;
constexpr std::size_t kWavHeaderSize = 44;
constexpr std::int32_t kMaxImportedSamples = 64000;  // the game's largest sound block
constexpr std::int32_t kMaxScaledSamples = 65500;

// The WAV image of a sound, with all its Length samples: taken from `dataBlock` when given,
// else from the sound's own block, else from its PIG file at its data start + DataOffset (opened
// only then). A block shorter than Length leaves the rest 0.
std::vector<std::uint8_t> BuildWavImage(const PigFileLocation& pig,
                                        const std::vector<std::uint8_t>* dataBlock, const TSound& sound);
// Writes the sound's WAV image under its own name (created or overwritten).
void SaveSoundWAV(const PigFileLocation& pig, const TSound& sound, const std::string& fileName);

// Whether ReadWavAsGameSound can read the file. A file shorter than 44 bytes is refused
// silently; others with the file name followed by " is not a WAV sound file", non-PCM files
// also with "WAV files must be in standard PCM format." (Help context 901).
bool CheckWAVFile(const std::string& fileName);
// The file's sound in the game's form, at most 64000 samples: frames picked at the game's
// rate (nearest frame, halves to even), not averaged. A file CheckWAVFile refuses is a FileError.
// With `highQuality` a file not already in the game's form (and of whole 8- to 32-bit samples)
// is converted instead: its channels mixed to one, resampled to 11025 per second by libsoxr
// (very high quality: no aliasing, a flat pass band), and reduced to 8 bits with triangular
// dither. The length is the same either way.
std::vector<std::uint8_t> ReadWavAsGameSound(const std::string& fileName, bool highQuality = false);

// The steps of the high-quality conversion. Mono samples (-1..1) at `rate` as `length` samples
// at the game's rate (missing ones 0); `source` names the file in errors.
std::vector<float> resampleToGameRate(const std::vector<float>& mono, std::uint32_t rate, std::size_t length,
                                      const std::string& source);
// Samples (-1..1) as 8-bit unsigned ones, 128 silence, with triangular dither of one step each
// way from a fixed seed, so the same sound always gives the same bytes.
std::vector<std::uint8_t> ditherToGameSamples(const std::vector<float>& samples);

// The sound's first min(Length, 65500) samples scaled by percent around 127, clipped to 0..255.
// The sound itself is not changed.
std::vector<std::uint8_t> ScaleSoundVolume(const PigFileLocation& pig, int percent, const TSound& sound);

}  // namespace yax
