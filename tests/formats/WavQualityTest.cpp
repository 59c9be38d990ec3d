// The optional high-quality conversion of imported sounds, measured as a listener would hear it:
// what aliases into the game's band, and the noise against an ideal band-limited signal, beside
// the frame picking of the plain import and beside sox's own conversion.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "ByteIO.h"
#include "TestSupport.h"
#include "Wav.h"

using namespace yax;
using yaxtest::Bytes;
using yaxtest::TempDir;

namespace {

constexpr double kPi = std::numbers::pi;

// A 16-bit PCM WAV of `frames` frames, each channel's sample given by signal(channel, seconds).
Bytes wav16(std::uint32_t rate, std::uint16_t channels, std::size_t frames,
            const std::function<double(int, double)>& signal) {
    Bytes f = yaxtest::bytesOf("RIFF");
    const auto dataBytes = static_cast<std::int32_t>(frames * channels * 2);
    yaxtest::appendInt32(f, 36 + dataBytes);
    const Bytes wave = yaxtest::bytesOf("WAVEfmt ");
    f.insert(f.end(), wave.begin(), wave.end());
    yaxtest::appendInt32(f, 16);
    yaxtest::appendUInt16(f, 1);
    yaxtest::appendUInt16(f, channels);
    yaxtest::appendInt32(f, static_cast<std::int32_t>(rate));
    yaxtest::appendInt32(f, static_cast<std::int32_t>(rate * channels * 2));
    yaxtest::appendUInt16(f, static_cast<std::uint16_t>(channels * 2));
    yaxtest::appendUInt16(f, 16);
    const Bytes data = yaxtest::bytesOf("data");
    f.insert(f.end(), data.begin(), data.end());
    yaxtest::appendInt32(f, dataBytes);
    for (std::size_t k = 0; k < frames; ++k)
        for (int c = 0; c < channels; ++c) {
            const double v = std::clamp(signal(c, static_cast<double>(k) / rate), -1.0, 1.0);
            yaxtest::appendUInt16(
                f, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767))));
        }
    return f;
}

std::vector<double> asSignal(const std::vector<std::uint8_t>& samples) {
    std::vector<double> v;
    for (std::uint8_t s : samples) v.push_back((s - 128) / 128.0);
    return v;
}

// The amplitude of the `hertz` component of one second of game samples from `start`.
double amplitudeAt(const std::vector<double>& x, std::size_t start, double hertz) {
    double re = 0, im = 0;
    for (std::size_t n = 0; n < static_cast<std::size_t>(kGameSampleRate); ++n) {
        const double phase = 2 * kPi * hertz * static_cast<double>(n) / kGameSampleRate;
        re += x.at(start + n) * std::cos(phase);
        im += x.at(start + n) * std::sin(phase);
    }
    return 2 * std::hypot(re, im) / kGameSampleRate;
}

double energy(const std::vector<double>& x, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t n = from; n < to; ++n) sum += x.at(n) * x.at(n);
    return sum;
}

double decibels(double powerRatio) { return 10 * std::log10(powerRatio); }

// Signal to noise of samples against the ideal signal, between `from` and `to`.
double snr(const std::vector<double>& x, const std::function<double(double)>& ideal, std::size_t from,
           std::size_t to) {
    double signal = 0, noise = 0;
    for (std::size_t n = from; n < to; ++n) {
        const double want = ideal(static_cast<double>(n) / kGameSampleRate);
        signal += want * want;
        noise += (x.at(n) - want) * (x.at(n) - want);
    }
    return decibels(signal / noise);
}

}  // namespace

TEST(WavQuality, TwoTonesAndASweepAliasFarLessThanFramePicking) {
    TempDir dir;
    // 1 kHz stays; 8 kHz lies above the game's 5512.5 Hz and folds to 3025 Hz when frames are picked.
    yaxtest::writeFile(dir.file("tones.wav"), wav16(44100, 1, 2 * 44100, [](int, double t) {
                           return 0.4 * std::sin(2 * kPi * 1000 * t) + 0.4 * std::sin(2 * kPi * 8000 * t);
                       }));
    const auto picked = asSignal(ReadWavAsGameSound(dir.file("tones.wav")));
    const auto converted = asSignal(ReadWavAsGameSound(dir.file("tones.wav"), true));
    ASSERT_EQ(converted.size(), picked.size());
    ASSERT_EQ(converted.size(), 2u * kGameSampleRate);
    const std::size_t start = 2205;
    EXPECT_NEAR(amplitudeAt(picked, start, 3025), 0.4, 0.01);
    EXPECT_GE(decibels(std::pow(amplitudeAt(picked, start, 3025) / amplitudeAt(converted, start, 3025), 2)),
              40);
    EXPECT_NEAR(amplitudeAt(converted, start, 1000), 0.4, 0.01);  // the tone in the band is kept

    // A sweep from 6 to 20 kHz lies wholly above the game's band: whatever comes out aliased.
    std::vector<float> sweep;
    for (int k = 0; k < 44100; ++k) {
        const double t = k / 44100.0;
        sweep.push_back(static_cast<float>(0.8 * std::sin(2 * kPi * (6000 * t + 7000 * t * t))));
    }
    yaxtest::writeFile(dir.file("sweep.wav"), wav16(44100, 1, sweep.size(), [&](int, double t) {
                           return sweep[std::lround(t * 44100)];
                       }));
    const auto pickedSweep = asSignal(ReadWavAsGameSound(dir.file("sweep.wav")));
    std::vector<double> resampled;
    for (float v : resampleToGameRate(sweep, 44100, pickedSweep.size(), "sweep")) resampled.push_back(v);
    const std::size_t from = 500, to = pickedSweep.size() - 500;
    EXPECT_GE(decibels(energy(pickedSweep, from, to) / energy(resampled, from, to)), 40);
}

TEST(WavQuality, NoiseIsWithinADecibelOfSoxsOwnConversion) {
    if (!yaxtest::haveProgram("sox")) GTEST_SKIP() << "sox is not installed";
    TempDir dir;
    auto inBand = [](double t) {
        return 0.3 * std::sin(2 * kPi * 440 * t) + 0.3 * std::sin(2 * kPi * 2500 * t);
    };
    yaxtest::writeFile(dir.file("in.wav"), wav16(44100, 1, 2 * 44100, [&](int, double t) {
                           return inBand(t) + 0.2 * std::sin(2 * kPi * 9000 * t);
                       }));
    const auto r = yaxtest::runProcess(
        "sox", {dir.file("in.wav"), "-r", "11025", "-b", "8", "-c", "1", dir.file("sox.wav")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto ours = asSignal(ReadWavAsGameSound(dir.file("in.wav"), true));
    const auto sox = asSignal(ReadWavAsGameSound(dir.file("sox.wav")));  // already the game's form
    const std::size_t from = 1000, to = 2 * kGameSampleRate - 1000;
    const double oursSnr = snr(ours, inBand, from, to), soxSnr = snr(sox, inBand, from, to);
    EXPECT_NEAR(oursSnr, soxSnr, 1.0);
    EXPECT_GT(oursSnr, 30);  // the 8-bit floor, not aliasing (frame picking leaves about 10 dB)
    EXPECT_LT(snr(asSignal(ReadWavAsGameSound(dir.file("in.wav"))), inBand, from, to), 20);
}

TEST(WavQuality, ChannelsAreMixedAndTheGameFormIsLeftAlone) {
    TempDir dir;
    // Left and right cancel: the mix is silence (dither of a step at most), picking keeps the left.
    yaxtest::writeFile(dir.file("stereo.wav"), wav16(22050, 2, 22050, [](int c, double t) {
                           return (c == 0 ? 0.5 : -0.5) * std::sin(2 * kPi * 300 * t);
                       }));
    const auto mixed = ReadWavAsGameSound(dir.file("stereo.wav"), true);
    ASSERT_EQ(mixed.size(), static_cast<std::size_t>(kGameSampleRate));
    for (std::uint8_t s : mixed) EXPECT_NEAR(s, 128, 1);
    const auto left = asSignal(ReadWavAsGameSound(dir.file("stereo.wav")));
    EXPECT_NEAR(amplitudeAt(left, 0, 300), 0.5, 0.02);
    // The same file always converts to the same bytes.
    EXPECT_EQ(ReadWavAsGameSound(dir.file("stereo.wav"), true), mixed);

    // 8-bit mono at 11025 is the game's form: copied as it is.
    Bytes game = yaxtest::bytesOf("RIFF");
    yaxtest::appendInt32(game, 36 + 5);
    const Bytes head = yaxtest::bytesOf("WAVEfmt ");
    game.insert(game.end(), head.begin(), head.end());
    for (std::int32_t v : {16, 0x10001, kGameSampleRate, kGameSampleRate, 0x80001})
        yaxtest::appendInt32(game, v);
    const Bytes data = yaxtest::bytesOf("data");
    game.insert(game.end(), data.begin(), data.end());
    yaxtest::appendInt32(game, 5);
    game.insert(game.end(), {0, 1, 128, 254, 255});
    yaxtest::writeFile(dir.file("game.wav"), game);
    EXPECT_EQ(ReadWavAsGameSound(dir.file("game.wav"), true), (Bytes{0, 1, 128, 254, 255}));
    EXPECT_EQ(ReadWavAsGameSound(dir.file("game.wav"), false), (Bytes{0, 1, 128, 254, 255}));
}
