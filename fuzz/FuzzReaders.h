// What each fuzz target does with one input, shared by the libFuzzer targets and by the
// regression test that replays the seeds and every crash input found (tests/data/fuzz/).
// A FileError is the expected answer to bad input; anything else is a finding.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "Adpcm.h"
#include "AtomicFile.h"
#include "BinaryFile.h"
#include "Bitmap.h"
#include "Bmp.h"
#include "ByteIO.h"
#include "DescTables.h"
#include "FileError.h"
#include "FuzzSupport.h"
#include "GameTables.h"
#include "Hmp.h"
#include "Hog.h"
#include "ListLines.h"
#include "Midi.h"
#include "Mission.h"
#include "MusicVolume.h"
#include "Paths.h"
#include "Picture.h"
#include "ResourceEdit.h"
#include "Pig.h"
#include "Png.h"
#include "ResourceExport.h"
#include "ResourceNames.h"
#include "SongEdit.h"
#include "TextUtil.h"
#include "Wav.h"

namespace yaxfuzz {

using Input = std::span<const std::uint8_t>;

template <class F>
void expectingFileErrors(F f) {
    try {
        f();
    } catch (const yax::FileError&) {
    }
}

// HOG walk: validity test, directory walk, and reading each song whole.
inline void readHog(Input in) {
    const std::string path = inputFile(in.data(), in.size(), ".hog");
    expectingFileErrors([&] {
        if (!yax::IsHogFile(path)) return;
        yax::HogDirectory dir = yax::ReadHogDirectory(path);
        for (const auto& song : dir.songs) expectingFileErrors([&] { yax::TMusic copy(path, *song); });
    });
}

// HMP load: validity test, reading the song, walking every track's delta times, writing it.
inline void readHmp(Input in) {
    const std::string path = inputFile(in.data(), in.size(), ".hmp");
    expectingFileErrors([&] {
        if (!yax::IsHMPFile(path, true)) return;
        auto song = yax::THMPFile::CreateFromFile(path, 0);
        for (const auto& track : song->Tracks) {
            std::size_t pos = 0;
            std::uint32_t delta = 0;
            while (pos < track.Data.size() && yax::readHmpDelta(track.Data, pos, delta)) ++pos;
        }
        (void)song->toBytes();
    });
}

// yax.dat: the binary tables and palette with their lookups, and the readable table source.
inline void readYaxDat(Input in) {
    expectingFileErrors([&] {
        const auto tables = yax::DescTables::fromBytes(in, "fuzz.dat");
        for (const char* name : {"", "door01", "wall", "laser", "game01.hmp"}) {
            (void)tables.textureDesc(name);
            (void)tables.soundDesc(name);
            (void)tables.musicDesc(name);
        }
        (void)tables.toBytes();
    });
    expectingFileErrors(
        [&] { (void)yax::parseDescTableText(std::string(in.begin(), in.end()), "fuzz.txt"); });
}

// PIG and patch headers: validity test, both header readers, each resource's data block.
inline void readPig(Input in) {
    const std::string path = inputFile(in.data(), in.size(), ".pig");
    if (!yax::IsPigFile(path)) return;
    auto readAll = [&](const yax::PigContents& pig) {
        yax::BinaryFile file = yax::BinaryFile::openRead(path);
        for (const auto& image : pig.images)
            expectingFileErrors([&] { (void)image->readData(file, pig.dataStart); });
        for (const auto& sound : pig.sounds)
            expectingFileErrors([&] { (void)sound->readData(file, pig.dataStart); });
    };
    expectingFileErrors([&] { readAll(yax::ReadMainPig(path)); });
    expectingFileErrors([&] { readAll(yax::ReadPatchFile(path)); });
}

// The game tables: the input as the tables block of a layout-1.4 PIG of 300 images and 50
// sounds, and as bitmaps.bin for a PIG of a few named resources.
inline void readGameTables(Input in) {
    expectingFileErrors([&] { (void)yax::readPigTables(in, 300, 50, "fuzz.pig"); });
    yax::PigContents pig;
    for (const char* name : {"rock01", "door05", "door05", "pwshld"}) {
        auto image = std::make_unique<yax::TTexture>();
        image->Name = name;
        pig.images.push_back(std::move(image));
    }
    auto sound = std::make_unique<yax::TSound>();
    sound->Name = "laser";
    pig.sounds.push_back(std::move(sound));
    yax::GameDescriptions out;
    yax::describeFromFacts(yax::readBitmapsBin(in, pig), pig, out);
    (void)yax::songListEntries(std::string(in.begin(), in.end()));
}

// ADPCM: the first two bytes give the sample count asked for, the rest are the codes.
inline void decodeAdpcm(Input in) {
    if (in.size() < 2) return;
    const std::size_t samples = in[0] | std::size_t{in[1]} << 8;
    const auto out = yax::decodeImaAdpcm(in.subspan(2), samples);
    if (out.size() > samples || out.size() > 2 * (in.size() - 2)) std::abort();
}

// MIDI load and conversion to HMP, and the converted song back to MIDI.
inline void readMidi(Input in) {
    const std::string path = inputFile(in.data(), in.size(), ".mid");
    expectingFileErrors([&] {
        if (!yax::IsMIDIFile(path, true)) return;
        auto midi = yax::TMIDFile::CreateFromFile(path);
        const yax::THMPFile song = yax::ConvertMIDIToHMP(*midi);
        (void)yax::MIDIBytes(song, "YAX 1.0");
    });
}

// HMP to MIDI: a song converted to a MIDI file (which must pass the MIDI test) and back.
inline void convertHmpToMidi(Input in) {
    const std::string path = inputFile(in.data(), in.size(), ".hmp");
    expectingFileErrors([&] {
        if (!yax::IsHMPFile(path, false)) return;
        auto song = yax::THMPFile::CreateFromFile(path, 0);
        const std::string mid = inputFile(nullptr, 0, ".mid");
        yax::WriteMIDIFile(mid, "YAX 1.0", *song);
        if (!yax::IsMIDIFile(mid, false)) std::abort();
        auto midi = yax::TMIDFile::CreateFromFile(mid);
        (void)yax::ConvertMIDIToHMP(*midi);
    });
}

// RLE decode; and the same bytes taken as pixels, encoded, must decode to exactly those pixels.
// The first bytes choose the frame byte, width, height and flags.
inline void decodeRle(Input in) {
    if (in.size() < 4) return;
    static const yax::GameColorTable colors{};
    yax::TTexture texture;
    texture.FrameFlags = in[0] & 1 ? 0x80 : 0;
    texture.WidthByte = in[1];
    texture.HeightByte = in[2];
    texture.Flags = in[3];
    texture.deriveFields();
    const Input stored = in.subspan(4);
    expectingFileErrors([&] { (void)yax::decodeImageData(stored, texture, colors); });

    const int width = 1 + in[1] % 64, height = 1 + in[2] % 32;
    yax::Dib dib = yax::makeDib(width, height, colors, 0);
    std::size_t k = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) dib.row(y)[x] = stored.empty() ? 0 : stored[k++ % stored.size()];
    const yax::EncodedImage encoded = yax::EncodeImageData(dib);
    yax::TTexture image;
    image.WidthByte = static_cast<std::uint8_t>(width);
    image.HeightByte = static_cast<std::uint8_t>(height);
    image.Flags = encoded.compressed ? 8 : 0;
    image.deriveFields();
    const yax::Dib back = yax::decodeImageData(encoded.data, image, colors);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (back.pixel(x, y) != dib.pixel(x, y)) std::abort();
}

// The palette of the import targets: many colours, some repeated.
inline const yax::GameColorTable& fuzzColors() {
    static const yax::GameColorTable colors = [] {
        yax::RawPalette raw{};
        for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<std::uint8_t>(i * 7 % 64);
        return yax::buildGameColors(yax::buildGamePalette(raw));
    }();
    return colors;
}

// BMP import: the acceptance test, the reader, and the imported bitmap dialog's resize.
inline void importBmp(Input in) {
    const yax::GameColorTable& colors = fuzzColors();
    const std::string path = inputFile(in.data(), in.size(), ".bmp");
    expectingFileErrors([&] {
        if (!yax::CheckBMPFile(path)) return;
        // Odd sizes dither the true-colour forms too.
        const auto dib = yax::DescDIBFromFile(path, colors, in.size() & 1);
        if (!dib) return;
        (void)yax::stretchDib(*dib, {0, 0, dib->width(), dib->height()}, 64, 64);
        (void)yax::stretchDib(*dib, {-5, 7, 27, 23}, 32, 16);
    });
}

// PNG import: matched and dithered, the imported bitmap dialog's resize, and the picture
// written back as PNG, which must read back to the same indices.
inline void importPng(Input in) {
    const std::string path = inputFile(in.data(), in.size(), ".png");
    expectingFileErrors([&] {
        for (const bool dither : {false, true}) {
            const auto dib = yax::readPictureFile(path, fuzzColors(), dither);
            if (!dib) return;
            (void)yax::stretchDib(*dib, {0, 0, dib->width(), dib->height()}, 64, 64);
            if (dib->width() == 0 || dib->height() == 0 || std::int64_t{dib->width()} * dib->height() > 1 << 20)
                continue;
            const auto back = yax::readPngBytes(yax::pngFileBytes(*dib, dither, "out.png"), "out.png", fuzzColors());
            if (back.pixels != dib->pixels) std::abort();
        }
    });
}

// WAV import: the acceptance test and the conversion to the game's sample form.
inline void importWav(Input in) {
    const std::string path = inputFile(in.data(), in.size(), ".wav");
    expectingFileErrors([&] {
        if (!yax::CheckWAVFile(path)) return;
        const auto samples = yax::ReadWavAsGameSound(path);
        if (samples.size() > static_cast<std::size_t>(yax::kMaxImportedSamples)) std::abort();
    });
}

// The volume walk: the first two bytes choose the percentage, the rest is the song.
inline void scaleVolume(Input in) {
    if (in.size() < 2) return;
    const auto percent = static_cast<std::uint16_t>(1 + (in[0] | in[1] << 8) % 300);
    const std::string path = inputFile(in.data() + 2, in.size() - 2, ".hmp");
    expectingFileErrors([&] {
        if (!yax::IsHMPFile(path, false)) return;
        auto song = yax::THMPFile::CreateFromFile(path, 0);
        (void)yax::ScaleVelocities(*song, percent)->toBytes();
    });
}

// Mission read: the text beside a HOG, reconciled with the HOG's level entries, then written.
inline void readMission(Input in) {
    const std::string msn = inputFile(in.data(), in.size(), ".MSN");
    const std::string hog = msn.substr(0, msn.size() - 4) + ".hog";
    yax::HogEntryList entries;
    for (const char* name : {"level01.rdl", "LEVEL02.RDL", "music.hmp", "level03.rdl"})
        entries.push_back(std::make_unique<yax::THogDirEntry>(name, 10, 20));
    expectingFileErrors([&] {
        yax::MissionFields mission = yax::ReadMissionFile(hog, entries);
        mission.MsnFileName = inputFile(nullptr, 0, ".out");
        yax::WriteMissionFile(mission);
    });
}

// Description tables for the list lines: the nine fixed image records, a few named ones.
inline const yax::DescTables& fuzzTables() {
    static const yax::DescTables tables = [] {
        std::vector<yax::DescRecord> images;
        for (const char* prefix : {"", "door", "wall", "rock", "ship", "pow", "exit", "mine", "eclip"})
            images.push_back({prefix, "W", std::string("images ") + prefix});
        images.push_back({"door01", "I", "a door"});
        std::vector<yax::DescRecord> sounds{{"", "?", ""}, {"laser", "W", "a laser"}};
        std::vector<yax::DescRecord> music{{"", "?", ""}, {"game01.hmp", "L", "level song"}};
        return yax::DescTables::fromParts(images, sounds, music, yax::RawPalette{});
    }();
    return tables;
}

// A song file the Music Manager reads (the first byte chooses MIDI or HMP): taken into a song
// record, shown as a list line, written into a HOG and read back, which must give the same song.
inline void readSongFile(Input in) {
    if (in.empty()) return;
    const bool midi = in[0] & 1;
    const std::string path = inputFile(in.data() + 1, in.size() - 1, midi ? ".mid" : ".hmp");
    expectingFileErrors([&] {
        if (midi ? !yax::IsMIDIFile(path, true) : !yax::IsHMPFile(path, true)) return;
        yax::MusicList songs;
        songs.push_back(std::make_unique<yax::TMusic>());
        yax::TMusic& music = *songs.back();
        music.Name = music.DiskName = "game01.hmp";
        yax::HogEntryList entries;
        entries.push_back(std::make_unique<yax::THogDirEntry>("game01.hmp", 0, 0));
        yax::replaceSong(music, entries, yax::readSongFile(path, midi), true);
        (void)yax::songListLine(fuzzTables(), music);
        (void)yax::hogEntryListLine(*entries[0]);
        (void)yax::proposedSongFileName(music, ".mid");
        const std::vector<std::uint8_t> song = music.Song->toBytes();
        const std::string hog = inputFile(nullptr, 0, ".out.hog");
        yax::WriteHogFile(hog, entries, songs, "");
        const yax::HogDirectory back = yax::ReadHogDirectory(hog);
        if (back.songs.size() != 1) std::abort();
        if (yax::THMPFile::CreateFromFile(hog, back.songs[0]->DataPos)->toBytes() != song) std::abort();
    });
}

// A picture the import takes by its content, whatever its name: PNG or BMP.
inline void readPicture(Input in) {
    const std::string path = inputFile(in.data(), in.size(), ".bin");
    expectingFileErrors([&] {
        (void)yax::isTrueColorPicture(path);
        const auto dib = yax::readPictureFile(path, fuzzColors(), in.size() & 1);
        if (dib) (void)yax::stretchDib(*dib, {0, 0, dib->width(), dib->height()}, 32, 32);
        // The smooth path reads the picture's colours again and resizes them.
        if (const auto colours = dib ? yax::readPictureColors(path) : std::nullopt)
            (void)yax::smoothImportedBitmap(*colours, yax::ImportChoice{}, fuzzColors(), in.size() & 2);
    });
}

// The managers' list lines over records made from the input: each record is a kind byte, then
// the bytes of an image header, a sound header, a HOG directory entry or a song's name, size
// and seconds.
inline void listLines(Input in) {
    yax::TextureList images;
    yax::SoundList sounds;
    yax::MusicList songs;
    yax::HogEntryList entries;
    std::size_t at = 0;
    auto take = [&](std::size_t count) -> std::optional<Input> {
        if (in.size() - at < count) return std::nullopt;
        const Input part = in.subspan(at, count);
        at += count;
        return part;
    };
    while (at < in.size()) {
        const std::uint8_t kind = in[at++] % 4;
        if (kind == 0) {
            const auto header = take(yax::TTexture::kHeaderSize);
            if (!header) break;
            images.push_back(std::make_unique<yax::TTexture>(*header));
        } else if (kind == 1) {
            const auto header = take(yax::TSound::kHeaderSize);
            if (!header) break;
            sounds.push_back(std::make_unique<yax::TSound>(*header));
        } else {
            const auto record = take(yax::kHogNameSize + 8);
            if (!record) break;
            yax::HogNameField name{};
            std::copy_n(record->begin(), name.size(), name.begin());
            const std::int32_t size = yax::getInt32(record->data() + name.size());
            const std::int32_t seconds = yax::getInt32(record->data() + name.size() + 4);
            entries.push_back(std::make_unique<yax::THogDirEntry>(name, size, 0));
            if (kind == 3) {
                songs.push_back(std::make_unique<yax::TMusic>());
                songs.back()->Name = songs.back()->DiskName = entries.back()->Name;
                songs.back()->Size = size;
                songs.back()->Seconds = seconds;
            }
        }
    }
    const yax::DescTables& tables = fuzzTables();
    std::vector<std::string> lines;
    for (const auto& image : images) {
        lines.push_back(yax::imageListLine(tables, *image));
        lines.push_back(yax::imageListLine(tables, *image, true));
        (void)yax::imageFileName(*image);
    }
    for (const auto& sound : sounds)
        lines.push_back(yax::soundListLine(tables, *sound)), (void)yax::soundFileName(*sound);
    for (const auto& song : songs) {
        lines.push_back(yax::songListLine(tables, *song));
        if (!yax::isSafeFileName(yax::proposedSongFileName(*song, ".hmp"))) std::abort();
    }
    for (const auto& entry : entries) lines.push_back(yax::hogEntryListLine(*entry));
    for (std::string& line : lines) line = yax::escapeControlCharacters(line);
    std::sort(lines.begin(), lines.end(), yax::listLineLess);
    const std::vector<yax::TTexture*> index = yax::NameIndex(images);
    for (const auto& entry : yax::imageDisplayEntries(tables, images))
        (void)yax::animationFrames(index, entry.image);
    for (const char category : std::string("IWCFTRE?"))
        (void)yax::imageDisplayIndex(tables, images, category);
}

// Multiple Save with names from the input (each a length byte, then the name) into a fresh
// folder: nothing may appear outside it, nor anything but the plain names of items written.
inline void exportNames(Input in) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(inputFile(nullptr, 0, ".export")).parent_path() / "export";
    const fs::path folder = root / "out";
    fs::remove_all(root);
    fs::create_directories(folder);
    std::vector<yax::ExportItem> items;
    for (std::size_t at = 0; at < in.size();) {
        const std::size_t claimed = in[at++];
        const std::size_t length = std::min(claimed, in.size() - at);
        const std::string name(reinterpret_cast<const char*>(in.data() + at), length);
        at += length;
        // A printed name never holds a control character once escaped.
        if (yax::hasControlCharacter(yax::escapeControlCharacters(name))) std::abort();
        items.push_back({name,
                         [name](const std::string& path) {
                             if (name.size() % 5 == 4)
                                 throw yax::FileError(path, "write", "a failing resource");
                             yax::writeFileAtomically(path, name.data(), name.size());
                         },
                         items.size() % 2 ? "entry" : ""});
    }
    const yax::ExportCounts counts = yax::saveResourcesToFolder(folder.string(), items);
    if (counts.written + counts.refused + counts.failed != static_cast<int>(items.size())) std::abort();
    std::set<std::string> names;
    for (const auto& item : items) names.insert(item.fileName);
    int files = 0;
    for (const auto& e : fs::directory_iterator(root))
        if (e.path() != folder) std::abort();
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (!e.is_regular_file() || !yax::isSafeFileName(name) || !names.count(name)) std::abort();
        ++files;
    }
    if (files != counts.written) std::abort();
    fs::remove_all(root);
}

// Target name (as in fuzz/fuzz_NAME.cpp and the corpus folders) to its reader.
inline const std::map<std::string, void (*)(Input)>& readers() {
    static const std::map<std::string, void (*)(Input)> table = {
        {"fuzz_hog", readHog},           {"fuzz_hmp", readHmp},         {"fuzz_yaxdat", readYaxDat},
        {"fuzz_pig", readPig},           {"fuzz_midi", readMidi},       {"fuzz_hmp2midi", convertHmpToMidi},
        {"fuzz_rle", decodeRle},         {"fuzz_bmp", importBmp},       {"fuzz_wav", importWav},
        {"fuzz_volume", scaleVolume},    {"fuzz_mission", readMission}, {"fuzz_png", importPng},
        {"fuzz_songfile", readSongFile}, {"fuzz_picture", readPicture}, {"fuzz_listlines", listLines},
        {"fuzz_export", exportNames},    {"fuzz_gametables", readGameTables},
        {"fuzz_adpcm", decodeAdpcm}};
    return table;
}

}  // namespace yaxfuzz

// Each fuzz_NAME.cpp defines YAX_FUZZ_READER and includes this header.
#ifdef YAX_FUZZ_READER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    yaxfuzz::quiet();
    YAX_FUZZ_READER(yaxfuzz::Input(data, size));
    return 0;
}
#endif
