/*
 * Pins down how sounds leave and enter the game's form, 8-bit unsigned mono at 11025 Hz: the exact
 * bytes of an exported WAV, the files the check refuses and with which messages, the conversion on
 * import, and volume scaling. Input files are assembled in memory, written to a temporary
 * directory and, for imports, passed through CheckWAVFile before ReadWavAsGameSound. Samples of a
 * game sound come from a block handed in, the sound's own block or a PIG file, and several tests
 * name a file that does not exist to show that it is not needed. Tests that compare with sox are
 * skipped where it is not installed.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "BinaryFile.h"
#include "ByteIO.h"
#include "TestSupport.h"
#include "Wav.h"

using namespace yax;
using yaxtest::Bytes;
using yaxtest::RecordingReporter;
using yaxtest::TempDir;

namespace {

// Leaves DataHandle unset, so the samples come from the PIG file unless a test assigns a block.
// The offset counts from the data start that is passed along with the file name, not from the
// start of the file.
TSound sound(std::int32_t length, std::int32_t offset = 0) {
    TSound s;
    s.Name = "snd";
    s.Length = s.DataLength = length;
    s.DataOffset = offset;
    return s;
}

// The id has to be four characters long, since wavFile writes it without padding or cutting it.
struct Chunk {
    std::string id;
    Bytes data;
};

// A WAV file: the RIFF header, a PCM format chunk and the given chunks in order.
Bytes wavFile(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
              const std::vector<Chunk>& chunks, std::uint16_t format = 1, std::uint32_t formatSize = 16) {
    Bytes f = yaxtest::bytesOf("RIFF");
    // A placeholder for the RIFF size, which is known only when all chunks are in; it is filled in
    // at the end.
    yaxtest::appendInt32(f, 0);
    const Bytes wave = yaxtest::bytesOf("WAVEfmt ");
    f.insert(f.end(), wave.begin(), wave.end());
    yaxtest::appendInt32(f, static_cast<std::int32_t>(formatSize));
    // Bytes per frame, with the sample size rounded up to whole bytes: 16-bit stereo gives 2 x 2 =
    // 4, and 4-bit mono gives 1 x (11 / 8) = 1.
    const auto align = static_cast<std::uint16_t>(channels * ((bits + 7) / 8));
    yaxtest::appendUInt16(f, format);
    yaxtest::appendUInt16(f, channels);
    yaxtest::appendInt32(f, static_cast<std::int32_t>(rate));
    yaxtest::appendInt32(f, static_cast<std::int32_t>(rate * align));
    yaxtest::appendUInt16(f, align);
    yaxtest::appendUInt16(f, bits);
    // Zero bytes that extend the format chunk, as with a size of 18. A formatSize below 16 would
    // wrap around, the type being unsigned.
    f.insert(f.end(), formatSize - 16, 0);
    for (const auto& c : chunks) {
        const Bytes id = yaxtest::bytesOf(c.id);
        f.insert(f.end(), id.begin(), id.end());
        yaxtest::appendInt32(f, static_cast<std::int32_t>(c.data.size()));
        f.insert(f.end(), c.data.begin(), c.data.end());
        // RIFF chunks start at even offsets, so an odd chunk gets a pad byte that its size field
        // does not count. "data" gets none here, so an odd "data" chunk has to come last.
        if (c.data.size() % 2 && c.id != "data") f.push_back(0);
    }
    // The RIFF size leaves out the id and the size field itself, hence 8 less than the file.
    putInt32(f.data() + 4, static_cast<std::int32_t>(f.size() - 8));
    return f;
}

// For files that must be accepted without a word: the check has to pass and report nothing before
// the samples are read. Each call overwrites the same file.
Bytes readWav(const TempDir& dir, const Bytes& file) {
    yaxtest::writeFile(dir.file("in.wav"), file);
    RecordingReporter rec;
    EXPECT_TRUE(CheckWAVFile(dir.file("in.wav")));
    EXPECT_TRUE(rec.messages.empty());
    return ReadWavAsGameSound(dir.file("in.wav"));
}

// A test pattern in which a misplaced copy shows. i * 7 alone would repeat every 256 bytes; adding
// i / 256 shifts each block by one, so byte 0 is 0 but byte 256 is 1.
Bytes ramp(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    return b;
}

}  // namespace

TEST(WavExport, FiveSamplesMakeA50ByteImageWithOnePadByte) {
    TSound s = sound(5);
    s.DataHandle = Bytes{10, 20, 30, 40, 50};
    const Bytes image = BuildWavImage({}, nullptr, s);
    ASSERT_EQ(image.size(), 50u);
    EXPECT_EQ(std::string(image.begin(), image.begin() + 4), "RIFF");
    // 42 = 50 - 8: the RIFF size counts the pad byte, while the data size checked below stays at
    // 5.
    EXPECT_EQ(getInt32(image.data() + 4), 42);
    EXPECT_EQ(std::string(image.begin() + 8, image.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(getInt32(image.data() + 16), 16);
    EXPECT_EQ(getUInt16(image.data() + 20), 1);
    EXPECT_EQ(getUInt16(image.data() + 22), 1);
    EXPECT_EQ(getInt32(image.data() + 24), 11025);
    EXPECT_EQ(getInt32(image.data() + 28), 11025);
    EXPECT_EQ(getUInt16(image.data() + 32), 1);
    EXPECT_EQ(getUInt16(image.data() + 34), 8);
    EXPECT_EQ(std::string(image.begin() + 36, image.begin() + 40), "data");
    EXPECT_EQ(getInt32(image.data() + 40), 5);
    EXPECT_EQ(Bytes(image.begin() + 44, image.end()), (Bytes{10, 20, 30, 40, 50, 0}));
}

TEST(WavExport, SamplesComeFromTheGivenBlockTheSoundsBlockOrThePigFileAllOfThem) {
    TempDir dir;
    const Bytes samples = ramp(130000);  // beyond every old copy limit
    Bytes pig(100, 0xAA);
    pig.insert(pig.end(), samples.begin(), samples.end());
    yaxtest::writeFile(dir.file("s.pig"), pig);

    // The offset 60 and the data start 40 add up to 100, just past the 0xAA filler.
    const TSound inFile = sound(130000, 60);  // data start 40
    Bytes image = BuildWavImage({dir.file("s.pig"), 40}, nullptr, inFile);
    EXPECT_EQ(Bytes(image.begin() + 44, image.end()), samples);

    TSound own = sound(4);
    own.DataHandle = Bytes{1, 2, 3, 4};
    const Bytes given{9, 8};  // shorter than Length: the rest stays 0
    // The given block wins over the sound's own one, and neither case opens the missing file.
    image = BuildWavImage({dir.file("missing.pig"), 0}, &given, own);
    EXPECT_EQ(Bytes(image.begin() + 44, image.end()), (Bytes{9, 8, 0, 0}));
    image = BuildWavImage({dir.file("missing.pig"), 0}, nullptr, own);
    EXPECT_EQ(Bytes(image.begin() + 44, image.end()), (Bytes{1, 2, 3, 4}));
    const Bytes longer = ramp(100000);  // longer than Length: only Length samples are taken
    image = BuildWavImage({dir.file("missing.pig"), 0}, &longer, own);
    EXPECT_EQ(Bytes(image.begin() + 44, image.end()), Bytes(longer.begin(), longer.begin() + 4));

    // The file has 130100 bytes, so 200 samples from 130000 would end 100 bytes past its end.
    TSound pastEnd = sound(200, static_cast<std::int32_t>(pig.size()) - 100);
    EXPECT_THROW(BuildWavImage({dir.file("s.pig"), 0}, nullptr, pastEnd), FileError);
    EXPECT_THROW(BuildWavImage({dir.file("s.pig"), 0}, nullptr, sound(-1)), FileError);
    EXPECT_THROW(BuildWavImage({dir.file("s.pig"), 0}, nullptr, sound(0x7FFFFFF0)),
                 FileError);  // nothing allocated
}

TEST(WavExport, SoxReadsOurWavAsUnsigned8BitMono11025) {
    if (!yaxtest::haveProgram("soxi")) GTEST_SKIP() << "sox is not installed";
    TempDir dir;
    // The odd length makes the image carry a pad byte, which sox must not count as an eighth
    // sample; 22050 is two seconds of sound.
    for (std::int32_t length : {7, 22050}) {
        TSound s = sound(length);
        s.DataHandle = ramp(static_cast<std::size_t>(length));
        const std::string path = dir.file("out" + std::to_string(length) + ".wav");
        SaveSoundWAV({dir.file("unused.pig"), 0}, s, path);
        EXPECT_EQ(yaxtest::readFile(path), BuildWavImage({}, nullptr, s));
        auto info = [&](const char* option) {
            const auto r = yaxtest::runProcess("soxi", {option, path});
            EXPECT_EQ(r.exitCode, 0) << r.err;
            return r.out;
        };
        EXPECT_EQ(info("-r"), "11025\n");
        EXPECT_EQ(info("-c"), "1\n");
        EXPECT_EQ(info("-b"), "8\n");
        EXPECT_EQ(info("-e"), "Unsigned Integer PCM\n");
        EXPECT_EQ(info("-s"), std::to_string(length) + "\n");
        const auto raw = yaxtest::runProcess("sox", {path, "-t", "u8", "-"});
        ASSERT_EQ(raw.exitCode, 0) << raw.err;
        EXPECT_EQ(Bytes(raw.out.begin(), raw.out.end()), *s.DataHandle);
    }
}

TEST(WavCheck, RefusesWhatTheReaderCannotTakeWithItsMessages) {
    TempDir dir;
    // A file of 44 + 10 bytes. The cases below change it at fixed offsets: 0, 8 and 12 for the
    // ids, 22 for the channels, 32 for the frame size and 40 for the data size.
    const Bytes valid = wavFile(1, 11025, 8, {{"data", Bytes(10, 128)}});
    auto edited = [&](std::size_t at, const char* text) {
        Bytes b = valid;
        std::memcpy(b.data() + at, text, 4);
        return b;
    };
    auto with16 = [&](std::size_t at, std::uint16_t value) {
        Bytes b = valid;
        putUInt16(b.data() + at, value);
        return b;
    };
    Bytes longData = valid;
    putInt32(longData.data() + 40, 11);  // one byte more than the file holds
    Bytes hugeChunk = wavFile(1, 11025, 8, {{"LIST", Bytes(4)}, {"data", Bytes(10, 128)}});
    // With "LIST" first, offset 40 holds that chunk's size. Skipping 0x7FFFFFF0 bytes from offset
    // 44 leads past the largest signed 32-bit number, so the position must not wrap back into the
    // file.
    putInt32(hugeChunk.data() + 40, 0x7FFFFFF0);
    const std::string notWav = " is not a WAV sound file";
    // One file and the messages expected for it, in order. An empty list does not imply
    // acceptance: a file of 43 bytes, one short of the smallest header, is refused silently, while
    // the wrong format code brings two messages.
    struct Case {
        const char* name;
        Bytes bytes;
        bool accepted;
        std::vector<std::string> texts;  // a leading space: the file name first
    };
    const Case cases[] = {
        {"valid.wav", valid, true, {}},
        {"empty.wav", wavFile(1, 11025, 8, {{"data", Bytes()}}), true, {}},  // 44 bytes, no samples
        {"short.wav", Bytes(valid.begin(), valid.begin() + 43), false, {}},
        {"riff.wav", edited(0, "RIFX"), false, {notWav}},
        {"wave.wav", edited(8, "WAVF"), false, {notWav}},
        {"fmt.wav", edited(12, "fmt_"), false, {notWav}},
        {"adpcm.wav",
         wavFile(1, 11025, 4, {{"data", Bytes(10)}}, 2),
         false,
         {notWav, "WAV files must be in standard PCM format."}},
        {"nochannels.wav", with16(22, 0), false, {notWav}},
        {"noalign.wav", with16(32, 0), false, {notWav}},
        {"longdata.wav", longData, false, {notWav}},
        {"hugechunk.wav", hugeChunk, false, {notWav}},
        {"nodata.wav", wavFile(1, 11025, 8, {{"fact", Bytes(20)}}), false, {notWav}},
    };
    for (const auto& c : cases) {
        yaxtest::writeFile(dir.file(c.name), c.bytes);
        RecordingReporter rec;
        EXPECT_EQ(CheckWAVFile(dir.file(c.name)), c.accepted) << c.name;
        ASSERT_EQ(rec.messages.size(), c.texts.size()) << c.name;
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            const std::string& t = c.texts[i];
            EXPECT_EQ(rec.messages[i].kind, MessageKind::Information);
            EXPECT_EQ(rec.messages[i].text, t[0] == ' ' ? dir.file(c.name) + t : t);
            // Messages that begin with the file name carry no help context; the one about the PCM
            // format carries 901.
            EXPECT_EQ(rec.messages[i].helpContext, t[0] == ' ' ? 0 : 901) << c.name;
        }
        // The reader has to refuse on its own as well, for a caller that did not run the check
        // first.
        if (!c.accepted) {
            EXPECT_THROW(ReadWavAsGameSound(dir.file(c.name)), FileError) << c.name;
        }
    }
}

TEST(WavImport, ConvertsRatesSampleSizesAndChannels) {
    TempDir dir;
    // One second at twice the game's rate: every second frame, starting with the first.
    const Bytes twice = ramp(22050);
    Bytes expected;
    for (std::size_t i = 0; i < twice.size(); i += 2) expected.push_back(twice[i]);
    EXPECT_EQ(readWav(dir, wavFile(1, 22050, 8, {{"data", twice}})), expected);

    // 16-bit mono: the high byte made unsigned.
    Bytes sixteen;
    for (int v : {-32768, 0, 32767, 256, -1}) yaxtest::appendUInt16(sixteen, static_cast<std::uint16_t>(v));
    // Only the high byte counts, plus 128 modulo 256, and nothing is rounded: 256 is 0x0100 and
    // gives 1 + 128 = 129, while -1 is 0xFFFF and gives 255 + 128 = 127.
    EXPECT_EQ(readWav(dir, wavFile(1, 11025, 16, {{"data", sixteen}})), (Bytes{0, 128, 255, 129, 127}));

    // 8-bit stereo, 2000 bytes: 1000 samples of the first channel.
    Bytes stereo(2000);
    // Even bytes are the first channel and count up; odd bytes are the second and stay 7, so any
    // mixing or wrong step would show.
    for (std::size_t i = 0; i < stereo.size(); ++i) stereo[i] = static_cast<std::uint8_t>(i % 2 ? 7 : i / 2);
    const Bytes left = readWav(dir, wavFile(2, 11025, 8, {{"data", stereo}}));
    ASSERT_EQ(left.size(), 1000u);
    for (std::size_t i = 0; i < left.size(); ++i) ASSERT_EQ(left[i], static_cast<std::uint8_t>(i)) << i;

    // Longer than the game's block: the first 64000 samples.
    const Bytes longSound = ramp(70000);
    EXPECT_EQ(readWav(dir, wavFile(1, 11025, 8, {{"data", longSound}})),
              Bytes(longSound.begin(), longSound.begin() + 64000));
    // Ten seconds at 44100, 16-bit stereo: the cap holds after the conversion too.
    Bytes big(441000 * 4);
    // A frame has 4 bytes, left channel first and low byte first, so 4 * f + 1 is the high byte of
    // the left sample.
    for (std::size_t f = 0; f < 441000; ++f) big[4 * f + 1] = static_cast<std::uint8_t>(f);
    const Bytes capped = readWav(dir, wavFile(2, 44100, 16, {{"data", big}}));
    ASSERT_EQ(capped.size(), 64000u);
    // 44100 / 11025 = 4, so sample t comes from frame 4t, and the 128 makes it unsigned. Without
    // the cap there would be 441000 / 4 = 110250 samples.
    for (std::size_t t = 0; t < capped.size(); ++t)
        ASSERT_EQ(capped[t], static_cast<std::uint8_t>(4 * t + 128)) << t;

    // The length rounds halves to even: 5 frames at 22050 give 2 samples, 7 give 4.
    EXPECT_EQ(readWav(dir, wavFile(1, 22050, 8, {{"data", {1, 2, 3, 4, 5}}})), (Bytes{1, 3}));
    // 7 x 11025 / 22050 = 3.5 becomes 4, and the fourth sample takes frame 6, the last one there
    // is.
    EXPECT_EQ(readWav(dir, wavFile(1, 22050, 8, {{"data", {1, 2, 3, 4, 5, 6, 7}}})), (Bytes{1, 3, 5, 7}));
    // Up-sampling repeats frames: 3 frames at 5512 give round(3 x 11025 / 5512) = 6 samples,
    // sample t taking frame round(t x 5512 / 11025).
    EXPECT_EQ(readWav(dir, wavFile(1, 5512, 8, {{"data", {10, 20, 30}}})), (Bytes{10, 10, 20, 20, 30, 30}));
    // A sample that rounds to the frame after the last one is silence: 1 frame at 4000 gives 3 samples.
    EXPECT_EQ(readWav(dir, wavFile(1, 4000, 8, {{"data", {10}}})), (Bytes{10, 10, 128}));
}

TEST(WavImport, SkipsExtraFormatBytesAndEveryChunkBeforeTheData) {
    TempDir dir;
    const Bytes data{1, 2, 3, 4};
    EXPECT_EQ(readWav(dir, wavFile(1, 11025, 8, {{"fact", Bytes(4)}, {"data", data}})), data);
    // With a format chunk of 18 bytes "data" starts at 38 instead of 36, so the reader has to go
    // by the stored size.
    EXPECT_EQ(readWav(dir, wavFile(1, 11025, 8, {{"data", data}}, 1, 18)), data);
    // Two chunks, one of odd size with its pad byte, before "data".
    EXPECT_EQ(
        readWav(dir, wavFile(1, 11025, 8, {{"LIST", Bytes(5, 'x')}, {"fact", Bytes(4)}, {"data", data}})),
        data);
}

TEST(WavImport, SoxMade22050Hz16BitStereoWithAnExtraChunk) {
    if (!yaxtest::haveProgram("sox")) GTEST_SKIP() << "sox is not installed";
    TempDir dir;
    auto r = yaxtest::runProcess("sox", {"-n", "-r", "22050", "-b", "16", "-c", "2", dir.file("sox.wav"),
                                         "synth", "0.75", "sine", "440", "sine", "300"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Bytes file = yaxtest::readFile(dir.file("sox.wav"));
    ASSERT_EQ(getUInt16(file.data() + 22), 2);
    ASSERT_EQ(getInt32(file.data() + 24), 22050);
    ASSERT_EQ(getUInt16(file.data() + 34), 16);
    // Put a "LIST" chunk in front of "data".
    const std::size_t dataAt = 20 + static_cast<std::size_t>(getInt32(file.data() + 16));
    ASSERT_EQ(std::string(file.begin() + static_cast<std::ptrdiff_t>(dataAt),
                          file.begin() + static_cast<std::ptrdiff_t>(dataAt) + 4),
              "data");
    Bytes list = yaxtest::bytesOf("LIST");
    // An even size, so the inserted chunk needs no pad byte.
    yaxtest::appendInt32(list, 10);
    list.insert(list.end(), 10, 'i');
    file.insert(file.begin() + static_cast<std::ptrdiff_t>(dataAt), list.begin(), list.end());
    // The file grew by 18 bytes, and its RIFF size has to follow.
    putInt32(file.data() + 4, static_cast<std::int32_t>(file.size() - 8));
    yaxtest::writeFile(dir.file("extra.wav"), file);

    // sox decodes its samples for the expectation: left channel of every second frame.
    r = yaxtest::runProcess("sox", {dir.file("sox.wav"), "-t", "s16", "-"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Two channels of two bytes each make a frame of 4 bytes.
    const std::size_t frames = r.out.size() / 4;
    ASSERT_EQ(frames, 16538u);  // 0.75 s at 22050, as sox rounds it
    Bytes expected;
    for (std::size_t f = 0; f < frames; f += 2)
        expected.push_back(static_cast<std::uint8_t>(static_cast<std::uint8_t>(r.out[4 * f + 1]) + 128));
    EXPECT_EQ(expected.size(), 8269u);  // round(16538 / 2)

    RecordingReporter rec;
    ASSERT_TRUE(CheckWAVFile(dir.file("extra.wav")));
    EXPECT_EQ(ReadWavAsGameSound(dir.file("extra.wav")), expected);
    EXPECT_TRUE(rec.messages.empty());
}

TEST(WavVolume, ScalesAround127AndClips) {
    TempDir dir;
    TSound s = sound(6);
    s.DataHandle = Bytes{127, 191, 200, 63, 0, 255};
    // The distance from 127 is scaled and the result held to 0..255: 191 gives 127 + 64 x 2 = 255,
    // 200 would give 273 and becomes 255, and 63 would give -1 and becomes 0.
    EXPECT_EQ(ScaleSoundVolume({}, 200, s), (Bytes{127, 255, 255, 0, 0, 255}));
    // The division drops the fraction towards zero on both sides: 200 gives 127 + 36 = 163 from
    // 36.5, and 0 gives 127 - 63 = 64.
    EXPECT_EQ(ScaleSoundVolume({}, 50, s), (Bytes{127, 159, 163, 95, 64, 191}));  // -127 x 50 / 100 = -63
    Bytes all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
    s.DataHandle = all;
    // Length has to grow with the new block; DataLength stays at 6, and all 256 values must still
    // come back unchanged at 100 percent.
    s.Length = 256;
    EXPECT_EQ(ScaleSoundVolume({}, 100, s), all);
    // From the PIG file, at most 65500 samples.
    Bytes pig(10, 0);
    const Bytes samples = ramp(70000);
    pig.insert(pig.end(), samples.begin(), samples.end());
    yaxtest::writeFile(dir.file("v.pig"), pig);
    // Data start 4 plus offset 6 skips the ten zero bytes in front of the samples. The limit here
    // is 65500, not the 64000 of an import.
    const Bytes scaled = ScaleSoundVolume({dir.file("v.pig"), 4}, 100, sound(70000, 6));
    EXPECT_EQ(scaled, Bytes(samples.begin(), samples.begin() + 65500));
}
