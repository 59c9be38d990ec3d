// What each fuzz target does with one input, shared by the libFuzzer targets and by the
// regression test that replays the seeds and every crash input found (tests/data/fuzz/).
// A FileError is the expected answer to bad input; anything else is a finding.
#pragma once

#include <cstdlib>
#include <map>
#include <string>

#include "BinaryFile.h"
#include "Bitmap.h"
#include "Bmp.h"
#include "DescTables.h"
#include "FileError.h"
#include "FuzzSupport.h"
#include "Hmp.h"
#include "Hog.h"
#include "Midi.h"
#include "Mission.h"
#include "MusicVolume.h"
#include "Picture.h"
#include "Pig.h"
#include "Png.h"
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
        const auto dib = yax::DescDIBFromFile(path, colors);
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

// Target name (as in fuzz/fuzz_NAME.cpp and the corpus folders) to its reader.
inline const std::map<std::string, void (*)(Input)>& readers() {
    static const std::map<std::string, void (*)(Input)> table = {
        {"fuzz_hog", readHog},        {"fuzz_hmp", readHmp},        {"fuzz_yaxdat", readYaxDat},
        {"fuzz_pig", readPig},        {"fuzz_midi", readMidi},      {"fuzz_hmp2midi", convertHmpToMidi},
        {"fuzz_rle", decodeRle},      {"fuzz_bmp", importBmp},      {"fuzz_wav", importWav},
        {"fuzz_volume", scaleVolume}, {"fuzz_mission", readMission}, {"fuzz_png", importPng}};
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
