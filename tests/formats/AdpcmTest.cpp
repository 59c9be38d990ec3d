// Shareware sounds: 4-bit IMA-ADPCM, decoded wherever samples are used and copied as they are
// when a PIG is only rewritten.
#include <gtest/gtest.h>

#include <cmath>

#include "Adpcm.h"
#include "BinaryFile.h"
#include "Pig.h"
#include "PigBuilder.h"
#include "ResourceClipboard.h"
#include "ResourceEdit.h"
#include "TestSupport.h"
#include "Wav.h"

using namespace yax;
using namespace yaxtest;

namespace {

// A small IMA-ADPCM encoder written from the standard's description (not from our decoder):
// predictor 0 and step index 0 at the start, low nibble first. Remembers the step it used for
// each sample, so a test can tell how close a decoder must come.
struct Encoded {
    Bytes codes;
    std::vector<int> steps;
    Bytes heard;  // what a decoder must give: the encoder's own reconstruction, as 8-bit samples
};

Encoded encodeIma(const Bytes& samples) {
    static const int kSteps[89] = {
        7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
        31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
        130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
        544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
        2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
        9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
    static const int kAdjust[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
    Encoded out;
    int predicted = 0, index = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const int target = (int{samples[i]} - 128) * 256;
        const int step = kSteps[index];
        out.steps.push_back(step);
        int delta = target - predicted;
        int code = 0;
        if (delta < 0) code = 8, delta = -delta;
        // Quantise delta / step into three bits, accumulating the decoder's reconstruction.
        int change = step >> 3;
        if (delta >= step) code |= 4, delta -= step, change += step;
        if (delta >= step / 2) code |= 2, delta -= step / 2, change += step >> 1;
        if (delta >= step / 4) code |= 1, change += step >> 2;
        predicted += (code & 8) ? -change : change;
        predicted = std::max(-32768, std::min(32767, predicted));
        index = std::max(0, std::min(88, index + kAdjust[code & 7]));
        out.heard.push_back(static_cast<std::uint8_t>(((predicted >> 8) & 255) ^ 0x80));
        if (i % 2 == 0)
            out.codes.push_back(static_cast<std::uint8_t>(code));
        else
            out.codes.back() = static_cast<std::uint8_t>(out.codes.back() | code << 4);
    }
    return out;
}

// A sine that swells from silence over its first 200 samples, as a game sound starts.
Bytes wave(std::size_t count, double period, double amplitude) {
    Bytes s(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double swell = std::min(1.0, static_cast<double>(i) / 200);
        s[i] = static_cast<std::uint8_t>(
            std::lround(128 + swell * amplitude * std::sin(6.283185307 * static_cast<double>(i) / period)));
    }
    return s;
}

TestSound compressedSound(const std::string& name, const Bytes& samples) {
    TestSound sound{name, encodeIma(samples).codes};
    sound.length = static_cast<std::int32_t>(samples.size());
    sound.dataLength = static_cast<std::int32_t>(sound.data.size());
    return sound;
}

}  // namespace

TEST(Adpcm, DecodesAnIndependentEncodingToWithinOneStep) {
    for (const Bytes& source : {wave(4001, 90, 100), wave(600, 13, 40), Bytes(300, 128)}) {
        const Encoded encoded = encodeIma(source);
        const std::vector<std::uint8_t> decoded = decodeImaAdpcm(encoded.codes, source.size());
        ASSERT_EQ(decoded.size(), source.size());
        EXPECT_EQ(decoded, encoded.heard);
        // Once the step has grown from its start value of 7 (a few dozen samples), every sample
        // is within one step of the quantiser, plus what dropping the low byte loses.
        for (std::size_t i = 32; i < source.size(); ++i) {
            const int error = std::abs((int{decoded[i]} - int{source[i]}) * 256);
            ASSERT_LE(error, encoded.steps[i] + 256) << "sample " << i;
        }
    }
    // Two samples a byte: the codes bound the result, never read past them.
    EXPECT_EQ(decodeImaAdpcm(Bytes{0x77, 0x77}, 10).size(), 4u);
    EXPECT_TRUE(decodeImaAdpcm({}, 5).empty());
    // The first code 7 from the start state: 0 + 7 + 3 + 1 makes predictor 11, high byte 0 ^ 0x80.
    EXPECT_EQ(decodeImaAdpcm(Bytes{0x07}, 1), (Bytes{0x80}));
}

TEST(Adpcm, ASharewarePigOpensPlaysExportsAndSavesItsSoundsUntouched) {
    TempDir dir;
    const Bytes first = wave(1001, 40, 90), second = wave(2000, 25, 60);
    TestPig layout;
    layout.images.push_back(plainImage("door01", 8, 8, 1));
    layout.sounds.push_back(compressedSound("laser", first));
    layout.sounds.push_back(testSound("plain", 300, 3));
    layout.sounds.push_back(compressedSound("boom", second));  // its data end the file
    const Bytes original = buildPig(layout);
    writeFile(dir.file("descent.pig"), original);

    PigContents pig = ReadMainPig(dir.file("descent.pig"));
    const PigFileLocation at{dir.file("descent.pig"), pig.dataStart};
    ASSERT_TRUE(pig.sounds[0]->isCompressed());
    ASSERT_FALSE(pig.sounds[1]->isCompressed());
    EXPECT_EQ(pig.sounds[2]->storedSize(), 1000);
    const Bytes decodedFirst = decodeImaAdpcm(encodeIma(first).codes, first.size());

    // Played and exported as its decoded samples.
    const Bytes image = BuildWavImage(at, nullptr, *pig.sounds[0]);
    ASSERT_EQ(image.size(), kWavHeaderSize + 1001 + 1);
    EXPECT_EQ(Bytes(image.begin() + kWavHeaderSize, image.end() - 1), decodedFirst);
    SaveSoundWAV(at, *pig.sounds[2], dir.file("boom.wav"));
    EXPECT_EQ(readFile(dir.file("boom.wav")).size(), kWavHeaderSize + 2000);
    // The volume is scaled on the decoded samples.
    const Bytes louder = ScaleSoundVolume(at, 100, *pig.sounds[0]);
    EXPECT_EQ(louder, decodedFirst);

    // Saving an unchanged shareware PIG copies each sound's DataLength bytes: the same file.
    SaveMainPigAs(dir.file("descent.pig"), dir.file("same.pig"), pig);
    EXPECT_EQ(readFile(dir.file("same.pig")), original);

    // A replaced sound and a volume-changed one are stored plain; the untouched one keeps its bytes.
    replaceSoundData(*pig.sounds[1], Bytes(10, 200));
    replaceSoundData(*pig.sounds[2],
                     ScaleSoundVolume({dir.file("same.pig"), pig.dataStart}, 50, *pig.sounds[2]));
    SaveMainPigAs(dir.file("same.pig"), dir.file("changed.pig"), pig);
    PigContents changed = ReadMainPig(dir.file("changed.pig"));
    EXPECT_TRUE(changed.sounds[0]->isCompressed());
    EXPECT_EQ(changed.sounds[2]->Length, 2000);
    EXPECT_EQ(changed.sounds[2]->DataLength, 2000);
    EXPECT_FALSE(changed.sounds[2]->isCompressed());
    BinaryFile file = BinaryFile::openRead(dir.file("changed.pig"));
    file.seek(changed.dataStart + changed.sounds[0]->DataOffset);
    EXPECT_EQ(file.read(static_cast<std::size_t>(changed.sounds[0]->DataLength)), layout.sounds[0].data);
    EXPECT_EQ(changed.sounds[0]->readData(file, changed.dataStart), decodedFirst);
}

TEST(Adpcm, CopiesIntoAPatchArriveAsPlainSamples) {
    TempDir dir;
    const Bytes samples = wave(501, 30, 70);
    TestPig layout;
    layout.sounds.push_back(compressedSound("laser", samples));
    writeFile(dir.file("descent.pig"), buildPig(layout));
    const PigContents pig = ReadMainPig(dir.file("descent.pig"));
    const PigFileLocation at{dir.file("descent.pig"), pig.dataStart};
    const Bytes decoded = decodeImaAdpcm(layout.sounds[0].data, samples.size());

    TResourceClipboard clipboard;
    clipboard.copySounds(at, {pig.sounds[0].get()});
    PigContents pasted;
    pasteIntoPatch(clipboard, pasted);
    WritePatchFile("", dir.file("pasted.yax"), pasted);
    PigContents direct = copyIntoNewPatch(pig, at.path, {}, {pig.sounds[0].get()});
    WritePatchFile(at.path, dir.file("direct.yax"), direct);
    for (const char* name : {"pasted.yax", "direct.yax"}) {
        const PigContents patch = ReadPatchFile(dir.file(name));
        ASSERT_EQ(patch.sounds.size(), 1u);
        EXPECT_EQ(patch.sounds[0]->Length, 501);
        EXPECT_EQ(patch.sounds[0]->DataLength, 501) << name;
        BinaryFile file = BinaryFile::openRead(dir.file(name));
        EXPECT_EQ(patch.sounds[0]->readData(file, patch.dataStart), decoded) << name;
    }
}
