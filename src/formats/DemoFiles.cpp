#include "DemoFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <random>

#include "AtomicFile.h"
#include "BinaryFile.h"
#include "DemoImages.h"
#include "DescTables.h"
#include "FileError.h"
#include "Hog.h"
#include "HogDocument.h"
#include "IniFile.h"
#include "Midi.h"
#include "Paths.h"
#include "Pig.h"
#include "ResourceClipboard.h"
#include "ResourceEdit.h"

namespace yax {

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kSampleRate = 11025;

void writeWholeFile(const std::string& path, const Bytes& bytes) {
    AtomicFile file(path);
    file.file().write(bytes);
    file.commit();
}

// ---- Sounds

Bytes synthesise(int kind, int length, std::uint32_t seed) {
    Bytes samples(static_cast<std::size_t>(length));
    std::mt19937 noise(seed);
    double phase = 0;
    for (int i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double fade = 1.0 - static_cast<double>(i) / length;
        double v = 0;
        switch (kind % 6) {
            case 0:
                phase += 2 * M_PI * (1800 - 1500 * t / (length / double(kSampleRate))) / kSampleRate;
                v = std::sin(phase) * fade;
                break;  // falling zap
            case 1:
                v = ((noise() % 2000) / 1000.0 - 1) * fade * fade;
                break;  // rumble
            case 2:
                phase += 2 * M_PI * (300 + 200 * std::sin(t * 30)) / kSampleRate;
                v = (std::sin(phase) > 0 ? 0.6 : -0.6) * fade;
                break;  // warble
            case 3:
                phase += 2 * M_PI * (t < 0.05 ? 900 : 1400) / kSampleRate;
                v = std::sin(phase) * fade;
                break;  // blip
            case 4:
                phase += 2 * M_PI * 120 / kSampleRate;
                v = (std::fmod(phase, 2 * M_PI) / M_PI - 1) * 0.7 * std::min(1.0, 4 * fade);
                break;  // grind
            default:
                phase += 2 * M_PI * (std::fmod(t, 0.5) < 0.25 ? 700 : 500) / kSampleRate;
                v = std::sin(phase) * 0.8;
                break;  // alarm
        }
        samples[static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(std::clamp(128 + v * 120, 0.0, 255.0));
    }
    return samples;
}

// 8-bit samples rising and falling by 100 / `period` a step, cheap enough for hundreds of sounds.
Bytes triangleWave(int length, int period) {
    Bytes samples(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) {
        const int phase = i % period;
        samples[static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(128 + (phase < period / 2 ? phase : period - phase) * 100 / period);
    }
    return samples;
}

std::unique_ptr<TSound> makeSound(const std::string& name, int kind, int length, std::uint32_t seed) {
    auto sound = std::make_unique<TSound>();
    std::copy(name.begin(), name.begin() + std::min<std::size_t>(name.size(), 8), sound->DiskName.begin());
    sound->Name = nameFromField(sound->DiskName.data(), 8);
    sound->DataHandle = synthesise(kind, length, seed);
    sound->Length = sound->DataLength = length;
    return sound;
}

// ---- Songs: a generated melody as a MIDI file (division 480, tempo 500,000), then converted.

void appendVarLen(Bytes& out, std::uint32_t v) {
    Bytes groups{static_cast<std::uint8_t>(v & 0x7F)};
    while (v >>= 7) groups.push_back(static_cast<std::uint8_t>(0x80 | (v & 0x7F)));
    out.insert(out.end(), groups.rbegin(), groups.rend());
}

void appendChunk(Bytes& out, const char* tag, const Bytes& data) {
    out.insert(out.end(), tag, tag + 4);
    const auto n = static_cast<std::uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(n >> shift));
    out.insert(out.end(), data.begin(), data.end());
}

Bytes melodyMidi(std::uint32_t seed, int bars) {
    static const int scale[] = {0, 2, 4, 7, 9, 12, 14, 16};
    std::mt19937 random(seed);
    const int root = 48 + static_cast<int>(random() % 12);
    Bytes tempo = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00};
    Bytes lead, bass;
    lead.insert(lead.end(), {0x00, 0xC0, static_cast<std::uint8_t>(random() % 8 * 8)});  // program change
    bass.insert(bass.end(), {0x00, 0xC1, 33});
    for (int bar = 0; bar < bars; ++bar) {
        const int chord = scale[random() % 4];
        for (int beat = 0; beat < 4; ++beat) {
            const auto note = static_cast<std::uint8_t>(root + 12 + scale[random() % 8] + chord % 5);
            lead.insert(lead.end(), {0x00, 0x90, note, static_cast<std::uint8_t>(80 + random() % 40)});
            appendVarLen(lead, 480);
            lead.insert(lead.end(), {0x80, note, 0x40});
        }
        const auto low = static_cast<std::uint8_t>(root - 12 + chord);
        bass.insert(bass.end(), {0x00, 0x91, low, 90});
        appendVarLen(bass, 1920);
        bass.insert(bass.end(), {0x81, low, 0x40});
    }
    for (Bytes* t : {&lead, &bass}) t->insert(t->end(), {0x00, 0xFF, 0x2F, 0x00});
    Bytes file;
    appendChunk(file, "MThd", {0, 1, 0, 3, 0x01, 0xE0});
    appendChunk(file, "MTrk", tempo);
    appendChunk(file, "MTrk", lead);
    appendChunk(file, "MTrk", bass);
    return file;
}

// Writes the song as an HMP file made by our MIDI-to-HMP converter.
void writeDemoSong(const std::string& stage, const std::string& name, std::uint32_t seed, int bars) {
    const std::string mid = stage + "melody.mid";
    writeWholeFile(mid, melodyMidi(seed, bars));
    auto midi = TMIDFile::CreateFromFile(mid);
    WriteHMPFile(*midi, stage + name);
}

// ---- HOG blobs

Bytes levelBytes(int number) {
    Bytes level = {'L', 'V', 'L', 'P'};
    std::mt19937 random(static_cast<std::uint32_t>(number));
    for (int i = 0; i < 2000 + number * 100; ++i) level.push_back(static_cast<std::uint8_t>(random()));
    return level;
}

// A game palette file: the palette, then 34 fade levels (each colour's nearest darker colour).
Bytes palette256(const RawPalette& palette) {
    Bytes out(palette.begin(), palette.end());
    for (int level = 0; level < 34; ++level) {
        for (int i = 0; i < 256; ++i) {
            int best = 0, bestDistance = 1 << 30;
            for (int j = 0; j < 256; ++j) {
                int d = 0;
                for (int c = 0; c < 3; ++c) {
                    const int want = palette[3 * i + c] * (33 - level) / 33;
                    d += (want - palette[3 * j + c]) * (want - palette[3 * j + c]);
                }
                if (d < bestDistance) bestDistance = d, best = j;
            }
            out.push_back(static_cast<std::uint8_t>(best));
        }
    }
    return out;
}

const char* kBriefing =
    "$S1\r\n;Mission briefing\r\nThe mining complex on the demo moon has gone quiet.\r\n"
    "Clear the reactor level, collect the shield orbs and leave through the exit door.\r\n";

// The settings as the editor writes them at shutdown, with the demo's files as the main files
// and the HOG document and patch file as the most recent documents.
void writeIni(const std::string& dir) {
    IniFile ini;
    ini.writeInteger("Position", "Left", 0);
    ini.writeInteger("Position", "Top", 0);
    ini.writeInteger("Position", "Width", 800);
    ini.writeInteger("Position", "Height", 600);
    ini.writeBool("Position", "Maximized", false);
    ini.writeBool("Misc", "Animate", true);
    ini.writeString("Misc", "SaveDir", dir);
    ini.writeInteger("Recent Files List", "NumRecentFiles", 10);
    ini.writeString("Recent Files List", "1", dir + "demo.hog");
    ini.writeString("Recent Files List", "2", dir + "demo.yax");
    ini.writeString("Descent Files", "MainPIG", dir + "descent.pig");
    ini.writeString("Descent Files", "MainHOG", dir + "descent.hog");
    ini.save(dir + "yax.ini");
}

// ---- The game tables before the PIG's headers

class TablesWriter {
public:
    explicit TablesWriter(std::size_t size) : bytes_(size, 0) {}
    void put(std::size_t at, std::int64_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes_.at(at + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>(value >> (8 * i));
    }
    Bytes take() { return std::move(bytes_); }

private:
    Bytes bytes_;
};

// A small tables block of our own: the walls, the floor and misc01 as textures, door01 as a door
// animation, exp01 as the small explosion, the power-ups' and the gun's pictures, the reticle
// gauge, the robots' skins on one model, and which game sound each hand-made sound is; with
// --scale, the images it added fill the remaining texture slots, as a full game's tables do.
Bytes demoTables(const PigContents& pig, std::size_t handMadeImages) {
    auto bitmap = [&](const std::string& name, std::uint8_t frame = 0) -> std::int16_t {
        for (std::size_t i = 0; i < pig.images.size(); ++i)
            if (pig.images[i]->Name == name && pig.images[i]->FrameFlags == frame)
                return static_cast<std::int16_t>(i + 1);
        return 0;
    };
    auto soundIndex = [&](const std::string& name) -> int {
        for (std::size_t j = 0; j < pig.sounds.size(); ++j)
            if (pig.sounds[j]->Name == name) return static_cast<int>(j);
        return 255;
    };
    constexpr std::size_t kModelData = 16, g = 61754 + 734 + kModelData;
    TablesWriter t(g + 3040);
    // Textures 0..3 are still walls, 4..11 the door's frames (texture -> bitmap index).
    const char* walls[] = {"wall01", "wall02", "floor01", "misc01"};
    for (std::size_t k = 0; k < 4; ++k) {
        t.put(8 + 2 * k, bitmap(walls[k]), 2);
        for (std::size_t c = 0; walls[k][c]; ++c) t.put(1608 + 26 * k + c, walls[k][c], 1);
    }
    for (std::size_t f = 0; f < 8; ++f)
        t.put(8 + 2 * (4 + f), bitmap("door01", static_cast<std::uint8_t>(0x40 + f)), 2);
    std::size_t textures = 12;
    for (std::size_t i = handMadeImages; i < pig.images.size() && textures < 800; ++i, ++textures)
        t.put(8 + 2 * textures, static_cast<std::int64_t>(i + 1), 2);
    t.put(4, static_cast<std::int64_t>(textures), 4);
    // Clips: 2 the small explosion, 3 and 4 the shield and energy power-ups.
    t.put(22908, 5, 4);
    auto clip = [&](std::size_t at, const std::vector<std::int16_t>& frames) {
        t.put(at + 4, static_cast<std::int64_t>(frames.size()), 4);
        t.put(at + 16, 255, 1);
        for (std::size_t k = 0; k < frames.size(); ++k) t.put(at + 18 + 2 * k, frames[k], 2);
    };
    for (std::size_t v = 0; v < 5; ++v) clip(22912 + 82 * v, {});
    std::vector<std::int16_t> explosion;
    for (std::uint8_t f : {0, 1, 2, 4, 5})
        explosion.push_back(bitmap("exp01", static_cast<std::uint8_t>(0x40 + f)));
    clip(22912 + 82 * 2, explosion);
    clip(22912 + 82 * 3, {bitmap("pow01")});
    clip(22912 + 82 * 4, {bitmap("pow02")});
    t.put(28652, 0, 4);  // no effects
    // Wall animation 0: the door, opening and closing with game sounds 60 and 61.
    t.put(36456, 1, 4);
    t.put(36460 + 4, 8, 2);
    for (std::size_t f = 0; f < 8; ++f) t.put(36460 + 6 + 2 * f, static_cast<std::int64_t>(4 + f), 2);
    t.put(36460 + 46, 60, 1);
    t.put(36460 + 48, 61, 1);
    // Robot 0 on model 0, seeing and attacking with the default sounds.
    t.put(38440, 1, 4);
    t.put(38444, 0, 4);
    for (std::size_t f : {112u, 114u, 116u, 118u}) t.put(38444 + f, -1, 2);
    t.put(38444 + 299, 170, 1);
    t.put(38444 + 300, 171, 1);
    t.put(38444 + 301, 255, 1);
    t.put(53024, 0, 4);
    // Weapon 0 (the laser): its cockpit picture, no clips; weapon 8 (concussion missile) its sound.
    t.put(57828, 9, 4);
    for (std::size_t w = 0; w < 9; ++w) {
        const std::size_t at = 57832 + 115 * w;
        t.put(at, 255, 1);
        for (std::size_t f : {4u, 7u, 10u, 15u}) t.put(at + f, -1, 1);
        for (std::size_t f : {5u, 8u, 11u}) t.put(at + f, -1, 2);
    }
    t.put(57832 + 113, bitmap("gun01"), 2);
    t.put(57832 + 115 * 8 + 5, 40, 2);
    // Power-ups 1 (energy) and 2 (shield boost), picked up with game sound 50.
    t.put(61282, 3, 4);
    for (std::size_t p = 0; p < 3; ++p)
        t.put(61286 + 16 * p, p == 0 ? -1 : p == 1 ? 4 : 3, 4), t.put(61290 + 16 * p, 50, 4);
    // Model 0: the four robot skins, through object bitmaps 0..3.
    t.put(61750, 1, 4);
    t.put(61754 + 4, kModelData, 4);
    t.put(61754 + 730, 4, 1);
    t.put(61754 + 731, 0, 2);
    t.put(g + 2 * 46, bitmap("cock01"), 2);  // the reticle gauge
    for (std::size_t m = 0; m < 170; ++m) t.put(g + 160 + 4 * m, -1, 4);
    for (std::size_t k = 0; k < 4; ++k) {
        t.put(g + 840 + 2 * k, bitmap("rbot0" + std::to_string(k + 1)), 2);
        t.put(g + 1260 + 2 * k, static_cast<std::int64_t>(k), 2);
    }
    t.put(g + 1680, -1, 4);
    t.put(g + 1684, -1, 4);
    t.put(g + 1812, 0, 4);
    // Which PIG sound each game sound is.
    for (std::size_t id = 0; id < 250; ++id) t.put(g + 1824 + id, 255, 1);
    const std::pair<int, const char*> played[] = {
        {10, "laser"},   {40, "missile"}, {170, "robot1"}, {171, "robot2"}, {91, "hostage"},
        {11, "explode"}, {50, "pickup"},  {60, "door1"},   {61, "door2"},   {32, "alarm"}};
    for (const auto& [id, name] : played) t.put(g + 1824 + static_cast<std::size_t>(id), soundIndex(name), 1);
    t.put(g + 2324, 0, 4);
    t.put(g + 2928, -1, 4);
    Bytes block = t.take();
    for (int i = 0; i < 4; ++i)
        block[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(block.size() >> (8 * i));
    return block;
}

void buildPig(const std::string& dir, const std::string& stage, int scale, const RawPalette& palette) {
    PigContents pig;
    const std::size_t handMadeImages = addDemoImages(pig.images, scale, palette);

    struct SoundRecipe {
        const char* name;
        int kind, length;
    };
    const SoundRecipe sounds[] = {{"laser", 0, 4000},  {"missile", 1, 9000},  {"robot1", 2, 8000},
                                  {"robot2", 3, 3000}, {"hostage", 2, 11025}, {"explode", 1, 16000},
                                  {"pickup", 3, 2500}, {"door1", 4, 10000},   {"door2", 4, 7000},
                                  {"alarm", 5, 22050}};
    for (const auto& s : sounds) pig.sounds.push_back(makeSound(s.name, s.kind, s.length, 7));
    const int soundCount = std::min(400, 10 * scale);
    // --scale: humming triangle waves of 3.6 to 5.9 seconds, as long as a full game file's sounds.
    for (int i = 10; i < soundCount; ++i) {
        auto sound = makeSound("snd" + std::to_string(1000 + i).substr(1), 0, 0, 0);
        replaceSoundData(*sound, triangleWave(40000 + (i * 7919) % 25000, 20 + i % 80));
        pig.sounds.push_back(std::move(sound));
    }

    // Layout 1.4: the bytes before the header block are the game tables, which the editor keeps
    // as they are.
    Bytes seed = demoTables(pig, handMadeImages);
    pig.headerOffset = static_cast<std::int32_t>(seed.size());
    seed.resize(seed.size() + 8, 0);
    const std::string seedPath = stage + "seed.pig";
    writeWholeFile(seedPath, seed);
    SaveMainPigAs(seedPath, dir + "descent.pig", pig);

    // The patch file: copies of a wall, the door animation and two sounds (and of what --scale
    // added, every eleventh image, so every kind of them, and every tenth sound) pasted into a new
    // patch document, given new data as Replace would, and saved.
    PigContents patch;
    TResourceClipboard clipboard;
    std::vector<const TTexture*> images;
    for (const auto& image : pig.images)
        if (image->Name == "wall02" || (image->Name == "door01" && image->FrameFlags == 0x40))
            images.push_back(image.get());
    for (std::size_t i = handMadeImages; i < pig.images.size(); i += 11)
        images.push_back(pig.images[i].get());
    clipboard.copyImages({dir + "descent.pig", pig.dataStart}, pig.images, images);
    pasteIntoPatch(clipboard, patch);
    std::vector<const TSound*> copied = {pig.sounds[0].get(), pig.sounds[6].get()};
    for (std::size_t j = std::size(sounds); j < pig.sounds.size(); j += 10)
        copied.push_back(pig.sounds[j].get());
    clipboard.copySounds({dir + "descent.pig", pig.dataStart}, copied);
    pasteIntoPatch(clipboard, patch);
    recolourForPatch(patch.images, palette);
    for (auto& sound : patch.sounds) std::reverse(sound->DataHandle->begin(), sound->DataHandle->end());
    WritePatchFile("", dir + "demo.yax", patch);
}

void buildHogs(const std::string& dir, const std::string& stage, const RawPalette& palette) {
    const char* songs[] = {"descent.hmp", "briefing.hmp", "endlevel.hmp",
                           "game01.hmp",  "game02.hmp",   "game03.hmp"};
    for (std::uint32_t i = 0; i < 6; ++i)
        writeDemoSong(stage, songs[i], 100 + i, 4 + static_cast<int>(i) * 2);
    for (int level = 1; level <= 3; ++level)
        writeWholeFile(stage + "level0" + std::to_string(level) + ".rdl", levelBytes(level));
    writeWholeFile(stage + "palette.256", palette256(palette));
    writeWholeFile(stage + "briefing.txt", Bytes(kBriefing, kBriefing + std::string(kBriefing).size()));

    // The main HOG and the HOG document are made as the HOG Manager adds files, then saved.
    HogDocument main;
    for (const char* name : {"palette.256", "briefing.txt", "level01.rdl", "level02.rdl", "level03.rdl"})
        addToHogDocument(main, stage + name);
    for (const char* song : songs) addToHogDocument(main, stage + song);
    WriteHogFile(dir + "descent.hog", main.Entries, main.Songs, "");

    HogDocument doc;
    for (const char* name : {"level01.rdl", "level02.rdl", "level03.rdl", "game02.hmp", "briefing.txt"})
        addToHogDocument(doc, stage + name);
    // What the Mission Details dialog would store.
    doc.Mission.MissionName = "Demo Moon";
    doc.Mission.MissionType = "normal";
    doc.Mission.Comments = {" Generated by yaxtool demo: no game data."};
    saveHogDocument(doc, dir + "demo.hog");
}

}  // namespace

RawPalette demoRampPalette() {
    RawPalette palette{};
    for (int i = 0; i < 256; ++i) {
        palette[3 * i] = static_cast<std::uint8_t>((i * 63) / 255);
        palette[3 * i + 1] = static_cast<std::uint8_t>(((i * 7) % 256) * 63 / 255);
        palette[3 * i + 2] = static_cast<std::uint8_t>(((255 - i) * 63) / 255);
    }
    return palette;
}

void writeDemoFiles(const std::string& folder, int scale, const RawPalette& palette) {
    if (scale < 1 || scale > kMaxDemoScale)
        throw FileError(folder, "write the demo files",
                        "the scale must be 1 to " + std::to_string(kMaxDemoScale));
    std::string dir = absolutePath(folder);
    std::error_code failure;
    std::filesystem::create_directories(dir, failure);
    if (failure) throw FileError(dir, "create the folder", failure.message());
    if (dir.back() != '/') dir += '/';
    // The pieces the HOG files are made from, in a folder of their own removed at the end.
    const std::string stage = privateTempDir() + "demo/";
    std::filesystem::create_directories(stage);
    buildPig(dir, stage, scale, palette);
    buildHogs(dir, stage, palette);
    writeIni(dir);
    std::filesystem::remove_all(stage, failure);
}

}  // namespace yax
