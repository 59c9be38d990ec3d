/*
 * Converts between WAV files and the game's sounds, which are 8-bit unsigned samples on one
 * channel at kGameSampleRate. On import, inspectWav checks the header and finds the data chunk,
 * and FrameReader then hands out frames either to a plain nearest-frame pick or to a mixing,
 * resampling and dithering chain that uses libsoxr. On export, BuildWavImage puts a header before
 * samples taken from memory or from the PIG file. ScaleSoundVolume takes its samples from the same
 * places and returns a louder or quieter copy.
 */
#include "Wav.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "AtomicFile.h"
#include "BinaryFile.h"
#include "ByteIO.h"
#include "FileError.h"
#include "LoadedLibrary.h"
#include "Reporter.h"

namespace yax {

namespace {

constexpr std::uint16_t kPcmFormat = 1;
constexpr std::size_t kWindowBytes = 64000;

// ---- Reading WAV files

enum class WavStatus { Ok, TooShort, NotWav, NotPcm };

// Filled in by inspectWav. The data offset and size are set only when it returns Ok; on a refusal,
// problem holds the reason.
struct WavLayout {
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSecond = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::int64_t dataOffset = 0;
    std::int64_t dataSize = 0;
    std::string problem;  // why the file was refused
};

bool readTag(BinaryFile& f, const char* tag) {
    char id[4];
    f.read(id, 4);
    return std::memcmp(id, tag, 4) == 0;
}

std::uint32_t readU32(BinaryFile& f) {
    std::uint8_t b[4];
    f.read(b, 4);
    return static_cast<std::uint32_t>(getInt32(b));
}

std::uint16_t readU16(BinaryFile& f) {
    std::uint8_t b[2];
    f.read(b, 2);
    return getUInt16(b);
}

WavStatus refuse(WavLayout& layout, const char* problem) {
    layout.problem = problem;
    return WavStatus::NotWav;
}

// Reads the header strictly in order, so the reads whose result is dropped are still needed to
// step over their fields. The format chunk must come directly after the WAVE tag, while other
// chunks may stand between it and the data. An Ok result promises nonzero channels, rate and frame
// size, which later divisions rely on, and a data chunk that lies within the file.
WavStatus inspectWav(BinaryFile& f, WavLayout& layout) {
    const std::int64_t length = f.size();
    if (length < static_cast<std::int64_t>(kWavHeaderSize)) {
        layout.problem = "shorter than a WAV header";
        return WavStatus::TooShort;
    }
    f.seek(0);
    if (!readTag(f, "RIFF")) return refuse(layout, "no RIFF signature");
    readU32(f);
    if (!readTag(f, "WAVE")) return refuse(layout, "no WAVE signature");
    if (!readTag(f, "fmt ")) return refuse(layout, "no format chunk");
    // Held in 64 bits so that offsets computed from a large 32-bit size cannot wrap.
    const std::int64_t formatSize = readU32(f);
    if (readU16(f) != kPcmFormat) {
        layout.problem = "not PCM";
        return WavStatus::NotPcm;
    }
    layout.channels = readU16(f);
    layout.samplesPerSecond = readU32(f);
    readU32(f);
    layout.blockAlign = readU16(f);
    layout.bitsPerSample = readU16(f);
    // Zero channels, rate or frame size would leave nothing to pick frames from.
    if (formatSize < 14 || layout.channels == 0 || layout.samplesPerSecond == 0 || layout.blockAlign == 0)
        return refuse(layout, "bad format chunk");

    // Chunks up to "data"; each sizes is checked against the file before it is skipped.
    std::int64_t at = 20 + formatSize + (formatSize & 1);
    // The search starts after the 12 bytes of RIFF header, the 8 bytes of the format chunk's own
    // header and its content, padded to an even size: a 16-byte format chunk gives 36. Each round
    // moves on by at least 8 bytes, so the loop ends even when chunks are empty.
    while (true) {
        if (at + 8 > length) return refuse(layout, "no data chunk");
        f.seek(at);
        const bool isData = readTag(f, "data");
        const std::int64_t size = readU32(f);
        if (isData) {
            if (size > length - (at + 8)) return refuse(layout, "data chunk runs past the end of the file");
            layout.dataOffset = at + 8;
            layout.dataSize = size;
            return WavStatus::Ok;
        }
        // Chunks are padded to even sizes but store the unpadded one: a chunk of 5 bytes takes 8 +
        // 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
}

// n / d rounded to the nearest integer, a half going to the even neighbour (n >= 0, d > 0).
std::int64_t roundHalfEven(std::int64_t n, std::int64_t d) {
    // 5 / 2 leaves a tie at the even 2 and stays 2; 7 / 2 leaves a tie at the odd 3 and becomes 4.
    const std::int64_t q = n / d, r = n % d;
    if (2 * r > d || (2 * r == d && (q & 1))) return q + 1;
    return q;
}

// Sample frames of the data chunk, read a window at a time.
class FrameReader {
public:
    // The window is at least one frame long, so even a frame larger than kWindowBytes fits. The
    // reader keeps references, so the file and the layout must outlive it.
    FrameReader(BinaryFile& file, const WavLayout& layout)
        : file_(file), layout_(layout), window_(std::max<std::size_t>(kWindowBytes, layout.blockAlign)) {}

    // The index must be below the number of whole frames in the data chunk. The pointer is good
    // only until the next call, which may refill the window.
    const std::uint8_t* frame(std::int64_t index) {
        const std::int64_t at = index * layout_.blockAlign;
        if (at < start_ || at + layout_.blockAlign > start_ + filled_) {
            // The new window begins at the requested frame, so a frame that straddled the end of
            // the old one is read again in full. Reading forward therefore costs one file read per
            // window.
            start_ = at;
            filled_ =
                std::min<std::int64_t>(static_cast<std::int64_t>(window_.size()), layout_.dataSize - at);
            file_.seek(layout_.dataOffset + at);
            file_.read(window_.data(), static_cast<std::size_t>(filled_));
        }
        return window_.data() + (at - start_);
    }

private:
    BinaryFile& file_;
    const WavLayout& layout_;
    std::vector<std::uint8_t> window_;
    std::int64_t start_ = 0;
    std::int64_t filled_ = 0;
};

}  // namespace

// ---- High-quality conversion

namespace {

// The sample of channel c of a frame as -1..1: 8-bit samples are unsigned, wider ones signed
// little-endian.
float channelSample(const std::uint8_t* frame, int bytes, int c) {
    const std::uint8_t* s = frame + c * bytes;
    switch (bytes) {
        case 1:
            return (s[0] - 128) / 128.0f;
        case 2:
            return static_cast<std::int16_t>(getUInt16(s)) / 32768.0f;
        case 3:
            // The three bytes go into the top of a 32-bit word, so that the sample's sign bit
            // lands in the word's sign bit and the 32-bit divisor fits here too.
            return static_cast<float>(static_cast<std::int32_t>(
                       std::uint32_t{s[0]} << 8 | std::uint32_t{s[1]} << 16 | std::uint32_t{s[2]} << 24)) /
                   2147483648.0f;
        default:
            return static_cast<float>(getInt32(s)) / 2147483648.0f;
    }
}

// Triangular dither noise of one 8-bit step at most each way, from a fixed seed so that the
// same file always gives the same sound.
class TriangularNoise {
public:
    // The difference of two even draws from 0 up to but not including 1 lies between -1 and 1,
    // with values near 0 the likeliest.
    float next() { return uniform() - uniform(); }

private:
    // A xorshift generator. Its state must never be zero, because zero would only produce zero
    // again. The top 24 bits fit a float exactly, so the quotient stays below 1.
    float uniform() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ >> 8) / 16777216.0f;
    }
    std::uint32_t state_ = 0x2545F491u;
};

}  // namespace

namespace {

struct SoxrLibrary {
    decltype(&::soxr_io_spec) io_spec = nullptr;
    decltype(&::soxr_quality_spec) quality_spec = nullptr;
    decltype(&::soxr_oneshot) oneshot = nullptr;
    std::string whyNot;  // empty once every function is there
};

// libsoxr, loaded when a sound is first resampled.
const SoxrLibrary& libsoxr() {
    // Runs once, on the first call, and the result is kept. A failed load is remembered too, so
    // later calls meet the same whyNot without another try.
    static const SoxrLibrary library = [] {
        SoxrLibrary soxr;
        LoadedLibrary loaded({"libsoxr.so.0", "libsoxr.so"});
        // Stops at the first function that cannot be bound, so whyNot describes that failure.
        if (!loaded.loaded() || !loaded.bind(soxr.io_spec, "soxr_io_spec") ||
            !loaded.bind(soxr.quality_spec, "soxr_quality_spec") ||
            !loaded.bind(soxr.oneshot, "soxr_oneshot"))
            soxr.whyNot = loaded.whyNot();
        return soxr;
    }();
    return library;
}

}  // namespace

// Returns exactly length samples. Whatever the input does not fill stays 0, which is silence, and
// a longer result is cut. Input already at the game's rate is copied, so it works without libsoxr.
std::vector<float> resampleToGameRate(const std::vector<float>& mono, std::uint32_t rate, std::size_t length,
                                      const std::string& source) {
    std::vector<float> out(length, 0.0f);
    if (mono.empty() || length == 0) return out;
    if (rate == static_cast<std::uint32_t>(kGameSampleRate)) {
        std::copy_n(mono.begin(), std::min(mono.size(), length), out.begin());
        return out;
    }
    const SoxrLibrary& soxr = libsoxr();
    if (!soxr.whyNot.empty()) throw FileError(source, "resample sound", soxr.whyNot);
    const soxr_io_spec_t io = soxr.io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr.quality_spec(SOXR_VHQ, 0);
    std::size_t used = 0, made = 0;
    // One call converts the whole sound, with a channel count of 1. The capacity passed for the
    // output is its full size, so made cannot exceed length.
    const soxr_error_t error = soxr.oneshot(rate, kGameSampleRate, 1, mono.data(), mono.size(), &used,
                                            out.data(), out.size(), &made, &io, &quality, nullptr);
    if (error) throw FileError(source, "resample sound", error);
    return out;
}

// Maps -1..1 to bytes around 128: 0.5 becomes 192 before noise, and 1.0 reaches 256 and is clamped
// to 255. The noise is added before rounding, which turns the rounding error into faint hiss
// instead of distortion. Each call starts a new generator, so equal input gives equal output.
std::vector<std::uint8_t> ditherToGameSamples(const std::vector<float>& samples) {
    std::vector<std::uint8_t> out(samples.size());
    TriangularNoise noise;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float v = std::nearbyint(samples[i] * 128.0f + 128.0f + noise.next());
        out[i] = static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
    }
    return out;
}

bool CheckWAVFile(const std::string& fileName) {
    // Opened outside the try block, so a file that cannot be opened raises its error to the caller
    // instead of counting as a bad WAV.
    BinaryFile file = BinaryFile::openRead(fileName);
    WavLayout layout;
    WavStatus status;
    try {
        status = inspectWav(file, layout);
    } catch (const FileError&) {
        status = WavStatus::NotWav;  // a header cut short
    }
    file.close();
    switch (status) {
        case WavStatus::Ok:
            return true;
        case WavStatus::TooShort:
            // The one refusal that shows no message here.
            return false;
        case WavStatus::NotPcm:
            showInformation(fileName + " is not a WAV sound file");
            showInformation("WAV files must be in standard PCM format.", 901);
            return false;
        case WavStatus::NotWav:
            break;
    }
    showInformation(fileName + " is not a WAV sound file");
    return false;
}

namespace {

// Bytes per sample of one channel when the frame holds whole samples of 1 to 4 bytes; else 0.
int sampleBytes(const WavLayout& layout) {
    // Relies on inspectWav having refused zero channels. A 6-byte frame with 2 channels gives 3
    // bytes per sample; a 5-byte frame with 2 channels gives 0.
    if (layout.blockAlign % layout.channels != 0) return 0;
    const int bytes = layout.blockAlign / layout.channels;
    return bytes >= 1 && bytes <= 4 ? bytes : 0;
}

// The first frames the game's `length` samples come from, mixed to one channel, with a tenth of
// a second more for the filter's end (bounded, so no header makes it allocate without limit).
std::vector<float> mixedFrames(FrameReader& reader, const WavLayout& layout, std::int64_t frames,
                               std::int64_t length) {
    constexpr std::int64_t kMaxFrames = std::int64_t{8} << 20;
    const std::int64_t rate = layout.samplesPerSecond;
    // The division rounds up, so the last output sample has its input. At twice the game's rate,
    // 1000 samples need 2000 frames, plus a tenth of a second and one more.
    const std::int64_t wanted = (length * rate + kGameSampleRate - 1) / kGameSampleRate + rate / 10 + 1;
    const std::int64_t count = std::min({frames, wanted, kMaxFrames});
    const int bytes = sampleBytes(layout);
    std::vector<float> mono(static_cast<std::size_t>(count));
    for (std::int64_t k = 0; k < count; ++k) {
        const std::uint8_t* f = reader.frame(k);
        float sum = 0;
        for (int c = 0; c < layout.channels; ++c) sum += channelSample(f, bytes, c);
        // Averaging instead of adding keeps the mix within -1..1 however many channels there are.
        mono[static_cast<std::size_t>(k)] = sum / layout.channels;
    }
    return mono;
}

}  // namespace

// Chooses between two conversions. The high-quality one needs samples of 1 to 4 whole bytes; other
// layouts, and sounds already in the game's form, take the plain path even when high quality is
// asked for. Unlike CheckWAVFile, it reports a refused file by throwing, with the layout's problem
// as the reason.
std::vector<std::uint8_t> ReadWavAsGameSound(const std::string& fileName, bool highQuality) {
    BinaryFile file = BinaryFile::openRead(fileName);
    WavLayout layout;
    if (inspectWav(file, layout) != WavStatus::Ok) throw FileError(fileName, "read sound", layout.problem);

    const std::int64_t frames = layout.dataSize / layout.blockAlign;
    const std::int64_t rate = layout.samplesPerSecond;
    // The playing time is kept: 1001 frames at twice the game's rate make 500.5, rounded to the
    // even 500. The cap limits what is allocated below.
    const std::int64_t length =
        std::min<std::int64_t>(roundHalfEven(frames * kGameSampleRate, rate), kMaxImportedSamples);
    // Samples already in the game's form need no conversion, high quality or not.
    const bool gameForm = rate == kGameSampleRate && layout.channels == 1 && layout.blockAlign == 1;
    if (highQuality && !gameForm && sampleBytes(layout) > 0) {
        FrameReader reader(file, layout);
        const std::vector<float> mono = mixedFrames(reader, layout, frames, length);
        file.close();
        return ditherToGameSamples(
            resampleToGameRate(mono, layout.samplesPerSecond, static_cast<std::size_t>(length), fileName));
    }
    // Filled with 128, the middle of the unsigned range, so samples the loop does not reach are
    // silent.
    std::vector<std::uint8_t> samples(static_cast<std::size_t>(length), 128);
    // Decided by the frame size, two bytes per channel, and not by bitsPerSample.
    const bool sixteen = layout.channels * 2 == layout.blockAlign;
    FrameReader reader(file, layout);
    for (std::int64_t t = 0; t < length; ++t) {
        // Picks the nearest source frame without filtering: at twice the game's rate, sample 3
        // comes from frame 6.
        const std::int64_t k = roundHalfEven(t * rate, kGameSampleRate);
        if (k >= frames) break;  // rounding up past the last frame: silence
        const std::uint8_t* f = reader.frame(k);
        // Takes the first channel only. For 16-bit input f[1] is the high byte, and adding 128
        // turns signed into unsigned: 00 becomes 128, FF becomes 127 and 80 wraps to 0.
        samples[static_cast<std::size_t>(t)] = sixteen ? static_cast<std::uint8_t>(f[1] + 128) : f[0];
    }
    file.close();
    return samples;
}

// ---- Writing

std::vector<std::uint8_t> BuildWavImage(const PigFileLocation& location,
                                        const std::vector<std::uint8_t>* dataBlock, const TSound& sound) {
    const std::string& pigPath = location.path;
    const std::int64_t length = sound.checkedLength(pigPath);
    // The caller's block comes before the sound's own data in memory; with neither, the samples
    // are read from the PIG file, decoded first if they are compressed.
    const std::vector<std::uint8_t>* block = dataBlock          ? dataBlock
                                             : sound.DataHandle ? &*sound.DataHandle
                                                                : nullptr;
    BinaryFile pig;
    std::vector<std::uint8_t> decoded;
    if (!block && sound.isCompressed()) {
        pig = BinaryFile::openRead(pigPath);
        decoded = sound.readData(pig, location.dataStart);
        block = &decoded;
    } else if (!block) {
        // Checked before anything is allocated: a damaged length must not cost gigabytes.
        pig = BinaryFile::openRead(pigPath);
        pig.seek(location.dataStart + sound.DataOffset);
        if (pig.remaining() < length)
            throw FileError(pigPath, "read sound " + sound.Name + " from", "unexpected end of file");
    }
    // An odd length gets one pad byte, which the RIFF size counts and the data size does not: 5
    // samples give a RIFF size of 36 + 5 + 1 = 42 and a data size of 5.
    const std::size_t pad = length & 1;
    std::vector<std::uint8_t> image(kWavHeaderSize + static_cast<std::size_t>(length) + pad, 0);
    std::uint8_t* h = image.data();
    std::memcpy(h, "RIFF", 4);
    putInt32(h + 4, static_cast<std::int32_t>(36 + length + static_cast<std::int64_t>(pad)));
    std::memcpy(h + 8, "WAVEfmt ", 8);
    putInt32(h + 16, 16);
    putUInt16(h + 20, kPcmFormat);
    putUInt16(h + 22, 1);
    putInt32(h + 24, kGameSampleRate);
    // Bytes per second equal samples per second because a frame is a single byte.
    putInt32(h + 28, kGameSampleRate);
    putUInt16(h + 32, 1);
    putUInt16(h + 34, 8);
    std::memcpy(h + 36, "data", 4);
    putInt32(h + 40, static_cast<std::int32_t>(length));

    if (block) {
        // Bounded by both sizes, so a longer block is cut and a shorter one leaves the image's
        // remaining bytes zero.
        std::copy_n(block->begin(), std::min<std::size_t>(block->size(), static_cast<std::size_t>(length)),
                    image.begin() + kWavHeaderSize);
    } else {
        // Reached only for uncompressed samples in the file, where the seek above has already
        // placed pig at the first one.
        pig.read(image.data() + kWavHeaderSize, static_cast<std::size_t>(length));
    }
    return image;
}

void SaveSoundWAV(const PigFileLocation& pig, const TSound& sound, const std::string& fileName) {
    refuseToReplaceSource(fileName, pig.path);
    // The image is complete in memory before writing begins, so a failure while reading the sound
    // leaves an existing target file as it was.
    writeFileAtomically(fileName, BuildWavImage(pig, nullptr, sound));
}

// ---- Volume

std::vector<std::uint8_t> ScaleSoundVolume(const PigFileLocation& location, int percent,
                                           const TSound& sound) {
    // Limits the work to kMaxScaledSamples; the result may be shorter still when the data in
    // memory or the decoded data hold fewer samples.
    const auto count = static_cast<std::size_t>(
        std::min<std::int64_t>(sound.checkedLength(location.path), kMaxScaledSamples));
    std::vector<std::uint8_t> samples;
    if (sound.DataHandle) {
        samples.assign(sound.DataHandle->begin(),
                       sound.DataHandle->begin() +
                           static_cast<std::ptrdiff_t>(std::min(count, sound.DataHandle->size())));
    } else if (sound.isCompressed()) {
        BinaryFile pig = BinaryFile::openRead(location.path);
        samples = sound.readData(pig, location.dataStart);
        samples.resize(std::min(count, samples.size()));
    } else {
        BinaryFile pig = BinaryFile::openRead(location.path);
        pig.seek(location.dataStart + sound.DataOffset);
        samples = pig.read(count);
    }
    for (auto& s : samples) {
        // Scales the distance from 127, and the clamp keeps v + 127 within 0..255. At 150 percent,
        // 77 gives -50 * 150 / 100 = -75 and becomes 52, while 227 gives 150, is clamped to 128
        // and becomes 255.
        const int v = std::clamp((int{s} - 127) * percent / 100, -127, 128);  // / truncates toward zero
        s = static_cast<std::uint8_t>(v + 127);
    }
    return samples;
}

}  // namespace yax
