/*
 * Works out what the game uses its pictures, sounds and songs for, and turns that into a category
 * and a text for each name. loadGameDescriptions chooses the source: bitmaps.bin from the HOG when
 * it has one, otherwise the tables block at the start of the PIG. Either reader feeds a Collector,
 * which files roles by image index and game sound number and ties sounds to PIG indices only in
 * finish(). describeFromFacts then reduces the roles to one description per name. Songs take their
 * own path, by their position in the song list.
 */
#include "GameTables.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <sstream>
#include <string_view>
#include <unordered_map>

#include "BinaryFile.h"
#include "ByteIO.h"
#include "FileError.h"
#include "Hog.h"
#include "ResourceNames.h"
#include "TextUtil.h"

namespace yax {

// ---- The mapping of kinds to categories and descriptions

namespace {

// In GameKind order. Images: I items, W weapons, C cockpit, F floors, T walls/doors, R robots,
// E effects. Sounds: W weapons, E enemies, V voices, F effects, D doors, ? other. Songs: L
// levels, I intermission.
constexpr GameKindInfo kGameKinds[] = {
    {GameKind::Cockpit, 'C', "Cockpit: {}"},
    {GameKind::Gauge, 'C', "Gauge: {}"},
    {GameKind::PowerupClip, 'I', "Powerup: {}"},
    {GameKind::WeaponPicture, 'W', "Weapon picture: {}"},
    {GameKind::WeaponImage, 'W', "Weapon: {}"},
    {GameKind::MuzzleFlash, 'W', "Muzzle flash: {}"},
    {GameKind::DoorFrame, 'T', "Door animation {}"},
    {GameKind::BreakableWallFrame, 'T', "Breakable wall animation {}"},
    {GameKind::EffectFrame, 'E', "Effect animation {}"},
    {GameKind::Explosion, 'E', "Explosion: {}"},
    {GameKind::Clip, 'E', "Animation {}"},
    {GameKind::RobotTexture, 'R', "Robot {} texture"},
    {GameKind::ObjectTexture, 'R', "Object texture: {}"},
    {GameKind::DestroyedMonitor, 'T', "Destroyed monitor, effect {}"},
    {GameKind::FloorTexture, 'F', "Floor/ceiling texture {}"},
    {GameKind::WallTexture, 'T', "Wall texture {}"},
    {GameKind::WeaponSound, 'W', "Sound: {}"},
    {GameKind::RobotSound, 'E', "Sound: {}"},
    {GameKind::DoorSound, 'D', "Sound: {}"},
    {GameKind::VoiceSound, 'V', "Sound: {}"},
    {GameKind::EffectSound, 'F', "Sound: {}"},
    {GameKind::OtherSound, '?', "Sound: {}"},
    {GameKind::IntermissionSong, 'I', "Song: {}"},
    {GameKind::LevelSong, 'L', "Song: level {}"},
};
// Guards only the number of rows. Their order must match the enum too, since gameKindInfo indexes
// by the kind's value: two swapped rows would compile and swap their texts and categories.
static_assert(std::size(kGameKinds) == static_cast<std::size_t>(GameKind::LevelSong) + 1);

// Puts the detail where the text has "{}": "Robot {} texture" with "3" gives "Robot 3 texture".
// Every row of kGameKinds needs its "{}", because without one find() returns npos and npos + 2
// wraps round to 1.
std::string describe(GameKind kind, std::string_view detail) {
    const std::string_view text = gameKindInfo(kind).text;
    const auto at = text.find("{}");
    std::string out;
    out.reserve(text.size() - 2 + detail.size());
    return out.append(text.substr(0, at)).append(detail).append(text.substr(at + 2));
}

// The order of the GameKind enum is also the order of preference: a kind declared earlier wins
// when a resource has several uses. Moving an enumerator therefore changes descriptions as well as
// the row order kGameKinds needs.
bool before(const GameRole& a, const GameRole& b) { return a.kind < b.kind; }

}  // namespace

// There is no range check, so the kind must be a declared enumerator.
const GameKindInfo& gameKindInfo(GameKind kind) { return kGameKinds[static_cast<std::size_t>(kind)]; }

// ---- Names the game gives (its sound, weapon, powerup and gauge numbers)

namespace {

struct NamedSound {
    int id;
    GameKind kind;
    const char* name;
};
// Ids must stay below kMaxSoundIds, because finish() indexes with them unchecked. Ids 100 to 114
// are left out here, as finish() names the countdown itself.
constexpr NamedSound kNamedSounds[] = {
    {10, GameKind::WeaponSound, "laser fired"},
    {11, GameKind::EffectSound, "badass explosion"},
    {17, GameKind::RobotSound, "robot hit player"},
    {20, GameKind::RobotSound, "robot hit"},
    {21, GameKind::EffectSound, "volatile wall hit"},
    {26, GameKind::WeaponSound, "drop bomb"},
    {27, GameKind::DoorSound, "weapon hit door"},
    {30, GameKind::EffectSound, "control center hit"},
    {31, GameKind::EffectSound, "control center destroyed"},
    {32, GameKind::EffectSound, "control center warning siren"},
    {33, GameKind::EffectSound, "mine blew up"},
    {34, GameKind::WeaponSound, "fusion warmup"},
    {62, GameKind::EffectSound, "refuel station giving fuel"},
    {70, GameKind::EffectSound, "player hit wall"},
    {71, GameKind::EffectSound, "player got hit"},
    {91, GameKind::VoiceSound, "hostage rescued"},
    {117, GameKind::EffectSound, "HUD message"},
    {118, GameKind::EffectSound, "HUD kill"},
    {122, GameKind::EffectSound, "homing warning"},
    {151, GameKind::EffectSound, "volatile wall hiss"},
    {153, GameKind::OtherSound, "good selection primary"},
    {154, GameKind::OtherSound, "good selection secondary"},
    {155, GameKind::OtherSound, "already selected"},
    {156, GameKind::OtherSound, "bad selection"},
    {161, GameKind::EffectSound, "cloak off"},
    {163, GameKind::EffectSound, "invulnerability off"},
    {170, GameKind::RobotSound, "robot sees you"},
    {171, GameKind::RobotSound, "robot attacks"},
    {183, GameKind::RobotSound, "boss sees you"},
    {184, GameKind::RobotSound, "boss attacks"},
    {185, GameKind::RobotSound, "boss dies"},
    {190, GameKind::RobotSound, "robot claw"},
    {191, GameKind::RobotSound, "nasty robot hit"},
    {200, GameKind::OtherSound, "cheater"},
};

// The id is the position in the weapon table, from 0, so id 0 is "laser level 1". Ids without a
// case of their own, such as 4 to 7 and 10, fall to the robot weapons.
std::string weaponName(int id) {
    switch (id) {
        case 0:
        case 1:
        case 2:
        case 3:
            return "laser level " + std::to_string(id + 1);
        case 8:
            return "concussion missile";
        case 9:
            return "flare";
        case 11:
            return "vulcan cannon";
        case 12:
        case 20:
            return "spreadfire cannon";
        case 13:
            return "plasma cannon";
        case 14:
            return "fusion cannon";
        case 15:
            return "homing missile";
        case 16:
            return "proximity bomb";
        case 17:
            return "smart missile";
        case 18:
            return "mega missile";
        case 19:
            return "smart missile blob";
        default:
            return "robot weapon " + std::to_string(id);
    }
}

std::string powerupName(int id) {
    // Numbers with no entry, such as 7, 8, 9 and 26, come out as "powerup 7" and so on.
    static const std::map<int, const char*> names = {{0, "extra life"},
                                                     {1, "energy boost"},
                                                     {2, "shield boost"},
                                                     {3, "laser cannon"},
                                                     {4, "blue key"},
                                                     {5, "red key"},
                                                     {6, "gold key"},
                                                     {10, "concussion missile"},
                                                     {11, "4 concussion missiles"},
                                                     {12, "quad lasers"},
                                                     {13, "vulcan cannon"},
                                                     {14, "spreadfire cannon"},
                                                     {15, "plasma cannon"},
                                                     {16, "fusion cannon"},
                                                     {17, "proximity bombs"},
                                                     {18, "homing missile"},
                                                     {19, "4 homing missiles"},
                                                     {20, "smart missile"},
                                                     {21, "mega missile"},
                                                     {22, "vulcan ammo"},
                                                     {23, "cloaking device"},
                                                     {24, "turbo"},
                                                     {25, "invulnerability"},
                                                     {27, "megawow"}};
    auto it = names.find(id);
    return it != names.end() ? it->second : "powerup " + std::to_string(id);
}

// Gauges are told by position. 0 to 9 count the shields down in tens (0 is 100%, 9 is 10%) and 10
// to 19 are frames 1 to 10 of invulnerability. The tests run in ascending order, so the second
// relies on the first having taken everything below 10.
std::string gaugeName(int g) {
    static const char* const keys[] = {"blue key", "gold key", "red key"};
    if (g < 10) return "shields " + std::to_string(100 - 10 * g) + "%";
    if (g < 20) return "invulnerable, frame " + std::to_string(g - 9);
    if (g == 21) return "energy, left";
    if (g == 22) return "energy, right";
    if (g == 23) return "numbers";
    // Two runs of three keys, lit and then off: 25 is "gold key", and 28 gives (28 - 24) % 3 = 1
    // again but is past 26, so "gold key off". The status bar's keys from 30 follow the same
    // pattern.
    if (g >= 24 && g <= 29) return std::string(keys[(g - 24) % 3]) + (g >= 27 ? " off" : "");
    if (g >= 30 && g <= 35) return std::string("status bar ") + keys[(g - 30) % 3] + (g >= 33 ? " off" : "");
    if (g == 36) return "status bar energy";
    if (g == 37) return "lives";
    if (g == 38) return "ships";
    if (g == 46) return "reticle";
    if (g == 48) return "reticle, primary";
    if (g == 51) return "reticle, secondary";
    if (g == 56) return "homing warning on";
    if (g == 57) return "homing warning off";
    if (g >= 68 && g <= 70) return std::string(keys[g == 68 ? 0 : g == 69 ? 1 : 2]) + " icon";
    return "number " + std::to_string(g);
}

std::string cockpitName(int c) {
    static const char* const names[] = {"cockpit", "rear view", "status bar", "full screen"};
    return c >= 0 && c < 4 ? names[c] : "number " + std::to_string(c);
}

// Clips the game names by number.
std::optional<GameRole> namedClip(int v) {
    // Both readers add this role after the ones the tables gave the clip, so the tables' own use
    // stays at the front of the list.
    switch (v) {
        case 1:
            return GameRole{GameKind::Explosion, "player hit"};
        case 2:
            return GameRole{GameKind::Explosion, "small"};
        case 5:
            return GameRole{GameKind::Explosion, "volatile wall hit"};
        case 10:
            return GameRole{GameKind::Clip, "of a robot morphing"};
        case 58:
            return GameRole{GameKind::Explosion, "big, player"};
        case 61:
            return GameRole{GameKind::Clip, "of the player appearing"};
        case 62:
            return GameRole{GameKind::Clip, "of a powerup disappearing"};
        default:
            return std::nullopt;
    }
}

// Looks for the word anywhere in the name, in either case; "ceil" also catches "ceiling". Textures
// that match neither word are classed as walls.
bool floorName(const std::string& name) {
    const std::string lower = lowerCase(name);
    return lower.find("floor") != std::string::npos || lower.find("ceil") != std::string::npos;
}

// ---- Collecting roles

constexpr int kMaxSoundIds = 250;

// Gathers what the tables say, by PIG image and sound index and by game sound number.
class Collector {
public:
    // The two counts are the PIG's real resource numbers. Indices from the tables are checked
    // against them, so a table naming a resource the PIG lacks adds nothing.
    Collector(std::size_t images, std::size_t sounds) : images_(images), sounds_(sounds) {}
    // A bitmap index of the tables (PIG image i is i + 1; others are none).
    void image(int bitmap, GameKind kind, std::string detail) {
        // Zero and negative numbers mean no picture. The lookups in readPigTables return 0 for a
        // bad index and count on being ignored here; bitmap 1 is PIG image 0.
        if (bitmap >= 1) imageAt(static_cast<std::size_t>(bitmap - 1), kind, std::move(detail));
    }
    void imageAt(std::size_t index, GameKind kind, std::string detail) {
        if (index < images_) rolesAt(facts_.images, index).push_back({kind, std::move(detail)});
    }
    // Callers pass raw table values without testing them: a byte of 255 or a -1 for "no sound"
    // falls outside 0..249 and is dropped here.
    void soundId(int id, GameKind kind, std::string detail) {
        if (id >= 0 && id < kMaxSoundIds)
            ids_[static_cast<std::size_t>(id)].push_back({kind, std::move(detail)});
    }
    // Game sound `id` is PIG sound `sound`.
    void playsAs(int id, std::size_t sound) {
        // Several game ids may share one PIG sound, whose roles then add up in finish(). If an id
        // is set twice, the last call holds.
        if (id >= 0 && id < kMaxSoundIds) pigSoundOf_[static_cast<std::size_t>(id)] = static_cast<int>(sound);
    }
    // To be called once, after the last fact is in: it joins the roles kept by game sound number
    // to the PIG sounds, which works whatever order soundId and playsAs were called in, and then
    // moves the facts out.
    GameFacts finish() {
        // The game's own name for a sound comes before what the tables' fields tell of it.
        auto named = [&](int id, GameKind kind, const std::string& name) {
            auto& roles = ids_[static_cast<std::size_t>(id)];
            // Going in at the front matters later: describeFromFacts sorts stably and shows only
            // three details, so among roles of the same kind the game's name is the one that
            // leads.
            roles.insert(roles.begin(), {kind, name});
        };
        for (const NamedSound& sound : kNamedSounds) named(sound.id, sound.kind, sound.name);
        // Ids 100 to 113 count 0 to 13 seconds; 114 breaks the run and stands for 29.
        for (int id = 100; id <= 114; ++id)
            named(id, GameKind::VoiceSound, "countdown, " + std::to_string(id == 114 ? 29 : id - 100) + " s");
        for (std::size_t id = 0; id < ids_.size(); ++id) {
            const int sound = pigSoundOf_[id];
            // -1 marks an id that no PIG sound was given for. It has to be ruled out before the
            // cast, which would turn it into a huge index.
            if (sound < 0 || static_cast<std::size_t>(sound) >= sounds_) continue;
            auto& roles = rolesAt(facts_.sounds, static_cast<std::size_t>(sound));
            // A sound that is mapped but never mentioned still gets a text, with its number as the
            // only clue.
            if (ids_[id].empty()) roles.push_back({GameKind::OtherSound, "game sound " + std::to_string(id)});
            roles.insert(roles.end(), ids_[id].begin(), ids_[id].end());
        }
        return std::move(facts_);
    }

private:
    // The facts reach only as far as the last resource the tables name.
    static std::vector<GameRole>& rolesAt(std::vector<std::vector<GameRole>>& list, std::size_t index) {
        // The returned reference holds only until the next call on the same list, since growing it
        // can move the inner vectors. Readers of the facts must also expect a list shorter than
        // the PIG's own.
        if (index >= list.size()) list.resize(index + 1);
        return list[index];
    }

    std::size_t images_, sounds_;
    GameFacts facts_;
    std::array<std::vector<GameRole>, kMaxSoundIds> ids_;
    // Filled with -1 because 0 is a valid PIG sound index.
    std::array<int, kMaxSoundIds> pigSoundOf_ = [] {
        std::array<int, kMaxSoundIds> none{};
        none.fill(-1);
        return none;
    }();
};

// ---- The tables block of a layout-1.4 PIG

constexpr int kMaxTextures = 800, kMaxVclips = 70, kMaxEffects = 60, kMaxWallAnims = 30, kMaxRobots = 30,
              kMaxJoints = 600, kMaxWeapons = 30, kMaxPowerups = 29, kMaxModels = 85, kGauges = 80,
              kObjBitmaps = 210, kCockpits = 4, kClipFrames = 30, kWallAnimFrames = 20;
// Byte offsets from the start of the block. From the clips to the powerups a table is a 4-byte
// count followed by room for its maximum of records, used or not, so the offsets follow from one
// another: clips at 22908 + 4 + 70 * 82 = 28652, where the effects begin. A changed maximum or
// record size would shift everything behind it.
constexpr std::size_t kTextures = 8, kTmapInfo = 1608, kVclips = 22908, kEffects = 28652, kWallAnims = 36456,
                      kRobots = 38440, kJoints = 53024, kWeapons = 57828, kPowerups = 61282, kModels = 61750;

// Reads values at absolute offsets. The getters seek first, so they can be called in any order and
// none depends on where the last one stopped.
class Block {
public:
    Block(std::span<const std::uint8_t> bytes, const std::string& source)
        : r_(bytes, source), source_(source) {}
    std::int32_t i32(std::size_t at) { return r_.seek(at), r_.i32(); }
    // The cast keeps the sign, so a stored 0xFFFF reads as -1, the form in which the callers'
    // range checks drop it.
    std::int16_t i16(std::size_t at) { return r_.seek(at), static_cast<std::int16_t>(r_.u16()); }
    std::uint8_t u8(std::size_t at) { return r_.seek(at), r_.u8(); }
    std::string name(std::size_t at, std::size_t size) {
        r_.seek(at);
        return nameFromField(r_.bytes(size).data(), size);
    }
    // A count at `at` that must lie in 0..max.
    int count(std::size_t at, int max, const char* what) {
        // A count out of range stops the whole reading with an error. The loops rely on this: a
        // larger count would run from one table into the next, or past the fixed arrays.
        const std::int32_t n = i32(at);
        if (n < 0 || n > max)
            throw FileError(source_, "read the game tables of",
                            std::string("the ") + what + " count " + std::to_string(n) + " is outside 0.." +
                                std::to_string(max));
        return n;
    }
    // `end` is one past the last byte wanted, so a block of exactly that size passes.
    void need(std::size_t end) {
        if (end > r_.size())
            throw FileError(source_, "read the game tables of", "the tables block is cut short");
    }

private:
    ByteReader r_;
    std::string source_;
};

// The default of 255 lies above the highest game sound id, so a clip without a sound needs no test
// before soundId.
struct Clip {
    std::vector<int> frames;  // bitmap indexes
    int sound = 255;
};

// Takes the start of a clip record: frame count at 4, sound at 16, then bitmap indexes of 2 bytes
// from 18. Unlike a table's count, a frame count out of range is cut to 0..30 and not refused.
// Thirty frames end at 78, still inside the 82 bytes of a record.
Clip readClip(Block& b, std::size_t at) {
    Clip clip;
    const int frames = std::clamp(b.i32(at + 4), 0, kClipFrames);
    for (int k = 0; k < frames; ++k) clip.frames.push_back(b.i16(at + 18 + 2 * static_cast<std::size_t>(k)));
    clip.sound = b.u8(at + 16);
    return clip;
}

}  // namespace

// Goes through the fixed tables first, then the models, whose data varies in length, then the
// fields behind them. What is said of clips and models is only noted on the way, because robots,
// weapons, powerups and the ship all add to it; the closing loops hand those roles to the actual
// images.
GameFacts readPigTables(std::span<const std::uint8_t> block, std::size_t imageCount, std::size_t soundCount,
                        const std::string& source) {
    Block b(block, source);
    Collector c(imageCount, soundCount);
    // One check covers everything up to and including the model count, 61754 bytes, so reads in
    // the fixed tables need none of their own.
    b.need(kModels + 4);

    const int numTextures = b.count(4, kMaxTextures, "texture");
    std::array<int, kMaxTextures> textures{};
    // Reads all 800 slots, not just the first numTextures, since effects and wall animations may
    // refer to any slot by number.
    for (int t = 0; t < kMaxTextures; ++t) textures[t] = b.i16(kTextures + 2 * static_cast<std::size_t>(t));
    // Turns a texture number into a bitmap index; a number out of range gives 0, which
    // Collector::image ignores.
    auto texture = [&](int t) { return t >= 0 && t < kMaxTextures ? textures[t] : 0; };
    for (int t = 0; t < numTextures; ++t) {
        const std::size_t at = kTmapInfo + 26 * static_cast<std::size_t>(t);
        std::string detail = std::to_string(t);
        // Bit 0 of the byte after the 13-byte name marks the texture as volatile, giving a detail
        // such as "12, volatile".
        if (b.u8(at + 13) & 1) detail += ", volatile";
        c.image(textures[t], floorName(b.name(at, 13)) ? GameKind::FloorTexture : GameKind::WallTexture,
                std::move(detail));
    }

    const int numVclips = b.count(kVclips, kMaxVclips, "clip");
    std::vector<Clip> vclips;
    for (int v = 0; v < numVclips; ++v)
        vclips.push_back(readClip(b, kVclips + 4 + 82 * static_cast<std::size_t>(v)));
    std::vector<std::vector<GameRole>> clipRoles(vclips.size());
    // Clip numbers arrive unchecked. -1 and numbers past the clips actually present are dropped
    // here.
    auto clipRole = [&](int v, GameKind kind, const std::string& detail) {
        if (v >= 0 && v < numVclips) clipRoles[static_cast<std::size_t>(v)].push_back({kind, detail});
    };

    const int numEffects = b.count(kEffects, kMaxEffects, "effect");
    std::vector<int> effectObjectBitmaps;
    for (int e = 0; e < numEffects; ++e) {
        const std::size_t at = kEffects + 4 + 130 * static_cast<std::size_t>(e);
        // An effect record begins with the same fields as a clip, so readClip serves for both; the
        // effect's own fields follow further on in its 130 bytes.
        const Clip clip = readClip(b, at);
        for (int frame : clip.frames) c.image(frame, GameKind::EffectFrame, std::to_string(e));
        // This field is a texture number, while the clip's frames are bitmap indexes already.
        // Leaving out texture() would label an unrelated image.
        c.image(texture(b.i16(at + 102)), GameKind::DestroyedMonitor, std::to_string(e));
        clipRole(b.u8(at + 106), GameKind::Explosion, "effect " + std::to_string(e) + " destroyed");
        c.soundId(b.u8(at + 118), GameKind::EffectSound, "effect " + std::to_string(e));
        c.soundId(clip.sound, GameKind::EffectSound, "effect " + std::to_string(e));
    }

    const int numWallAnims = b.count(kWallAnims, kMaxWallAnims, "wall animation");
    for (int w = 0; w < numWallAnims; ++w) {
        const std::size_t at = kWallAnims + 4 + 66 * static_cast<std::size_t>(w);
        const int frames = std::clamp<int>(b.i16(at + 4), 0, kWallAnimFrames);
        // Bit 1 of the flags tells a breakable wall from a door; it decides both the image kind
        // and the wording of the sounds.
        const bool breakable = (b.i16(at + 50) & 2) != 0;
        // Wall animations list texture numbers, which have to pass through texture(). Room for 20
        // of them from offset 6 ends at 46, where the opening sound stands.
        for (int k = 0; k < frames; ++k)
            c.image(texture(static_cast<std::uint16_t>(b.i16(at + 6 + 2 * static_cast<std::size_t>(k)))),
                    breakable ? GameKind::BreakableWallFrame : GameKind::DoorFrame, std::to_string(w));
        const std::string what = (breakable ? "breakable wall " : "door ") + std::to_string(w);
        c.soundId(b.u8(at + 46), GameKind::DoorSound, what + " opening");
        c.soundId(b.u8(at + 48), GameKind::DoorSound, what + " closing");
    }

    // Models are told by their owners: robots, weapons, the ship, object types.
    std::vector<std::vector<GameRole>> modelOwners(kMaxModels);
    // Notes a use for a model, to be passed on to its textures once the model headers and the
    // object bitmaps have been read. A number outside 0..84, such as -1, is dropped.
    auto owner = [&](int m, GameKind kind, const std::string& detail) {
        if (m >= 0 && m < kMaxModels) modelOwners[static_cast<std::size_t>(m)].push_back({kind, detail});
    };
    const int numRobots = b.count(kRobots, kMaxRobots, "robot");
    for (int r = 0; r < numRobots; ++r) {
        const std::size_t at = kRobots + 4 + 486 * static_cast<std::size_t>(r);
        const std::string robot = "robot " + std::to_string(r);
        // The detail is only the number, because the text for this kind already says "Robot {}
        // texture"; the clips and sounds below use the longer "robot 3" form.
        owner(b.i32(at), GameKind::RobotTexture, std::to_string(r));
        clipRole(b.i16(at + 112), GameKind::Explosion, robot + " hit");
        clipRole(b.i16(at + 116), GameKind::Explosion, robot + " destroyed");
        c.soundId(b.i16(at + 114), GameKind::RobotSound, robot + " hit");
        c.soundId(b.i16(at + 118), GameKind::RobotSound, robot + " destroyed");
        c.soundId(b.u8(at + 299), GameKind::RobotSound, robot + " sees you");
        c.soundId(b.u8(at + 300), GameKind::RobotSound, robot + " attacks");
        c.soundId(b.u8(at + 301), GameKind::RobotSound, robot + " claw");
    }
    (void)b.count(kJoints, kMaxJoints, "robot joint");

    const int numWeapons = b.count(kWeapons, kMaxWeapons, "weapon");
    for (int w = 0; w < numWeapons; ++w) {
        const std::size_t at = kWeapons + 4 + 115 * static_cast<std::size_t>(w);
        const std::string weapon = weaponName(w);
        // The render type tells which field holds the weapon's look: 2 a model at 1, 3 a clip at
        // 15, 0 or 1 a bitmap at 31. The other fields may hold leftovers, so they are not read,
        // and other types add no look at all.
        const int render = b.u8(at);
        if (render == 2) owner(b.u8(at + 1), GameKind::ObjectTexture, weapon);
        if (render == 3) clipRole(b.u8(at + 15), GameKind::WeaponImage, weapon);
        if (render == 0 || render == 1) c.image(b.i16(at + 31), GameKind::WeaponImage, weapon);
        c.image(b.i16(at + 113), GameKind::WeaponPicture, weapon);
        // The clip numbers are single signed bytes: 255 becomes -1, which clipRole drops.
        clipRole(static_cast<std::int8_t>(b.u8(at + 4)), GameKind::MuzzleFlash, weapon);
        clipRole(static_cast<std::int8_t>(b.u8(at + 7)), GameKind::Explosion, weapon + " hitting a robot");
        clipRole(static_cast<std::int8_t>(b.u8(at + 10)), GameKind::Explosion, weapon + " hitting a wall");
        c.soundId(b.i16(at + 5), GameKind::WeaponSound, weapon + " fired");
        c.soundId(b.i16(at + 8), GameKind::WeaponSound, weapon + " hitting a robot");
        c.soundId(b.i16(at + 11), GameKind::WeaponSound, weapon + " hitting a wall");
    }

    const int numPowerups = b.count(kPowerups, kMaxPowerups, "powerup");
    for (int p = 0; p < numPowerups; ++p) {
        const std::size_t at = kPowerups + 4 + 16 * static_cast<std::size_t>(p);
        // The powerup's name comes from its position in the table, so the records must be taken in
        // order.
        clipRole(b.i32(at), GameKind::PowerupClip, powerupName(p));
        c.soundId(b.i32(at + 4), GameKind::EffectSound, powerupName(p) + " picked up");
    }

    const int numModels = b.count(kModels, kMaxModels, "model");
    struct Model {
        int textures = 0, first = 0;
    };
    std::vector<Model> models;
    // The model table is not padded to its maximum. Its headers of 734 bytes end after numModels,
    // and the data of the models follows in the same order, so `at` has to walk over it.
    std::size_t at = kModels + 4 + 734 * static_cast<std::size_t>(numModels);
    b.need(at);
    for (int m = 0; m < numModels; ++m) {
        const std::size_t header = kModels + 4 + 734 * static_cast<std::size_t>(m);
        // A negative size turns into a very large unsigned one, which the next test catches.
        const auto dataSize = static_cast<std::uint32_t>(b.i32(header + 4));
        // Compares with the bytes left instead of adding first, so that no size can overflow the
        // sum. `at` never passes the end of the block, which keeps the subtraction from wrapping.
        // Asking for one byte more than there is raises the usual "cut short" error.
        if (dataSize > block.size() - at) b.need(block.size() + 1);  // data past the block
        at += dataSize;
        // The number of textures and the first one, an index into the list objectBitmap looks up,
        // not a bitmap index. The second value sits at the odd offset 731, as the records are
        // packed.
        models.push_back({b.u8(header + 730), static_cast<std::uint16_t>(b.i16(header + 731))});
    }
    // Offsets are fixed again from here, counted from g: 80 gauges of 2 bytes end at 160, two
    // lists of 85 model numbers at 500 and 840, two lists of 210 bitmap entries at 1260 and 1680.
    const std::size_t g = at;
    // 2932 is the end of the last field read below, the 4 bytes at 2928.
    b.need(g + 2932);

    for (int k = 0; k < kGauges; ++k)
        c.image(b.i16(g + 2 * static_cast<std::size_t>(k)), GameKind::Gauge, gaugeName(k));
    // For each model, the numbers of its dying and dead forms. They are kept until every owner is
    // known.
    std::array<int, kMaxModels> dying{}, dead{};
    for (int m = 0; m < kMaxModels; ++m) {
        dying[m] = b.i32(g + 160 + 4 * static_cast<std::size_t>(m));
        dead[m] = b.i32(g + 500 + 4 * static_cast<std::size_t>(m));
    }
    std::array<int, kObjBitmaps> objBitmaps{}, objBitmapPtrs{};
    for (int k = 0; k < kObjBitmaps; ++k) {
        objBitmaps[k] = b.i16(g + 840 + 2 * static_cast<std::size_t>(k));
        objBitmapPtrs[k] = b.i16(g + 1260 + 2 * static_cast<std::size_t>(k));
    }
    // Two steps lead to an object's bitmap: the pointer list gives a place in the bitmap list, and
    // that gives the bitmap index. If pointer entry 5 holds 12, the answer is objBitmaps[12]. A
    // step out of range gives 0, no image.
    auto objectBitmap = [&](int ptrIndex) {
        if (ptrIndex < 0 || ptrIndex >= kObjBitmaps) return 0;
        const int ptr = objBitmapPtrs[ptrIndex];
        return ptr >= 0 && ptr < kObjBitmaps ? objBitmaps[ptr] : 0;
    };
    // The ship has no table of its own: just one model number and one explosion clip.
    owner(b.i32(g + 1680), GameKind::ObjectTexture, "player ship");
    clipRole(b.i32(g + 1684), GameKind::Explosion, "player ship");
    const int numCockpits = b.count(g + 1812, kCockpits, "cockpit");
    for (int k = 0; k < numCockpits; ++k)
        c.image(b.i16(g + 1816 + 2 * static_cast<std::size_t>(k)), GameKind::Cockpit, cockpitName(k));
    for (int id = 0; id < kMaxSoundIds; ++id) {
        const int sound = b.u8(g + 1824 + static_cast<std::size_t>(id));
        // 255 means the id has no sound. It must be tested here, since playsAs would accept it and
        // a PIG with more than 255 sounds does have an index 255.
        if (sound != 255) c.playsAs(id, static_cast<std::size_t>(sound));
    }
    const int numObjectTypes = b.count(g + 2324, 100, "object type");
    for (int k = 0; k < numObjectTypes; ++k) {
        // Types and ids are two parallel lists of 100 bytes. For the types used here the id is a
        // model number; other types are passed over.
        const int type = b.u8(g + 2328 + static_cast<std::size_t>(k));
        const int id = b.u8(g + 2428 + static_cast<std::size_t>(k));
        if (type == 4) owner(id, GameKind::ObjectTexture, "reactor");
        if (type == 6) owner(id, GameKind::ObjectTexture, "clutter");
        if (type == 7) owner(id, GameKind::ObjectTexture, "exit");
    }
    // Fourteen pointer entries from here hold the coloured ship textures, two to a player: k of 0
    // and 1 are player 1, 12 and 13 are player 7. A start out of range skips them all.
    const int firstMulti = b.i32(g + 2928);
    for (int k = 0; k < 14; ++k)
        if (firstMulti >= 0 && firstMulti < kObjBitmaps)
            c.image(objectBitmap(firstMulti + k), GameKind::ObjectTexture,
                    "ship colours, player " + std::to_string(k / 2 + 1));

    // A model's dying and dead forms belong to its owner.
    for (int m = 0; m < kMaxModels; ++m)
        for (const GameRole& role : std::vector<GameRole>(modelOwners[static_cast<std::size_t>(m)])) {
            // The loop reads a copy of the list because owner() may add to that same list, when a
            // form's number equals m, and growing it would move the roles being read.
            owner(dying[m], role.kind, role.detail);
            owner(dead[m], role.kind, role.detail);
        }
    // Only models with a header have textures to label, so this stops at numModels, although
    // owners were collected for all 85 numbers. A texture shared by several models gathers the
    // roles of each.
    for (int m = 0; m < numModels; ++m)
        for (const GameRole& role : modelOwners[static_cast<std::size_t>(m)])
            for (int i = 0; i < models[static_cast<std::size_t>(m)].textures; ++i)
                c.image(objectBitmap(models[static_cast<std::size_t>(m)].first + i), role.kind, role.detail);

    for (int v = 0; v < numVclips; ++v) {
        // The order is the tables' uses, then the game's own name, and the bare clip number only
        // if neither exists. The first entry also words the clip's sound below.
        std::vector<GameRole> roles = clipRoles[static_cast<std::size_t>(v)];
        if (auto named = namedClip(v)) roles.push_back(*named);
        if (roles.empty()) roles.push_back({GameKind::Clip, std::to_string(v)});
        for (const GameRole& role : roles)
            for (int frame : vclips[static_cast<std::size_t>(v)].frames)
                c.image(frame, role.kind, role.detail);
        // Details of plain animations, such as "of a robot morphing", make no sense without
        // "Animation" before them, so for those the sound gets the clip's number instead.
        c.soundId(
            vclips[static_cast<std::size_t>(v)].sound, GameKind::EffectSound,
            roles.front().kind == GameKind::Clip ? "animation " + std::to_string(v) : roles.front().detail);
    }
    // By now every soundId and playsAs call has been made, as finish() requires.
    return c.finish();
}

// ---- bitmaps.bin

std::string decodeBinText(std::span<const std::uint8_t> bin) {
    std::string text;
    text.reserve(bin.size());
    // Line ends are stored plain and must be passed through untouched; every other byte is decoded
    // on its own, so the text has the same length as the input.
    for (std::uint8_t byte : bin) {
        if (byte == 0x0A || byte == 0x0D) {
            text.push_back(static_cast<char>(byte));
            continue;
        }
        // Rotates left by one bit, flips with 0xD3 and rotates again: 0xE0 becomes 0xC1, then
        // 0x12, then 0x24, a "$". The cast cuts off the bit that the shift moves above the byte.
        auto rotl = [](std::uint8_t v) { return static_cast<std::uint8_t>(v << 1 | v >> 7); };
        text.push_back(static_cast<char>(rotl(static_cast<std::uint8_t>(rotl(byte) ^ 0xD3))));
    }
    return text;
}

namespace {

// The PIG's resources by lower-case name.
class PigNames {
public:
    // An image name keeps all its indices in PIG order, since the frames of an animation share a
    // name. For sounds emplace keeps the first of two equal names.
    explicit PigNames(const PigContents& pig) {
        for (std::size_t i = 0; i < pig.images.size(); ++i)
            images_[lowerCase(pig.images[i]->Name)].push_back(i);
        for (std::size_t j = 0; j < pig.sounds.size(); ++j)
            sounds_.emplace(lowerCase(pig.sounds[j]->Name), j);
    }
    // Every image (every frame of an animation) of a file name such as "door01.abm".
    const std::vector<std::size_t>& images(const std::string& file) const {
        // One shared empty list lets the function return a reference for unknown names too.
        static const std::vector<std::size_t> none;
        auto it = images_.find(stem(file));
        return it == images_.end() ? none : it->second;
    }
    std::optional<std::size_t> sound(const std::string& file) const {
        auto it = sounds_.find(stem(file));
        return it == sounds_.end() ? std::nullopt : std::optional<std::size_t>(it->second);
    }
    static std::string stem(const std::string& file) {
        // Cuts at the first dot, because PIG names carry no extension: "Door01.abm" is looked up
        // as "door01".
        const auto dot = file.find('.');
        return lowerCase(dot == std::string::npos ? file : file.substr(0, dot));
    }

private:
    std::unordered_map<std::string, std::vector<std::size_t>> images_;
    std::unordered_map<std::string, std::size_t> sounds_;
};

// Tells picture files from the other bare words on a line by their extension. A word that is
// nothing but an extension does not count.
bool isFileName(const std::string& token) {
    const auto dot = token.rfind('.');
    if (dot == std::string::npos || dot == 0) return false;
    const std::string type = lowerCase(token.substr(dot + 1));
    return type == "bbm" || type == "abm" || type == "pcx" || type == "raw";
}

// A missing key, text that does not start with a number and a value too large for int all give the
// fallback. The default of -1 is dropped by clipRole and soundId, so callers can pass the result
// straight on. Characters after the number are ignored: "12x" gives 12.
int number(const std::map<std::string, std::string>& keys, const std::string& key, int fallback = -1) {
    auto it = keys.find(key);
    if (it == keys.end()) return fallback;
    try {
        return std::stoi(it->second);
    } catch (const std::exception&) {
        return fallback;
    }
}

struct TblLine {
    std::vector<std::string> words;           // bare words, in order
    std::map<std::string, std::string> keys;  // key=value pairs (keys in lower case)
};

// A line without its comment, '=' joined to its key and value, split into words and pairs.
TblLine splitLine(std::string line) {
    // The comment has to go first, or its words and any '=' in it would be taken for data.
    if (auto semi = line.find(';'); semi != std::string::npos) line.erase(semi);
    std::string joined;
    // Blanks round '=' are removed so that "clip_num = 5" becomes the single word "clip_num=5";
    // the stream below splits at white space and would otherwise give three words.
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '=') {
            while (!joined.empty() && (joined.back() == ' ' || joined.back() == '\t')) joined.pop_back();
            joined.push_back('=');
            while (i + 1 < line.size() && (line[i + 1] == ' ' || line[i + 1] == '\t')) ++i;
        } else {
            joined.push_back(line[i] == '\t' ? ' ' : line[i]);
        }
    }
    TblLine out;
    std::istringstream in(joined);
    std::string word;
    while (in >> word) {
        // A leading '@' is dropped, so "@vclip_num=3" is stored under "vclip_num". A lone '@'
        // leaves nothing and is skipped, which is why stored words are never empty.
        if (word[0] == '@') word.erase(0, 1);
        if (word.empty()) continue;
        // Splits at the first '='. Only the key is lowered, the value keeps its case, and a
        // repeated key keeps its last value.
        const auto eq = word.find('=');
        if (eq != std::string::npos)
            out.keys[lowerCase(word.substr(0, eq))] = word.substr(eq + 1);
        else
            out.words.push_back(word);
    }
    return out;
}

}  // namespace

// Walks the decoded text line by line. A "$" keyword sets the mode, which stays in force for the
// lines after it and decides what their file names mean. Many entries carry no number of their
// own: it is their place in the file, so the counters must advance for unused entries and for
// files the PIG lacks as well.
GameFacts readBitmapsBin(std::span<const std::uint8_t> bin, const PigContents& pig) {
    const PigNames names(pig);
    Collector c(pig.images.size(), pig.sounds.size());
    // One file name gives the role to all frames stored under it.
    auto images = [&](const std::string& file, GameKind kind, const std::string& detail) {
        for (std::size_t i : names.images(file)) c.imageAt(i, kind, detail);
    };
    std::map<int, std::string> vclipFiles;
    std::map<int, std::vector<GameRole>> clipRoles;
    // The number of clips is not known in advance, so only negative numbers are refused. Roles for
    // a clip that no line defines stay unused, as the last loop follows vclipFiles.
    auto clipRole = [&](int v, GameKind kind, const std::string& detail) {
        if (v >= 0) clipRoles[v].push_back({kind, detail});
    };
    auto sound = [&](const TblLine& line, const char* key, GameKind kind, const std::string& detail) {
        c.soundId(number(line.keys, key), kind, detail);
    };

    enum class Mode { None, Cockpit, Gauges, Textures, Vclip, Eclip, Wclip, Robot, Object, Ship, Weapon };
    Mode mode = Mode::None;
    int textureCount = 0, gaugeCount = 0, cockpitCount = 0, robotCount = 0, weaponCount = 0, powerupCount = 0;
    // Owner and kind apply to the file names on the keyword's line and on those after it, until
    // another keyword replaces them.
    std::string objectOwner;
    GameKind objectKind = GameKind::ObjectTexture;

    // Lines end at CR LF, LF or CR.
    std::string text;
    const std::string decoded = decodeBinText(bin);
    // Brings the three line ends to one: "a\r\nb\rc" becomes "a\nb\nc", which getline can split.
    for (std::size_t i = 0; i < decoded.size(); ++i)
        if (decoded[i] != '\r')
            text.push_back(decoded[i]);
        else if (i + 1 >= decoded.size() || decoded[i + 1] != '\n')
            text.push_back('\n');
    std::istringstream in(text);
    std::string raw, pending;
    while (std::getline(in, raw)) {
        // A trailing backslash joins the next line.
        if (!raw.empty() && raw.back() == '\\') {
            // The blank keeps the last word of one line apart from the first of the next. Several
            // continued lines in a row add up here before they are split together.
            pending += raw.substr(0, raw.size() - 1) + " ";
            continue;
        }
        TblLine line = splitLine(pending + raw);
        pending.clear();
        if (line.words.empty() && line.keys.empty()) continue;
        std::size_t first = 0;
        // Looking at the first character needs no length test, since splitLine stores no empty
        // words.
        if (!line.words.empty() && line.words[0][0] == '$') {
            const std::string keyword = upperCase(line.words[0]);
            first = 1;
            if (keyword == "$COCKPIT")
                mode = Mode::Cockpit;
            else if (keyword == "$GAUGES")
                mode = Mode::Gauges;
            else if (keyword == "$TEXTURES")
                mode = Mode::Textures;
            else if (keyword == "$VCLIP")
                mode = Mode::Vclip;
            else if (keyword == "$ECLIP")
                mode = Mode::Eclip;
            else if (keyword == "$WCLIP")
                mode = Mode::Wclip;
            else if (keyword == "$SOUND") {
                // $SOUND id [alt] file
                if (line.words.size() >= 3)
                    if (auto j = names.sound(line.words.back())) {
                        // An id that is no number, or too large for int, makes stoi throw; the
                        // line is then passed over and reading goes on.
                        try {
                            c.playsAs(std::stoi(line.words[1]), *j);
                        } catch (const std::exception&) {
                        }
                    }
                // Leaves the mode as it was, so a sound line within a section does not end it.
                continue;
            } else if (keyword == "$POWERUP" || keyword == "$POWERUP_UNUSED") {
                // Unused powerups are counted too. Without them the names of all later ones would
                // shift.
                const int p = powerupCount++;
                clipRole(number(line.keys, "vclip_num"), GameKind::PowerupClip, powerupName(p));
                sound(line, "hit_sound", GameKind::EffectSound, powerupName(p) + " picked up");
                continue;
            } else if (keyword == "$ROBOT") {
                mode = Mode::Robot;
                const std::string robot = "robot " + std::to_string(robotCount);
                // The number moves on only here, after `robot` has been built from it, so both
                // refer to the same robot.
                objectOwner = std::to_string(robotCount++);
                objectKind = GameKind::RobotTexture;
                clipRole(number(line.keys, "exp1_vclip"), GameKind::Explosion, robot + " hit");
                clipRole(number(line.keys, "exp2_vclip"), GameKind::Explosion, robot + " destroyed");
                sound(line, "exp1_sound", GameKind::RobotSound, robot + " hit");
                sound(line, "exp2_sound", GameKind::RobotSound, robot + " destroyed");
                sound(line, "see_sound", GameKind::RobotSound, robot + " sees you");
                sound(line, "attack_sound", GameKind::RobotSound, robot + " attacks");
                sound(line, "claw_sound", GameKind::RobotSound, robot + " claw");
            } else if (keyword == "$OBJECT") {
                mode = Mode::Object;
                // Without a type key the lookup gives an empty string, which becomes plain
                // "object" below.
                const std::string type = lowerCase(line.keys["type"]);
                objectOwner = type == "controlcen" ? "reactor" : type.empty() ? "object" : type;
                objectKind = GameKind::ObjectTexture;
            } else if (keyword == "$PLAYER_SHIP") {
                mode = Mode::Ship;
                objectOwner = "player ship";
                objectKind = GameKind::ObjectTexture;
                clipRole(number(line.keys, "expl_vclip_num"), GameKind::Explosion, "player ship");
            } else if (keyword == "$WEAPON" || keyword == "$WEAPON_UNUSED") {
                mode = Mode::Weapon;
                // As with powerups, unused weapons take a number, because weaponName goes by
                // position.
                const std::string weapon = weaponName(weaponCount++);
                objectOwner = weapon;
                objectKind = GameKind::ObjectTexture;
                // The count test comes first because operator[] would add a missing key with an
                // empty value.
                for (const char* key : {"laser_bmp", "blob_bmp"})
                    if (line.keys.count(key)) images(line.keys[key], GameKind::WeaponImage, weapon);
                if (line.keys.count("picture")) images(line.keys["picture"], GameKind::WeaponPicture, weapon);
                clipRole(number(line.keys, "weapon_vclip"), GameKind::WeaponImage, weapon);
                clipRole(number(line.keys, "flash_vclip"), GameKind::MuzzleFlash, weapon);
                clipRole(number(line.keys, "robot_hit_vclip"), GameKind::Explosion,
                         weapon + " hitting a robot");
                clipRole(number(line.keys, "wall_hit_vclip"), GameKind::Explosion,
                         weapon + " hitting a wall");
                sound(line, "flash_sound", GameKind::WeaponSound, weapon + " fired");
                sound(line, "robot_hit_sound", GameKind::WeaponSound, weapon + " hitting a robot");
                sound(line, "wall_hit_sound", GameKind::WeaponSound, weapon + " hitting a wall");
            } else {
                mode = Mode::None;  // $HOSTAGE, $ROBOT_AI, $DOOR_ANIMS, ...: nothing we show
                continue;
            }
        }
        // Applies to the file names on this whole line and to those on later lines, until the next
        // object keyword sets a new owner.
        if (line.keys.count("multi_textures")) objectOwner = "ship colours";
        const int clipNum = number(line.keys, "clip_num");
        for (std::size_t w = first; w < line.words.size(); ++w) {
            const std::string& word = line.words[w];
            if (lowerCase(word) == "volatile") continue;
            if (!isFileName(word)) continue;
            // How many images the PIG holds under the name. A missing file still counts as one, so
            // that the numbering after it is not thrown out of step.
            const std::size_t frames = std::max<std::size_t>(names.images(word).size(), 1);
            switch (mode) {
                case Mode::Cockpit:
                    images(word, GameKind::Cockpit, cockpitName(cockpitCount++));
                    break;
                case Mode::Gauges:
                    // All frames of the file get the name of its first gauge number, and the count
                    // then moves on by the frames: ten frames starting at 0 are "shields 100%",
                    // and the next file starts at 10.
                    images(word, GameKind::Gauge, gaugeName(gaugeCount));
                    gaugeCount += static_cast<int>(frames);
                    break;
                case Mode::Textures:
                    images(word, floorName(word) ? GameKind::FloorTexture : GameKind::WallTexture,
                           std::to_string(textureCount++));
                    break;
                case Mode::Vclip:
                    // Only the file is noted. What the clip is for may be told by robots, weapons
                    // or powerups further down, so its roles are given out after the last line. If
                    // a number comes twice, the later file wins.
                    if (clipNum >= 0) vclipFiles[clipNum] = word;
                    break;
                case Mode::Eclip: {
                    images(word, GameKind::EffectFrame, std::to_string(clipNum));
                    if (line.keys.count("dest_bm"))
                        images(line.keys["dest_bm"], GameKind::DestroyedMonitor, std::to_string(clipNum));
                    clipRole(number(line.keys, "dest_vclip"), GameKind::Explosion,
                             "effect " + std::to_string(clipNum) + " destroyed");
                    sound(line, "sound_num", GameKind::EffectSound, "effect " + std::to_string(clipNum));
                    // An effect takes a single texture number however many frames it has, and none
                    // if it belongs to an object or carries crit_flag. The count must keep to
                    // this, or later textures get wrong numbers.
                    if (!line.keys.count("obj_eclip") && !line.keys.count("crit_flag")) ++textureCount;
                    break;
                }
                case Mode::Wclip: {
                    // A missing key reads as 0, which makes it a door.
                    const bool breakable = number(line.keys, "blastable", 0) != 0;
                    const std::string what =
                        (breakable ? "breakable wall " : "door ") + std::to_string(clipNum);
                    images(word, breakable ? GameKind::BreakableWallFrame : GameKind::DoorFrame,
                           std::to_string(clipNum));
                    sound(line, "open_sound", GameKind::DoorSound, what + " opening");
                    sound(line, "close_sound", GameKind::DoorSound, what + " closing");
                    // Here every frame takes a texture number: with textureCount at 100, a door of
                    // 8 frames moves the next texture to 108.
                    textureCount += static_cast<int>(frames);
                    break;
                }
                case Mode::Robot:
                case Mode::Object:
                case Mode::Ship:
                case Mode::Weapon:
                    // Files listed for robots, objects, the ship and weapons are the textures of
                    // their models; owner and kind were set by the keyword.
                    images(word, objectKind, objectOwner);
                    break;
                case Mode::None:
                    break;
            }
        }
    }
    for (const auto& [v, file] : vclipFiles) {
        // Same order of roles as in readPigTables. The lookup may add an empty entry to clipRoles,
        // which is harmless because the loop runs over the other map.
        std::vector<GameRole> roles = clipRoles[v];
        if (auto named = namedClip(v)) roles.push_back(*named);
        if (roles.empty()) roles.push_back({GameKind::Clip, std::to_string(v)});
        for (const GameRole& role : roles) images(file, role.kind, role.detail);
    }
    return c.finish();
}

// ---- Descriptions

void describeFromFacts(const GameFacts& facts, const PigContents& pig, GameDescriptions& out) {
    // Per name (all frames of an animation share it), the use that comes first in kind order.
    const std::size_t images = std::min(facts.images.size(), pig.images.size());
    // Keys and values only point into pig and facts, so neither may change while the map is in
    // use.
    std::unordered_map<std::string_view, const GameRole*> best;
    best.reserve(images);
    for (std::size_t i = 0; i < images; ++i) {
        const auto& roles = facts.images[i];
        if (roles.empty()) continue;
        // Of several roles of the same kind, min_element returns the first one collected.
        const GameRole& role = *std::min_element(roles.begin(), roles.end(), before);
        auto [it, added] = best.try_emplace(pig.images[i]->Name, &role);
        // The strict comparison lets the earlier frame keep its role when kinds are equal.
        if (!added && before(role, *it->second)) it->second = &role;
    }
    out.reserveImages(best.size());
    for (const auto& [name, role] : best)
        out.setImage(std::string(name), gameKindInfo(role->kind).category,
                     describe(role->kind, role->detail));

    for (std::size_t j = 0; j < facts.sounds.size() && j < pig.sounds.size(); ++j) {
        std::vector<GameRole> roles = facts.sounds[j];
        if (roles.empty()) continue;
        // Stable, so that roles of one kind stay in the order they were collected, with the game's
        // own name in front.
        std::stable_sort(roles.begin(), roles.end(), before);
        std::vector<std::string> details;
        for (const GameRole& role : roles)
            if (std::find(details.begin(), details.end(), role.detail) == details.end())
                details.push_back(role.detail);
        std::string detail;
        // Shows three details and counts the rest: five different ones read "a, b, c and 2 more".
        // Repeated details were removed above, so the count is of distinct uses.
        for (std::size_t k = 0; k < details.size() && k < 3; ++k) detail += (k ? ", " : "") + details[k];
        if (details.size() > 3) detail += " and " + std::to_string(details.size() - 3) + " more";
        // Category and wording come from the first kind alone, even when some of the details
        // belong to other kinds.
        out.setSound(pig.sounds[j]->Name, gameKindInfo(roles.front().kind).category,
                     describe(roles.front().kind, detail));
    }
}

std::vector<std::string> songListEntries(const std::string& text) {
    // The first word of each line, between the white space of the C locale.
    constexpr const char* kSpace = " \t\n\v\f\r";
    std::vector<std::string> entries;
    for (std::size_t at = 0; at < text.size();) {
        // A last line without a newline ends at the end of the text, as min() replaces npos.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::size_t word = text.find_first_not_of(kSpace, at);
        // The search for a word does not stop at the newline. On a blank line it finds a word
        // further down, or npos, and both fail this test; the word is picked up when its own line
        // is reached.
        if (word < end)
            entries.push_back(text.substr(word, std::min(text.find_first_of(kSpace, word), end) - word));
        at = end + 1;
    }
    return entries;
}

void describeSongs(const std::vector<std::string>& songFiles, GameDescriptions& out) {
    static const char* const special[] = {"title", "briefing", "end of level", "end of game", "credits"};
    std::vector<std::string> files = songFiles;
    // No list at all falls back on the standard names, from game01.hmp to game22.hmp. The five
    // special songs must come first here too, as the loop goes by position.
    if (files.empty()) {
        files = {"descent.hmp", "briefing.hmp", "endlevel.hmp", "endgame.hmp", "credits.hmp"};
        for (int n = 1; n <= 22; ++n) files.push_back("game" + IntToTextZeroPad(n, 2) + ".hmp");
    }
    for (std::size_t k = 0; k < files.size(); ++k) {
        // The first five places have fixed uses; after them the sixth song, k = 5, is level 1.
        if (k < 5)
            out.setSong(files[k], 'I', describe(GameKind::IntermissionSong, special[k]));
        else
            out.setSong(files[k], 'L', describe(GameKind::LevelSong, std::to_string(k - 4)));
    }
}

namespace {

// Returns the first entry of that name, whatever its case. A missing entry and an empty one both
// give an empty vector, and the callers treat the two alike.
std::vector<std::uint8_t> readHogEntry(const std::string& hogPath, const HogDirectory& hog, const char* name,
                                       std::size_t limit) {
    for (const auto& entry : hog.entries) {
        if (!equalsIgnoreCase(entry->Name, name)) continue;
        // The negative test must come before the cast, and both before the read, so that a damaged
        // directory cannot ask for a huge buffer.
        if (entry->Size < 0 || static_cast<std::size_t>(entry->Size) > limit)
            throw FileError(hogPath, std::string("read ") + name + " from", "it is larger than the game's");
        BinaryFile file = BinaryFile::openRead(hogPath);
        file.seek(entry->DataPos);
        return file.read(static_cast<std::size_t>(entry->Size));
    }
    return {};
}

std::string baseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Reading errors do not leave this function as FileError: they become notes, and whatever could be
// described is still returned. A null pig leaves out images and sounds, and an empty hogPath
// leaves out songs and bitmaps.bin.
GameDescriptions loadGameDescriptions(const std::string& pigPath, const PigContents* pig,
                                      const std::string& hogPath) {
    GameDescriptions out;
    std::optional<HogDirectory> hog;
    if (!hogPath.empty()) {
        try {
            // A file that is not a HOG leaves `hog` empty without a note, and the rest goes on as
            // if no path had been given.
            if (IsHogFile(hogPath)) hog = ReadHogDirectory(hogPath);
        } catch (const FileError& e) {
            out.notes.push_back("Game tables: " + baseName(hogPath) + " cannot be read (" + e.reason() + ")");
        }
    }
    auto unknown = [&](const std::string& why) { out.notes.push_back("Game tables: none; " + why); };
    if (pig) {
        try {
            GameFacts facts;
            std::string from;
            // As the game does: bitmaps.bin wherever it is, else the tables of a layout-1.4 PIG.
            const auto bin = hog ? readHogEntry(hogPath, *hog, "bitmaps.bin", kMaxBitmapsBin)
                                 : std::vector<std::uint8_t>();
            if (!bin.empty()) {
                facts = readBitmapsBin(bin, *pig);
                from = "bitmaps.bin of " + baseName(hogPath);
            } else if (pig->headerOffset >= kPigLayout14Threshold) {
                // The tables block is what lies between the start of the PIG and its headers, so
                // headerOffset is also its length. The limit is tested before that much is read
                // into memory.
                if (static_cast<std::size_t>(pig->headerOffset) > kMaxTablesBlock)
                    throw FileError(pigPath, "read the game tables of",
                                    "the block before the headers is too large");
                BinaryFile file = BinaryFile::openRead(pigPath);
                const auto block = file.read(static_cast<std::size_t>(pig->headerOffset));
                facts = readPigTables(block, pig->images.size(), pig->sounds.size(), pigPath);
                from = baseName(pigPath);
            } else if (hog) {
                unknown(baseName(hogPath) + " has no bitmaps.bin");
            } else {
                unknown("a layout-1.0 PIG keeps them in the main HOG's bitmaps.bin");
            }
            // An empty `from` means that no source was found, and the note saying why is already
            // written.
            if (!from.empty()) {
                describeFromFacts(facts, *pig, out);
                out.notes.push_back("Game tables: " + std::to_string(out.imageCount()) + " images and " +
                                    std::to_string(out.soundCount()) + " sounds described from " + from);
            }
        } catch (const FileError& e) {
            // Names the file in which the error arose, which may be the HOG or the PIG.
            unknown(e.reason() + " in " + baseName(e.file()));
        }
    }
    if (hog) {
        std::vector<std::string> songs;
        // If the song list is missing or cannot be read, `songs` stays empty and describeSongs
        // uses the standard names. This runs even when the game tables failed.
        try {
            songs = songListEntries([&] {
                const auto bytes = readHogEntry(hogPath, *hog, "descent.sng", 64 * 1024);
                return std::string(bytes.begin(), bytes.end());
            }());
        } catch (const FileError& e) {
            out.notes.push_back("Game tables: the song list of " + baseName(hogPath) + " cannot be read");
        }
        describeSongs(songs, out);
    }
    return out;
}

std::string imageDescriptionAt(const DescTables& tables, const TTexture& image) {
    std::string text = tables.textureDesc(image.Name).DescText;
    // Game-table descriptions are made per name and thus shared by all frames, so the frame is
    // added here, counted from 1: a flag byte of 64 gives "frame 1". Texts from other sources are
    // left as they are.
    if (tables.textureSource(image.Name) == DescSource::GameTables && isFrameByte(image.FrameFlags))
        text += ", frame " + std::to_string(image.FrameFlags - 63);
    return text;
}

}  // namespace yax
