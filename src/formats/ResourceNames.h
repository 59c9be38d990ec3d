// The file names the managers propose when resources are saved to disk, and the name-sorted
// index of images through which the Image Manager finds an animation's frames.
#pragma once

#include <string>
#include <vector>

#include "Records.h"

namespace yax {

constexpr std::uint8_t kFirstFrame = 0x40;  // frame byte of an animation's first frame
constexpr std::uint8_t kLastFrame = 0x64;

bool isFrameByte(std::uint8_t frameFlags);
// A name longer than five characters keeps its first four and its last character.
std::string FrameBaseName(const std::string& name);
// "abcdh_03.bmp": the file of one animation frame.
std::string frameFileName(const std::string& base, std::uint8_t frameFlags);
// Image Manager: a frame (or an animation's first frame) gives its frame file, any other
// image its name followed by ".bmp".
std::string imageFileName(const TTexture& image);
// The file of one line of the Image Manager's list: a frame line (a frame of an expanded
// animation) or an animation's main line (its first frame) gives the frame file, any other line
// the image's name followed by ".bmp".
std::string imageLineFileName(const TTexture& image, bool frameLine);
// A main line of an animation's first frame stands for the whole animation.
bool isAnimationLine(const TTexture& image, bool frameLine);
// The base of an animation's frame files, taken from the name the user chose for its main line
// (without the extension): the proposed form "abcdh_03" gives "abcdh"; the form proposed for
// names of fewer than five characters, "abc_03", gives "abc"; any other name is shortened as
// resource names are (FrameBaseName).
std::string frameBaseOfChosenName(const std::string& chosen);
// Sound Manager: the name followed by ".wav".
std::string soundFileName(const TSound& sound);
// Music Manager: the song's name without its last four characters, then the extension.
std::string songFileName(const TMusic& song, const std::string& extension);

// The images sorted by key (name and three-digit frame byte) without regard to case.
std::vector<TTexture*> NameIndex(const TextureList& images);
// An animation's frames: from its first frame on, the following images of the index with the
// same name whose frame bytes continue 0x40, 0x41, ... without a gap.
std::vector<TTexture*> animationFrames(const std::vector<TTexture*>& nameIndex, const TTexture* first);
// What a Copy of the chosen images of `all` takes, in order: each chosen image, an animation's
// first frame followed by its frames. Images not in `all` are skipped.
std::vector<const TTexture*> imagesWithFrames(const TextureList& all,
                                              const std::vector<const TTexture*>& chosen);

}  // namespace yax
