// The game's own tables: what each image and sound of the main PIG is, read from the tables
// block of a layout-1.4 PIG or from bitmaps.bin in the main HOG (shareware and 1.0 data), and
// the song names of the HOG's song list, turned into the description layer of GameDescriptions.
//
// Tables block of a layout-1.4 main PIG: bytes 4..H-1 (H = the header offset at byte 0),
// little-endian, every array stored at its full fixed length whatever its count says:
//   4      NumTextures 4; Textures 800 x int16 (bitmap index: PIG image i is i + 1)
//   1608   TmapInfo 800 x 26: file name 13, flags 1 (1 volatile), lighting 4, damage 4, eclip 4
//   22408  Sounds 250 B, AltSounds 250 B (repeated later)
//   22908  Num_vclips 4; 70 vclips x 82: play time 4, frames 4 (@4), frame time 4, flags 1,
//          pad 3, sound 1 (@16), pad 1, 30 x int16 bitmap indexes (@18), light 4
//   28652  Num_effects 4; 60 eclips x 130: a vclip, time left 4, frame count 4, wall texture
//          int16 (@90), object bitmap int16 (@92; ObjBitmaps index), flags 4, crit clip 4,
//          destroyed texture int16 (@102), pad 2, destroyed vclip 1 (@106), pad 3, 12 more,
//          sound 1 (@118), 11 more
//   36456  Num_wall_anims 4; 30 wclips x 66: play time 4, frames int16 (@4), 20 x int16
//          texture indexes (@6), open sound 1 (@46), pad, close sound 1 (@48), pad, flags
//          int16 (@50; 1 explodes, 2 blastable), file name 13, pad 1
//   38440  N_robot_types 4; 30 robots x 486: model int32 (@0), hit clip/sound, death clip/sound
//          int16 (@112, @114, @116, @118), see/attack/claw sound 1 (@299, @300, @301)
//   53024  N_robot_joints 4; 600 x 8
//   57828  N_weapon_types 4; 30 weapons x 115: render 1 (@0), model 1 (@1), flash clip 1 (@4),
//          flash sound int16 (@5), robot-hit clip 1 (@7) and sound int16 (@8), wall-hit clip 1
//          (@10) and sound int16 (@11), weapon clip 1 (@15), bitmap int16 (@31), picture int16
//          (@113)
//   61282  N_powerup_types 4; 29 powerups x 16: clip 4 (@0), hit sound 4 (@4), size 4, light 4
//   61750  N models 4; N model headers x 734 (data size 4 @4, textures 1 @730, first texture
//          int16 @731: ObjBitmapPtrs index); then the N data blocks of those sizes
//   G      Gauges 80 x int16; Dying and Dead model numbers 85 x int32 each; ObjBitmaps 210 x
//          int16; ObjBitmapPtrs 210 x int16; player ship 132 (model int32, explosion clip
//          int32, ...); Num_cockpits 4; cockpit bitmaps 4 x int16 (cockpit, rear view, status
//          bar, ...); Sounds 250 B (the game sound -> PIG sound map kept), AltSounds 250 B;
//          object types 4 + 100 + 100 + 400; First_multi_bitmap_num 4; the rest (reactor,
//          exit models, bitmap translation) is not read.
// A PIG sound j plays every game sound i with Sounds[i] == j (255: none).
//
// bitmaps.bin is the game's table source text, each byte but 0x0A and 0x0D encoded (rotate left
// 1, XOR 0xD3, rotate left 1); ';' starts a comment; "$KEYWORD" sections set what the bare
// file names that follow are; names are matched to PIG resources case-insensitively without
// their extension ("door01.abm" is every frame of door01).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "GameDescriptions.h"
#include "Pig.h"
#include "Records.h"

namespace yax {

// What the tables say a resource is. The image kinds come first, in the order that decides when
// one image has several uses (a cockpit picture over a wall texture it also is); then the sound
// kinds, in the same sense; then the song kinds.
enum class GameKind : std::uint8_t {
    Cockpit,
    Gauge,
    PowerupClip,
    WeaponPicture,
    WeaponImage,
    MuzzleFlash,
    DoorFrame,
    BreakableWallFrame,
    EffectFrame,
    Explosion,
    Clip,
    RobotTexture,
    ObjectTexture,
    DestroyedMonitor,
    FloorTexture,
    WallTexture,
    WeaponSound,
    RobotSound,
    DoorSound,
    VoiceSound,
    EffectSound,
    OtherSound,
    IntermissionSong,
    LevelSong,
};

// The one mapping from a kind to its category letter and description ("{}" is the detail the
// tables give: a number or a name).
struct GameKindInfo {
    GameKind kind;
    char category;
    const char* text;
};
const GameKindInfo& gameKindInfo(GameKind kind);

struct GameRole {
    GameKind kind = GameKind::WallTexture;
    std::string detail;
};

// Facts per PIG resource index: an image's best role, and every game sound a PIG sound plays. The
// lists end at the last resource with any fact.
struct GameFacts {
    std::vector<std::vector<GameRole>> images, sounds;
};

// Sizes past which a block is not the game's tables (and is not read whole).
constexpr std::size_t kMaxTablesBlock = 16 * 1024 * 1024;
constexpr std::size_t kMaxBitmapsBin = 4 * 1024 * 1024;

// The tables block of a layout-1.4 main PIG: bytes 0..H-1 of the file. Throws FileError naming
// `source` when the block is cut short or a count lies outside its array.
GameFacts readPigTables(std::span<const std::uint8_t> block, std::size_t imageCount, std::size_t soundCount,
                        const std::string& source);
// bitmaps.bin: decoded and parsed; the PIG's images and sounds are found by name.
GameFacts readBitmapsBin(std::span<const std::uint8_t> bin, const PigContents& pig);
// The text of a BIN-encoded file (line ends kept).
std::string decodeBinText(std::span<const std::uint8_t> bin);

// The description layer the facts give for the PIG's records (names from the records).
void describeFromFacts(const GameFacts& facts, const PigContents& pig, GameDescriptions& out);
// The songs of a song list (descent.sng entries: title, briefing, end of level, end of game,
// credits, then the levels); without one, the game's default names.
void describeSongs(const std::vector<std::string>& songFiles, GameDescriptions& out);
// The entries of a song list file: one file name per non-empty line, up to the first blank.
std::vector<std::string> songListEntries(const std::string& text);

// Everything the programs need for their main files: the HOG's bitmaps.bin when it has one (the
// game then reads that), else the PIG's tables (layout 1.4), and the HOG's songs. `hogPath` may be empty,
// `pig` may be null. Never throws for damaged or missing tables: what is missing stays unknown, and `notes`
// says why.
GameDescriptions loadGameDescriptions(const std::string& pigPath, const PigContents* pig,
                                      const std::string& hogPath);

// An image's description by its index: the name's description, with the frame of an animation.
std::string imageDescriptionAt(const DescTables& tables, const TTexture& image);

}  // namespace yax
