#include "Wav.h"

#include <algorithm>
#include <cstring>

#include "AtomicFile.h"
#include "BinaryFile.h"
#include "ByteIO.h"
#include "FileError.h"
#include "Reporter.h"

namespace yax {

namespace {

constexpr std::uint16_t kPcmFormat = 1;
constexpr std::size_t kWindowBytes = 64000;

// ---- Reading WAV files

enum class WavStatus { Ok, TooShort, NotWav, NotPcm };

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
        at += 8 + size + (size & 1);
    }
}

// n / d rounded to the nearest integer, a half going to the even neighbour (n >= 0, d > 0).
std::int64_t roundHalfEven(std::int64_t n, std::int64_t d) {
    const std::int64_t q = n / d, r = n % d;
    if (2 * r > d || (2 * r == d && (q & 1))) return q + 1;
    return q;
}

// Sample frames of the data chunk, read a window at a time.
class FrameReader {
public:
    FrameReader(BinaryFile& file, const WavLayout& layout)
        : file_(file), layout_(layout), window_(std::max<std::size_t>(kWindowBytes, layout.blockAlign)) {}

    const std::uint8_t* frame(std::int64_t index) {
        const std::int64_t at = index * layout_.blockAlign;
        if (at < start_ || at + layout_.blockAlign > start_ + filled_) {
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

bool CheckWAVFile(const std::string& fileName) {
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

std::vector<std::uint8_t> ReadWavAsGameSound(const std::string& fileName) {
    BinaryFile file = BinaryFile::openRead(fileName);
    WavLayout layout;
    if (inspectWav(file, layout) != WavStatus::Ok) throw FileError(fileName, "read sound", layout.problem);

    const std::int64_t frames = layout.dataSize / layout.blockAlign;
    const std::int64_t rate = layout.samplesPerSecond;
    const std::int64_t length =
        std::min<std::int64_t>(roundHalfEven(frames * kGameSampleRate, rate), kMaxImportedSamples);
    std::vector<std::uint8_t> samples(static_cast<std::size_t>(length), 128);
    const bool sixteen = layout.channels * 2 == layout.blockAlign;
    FrameReader reader(file, layout);
    for (std::int64_t t = 0; t < length; ++t) {
        const std::int64_t k = roundHalfEven(t * rate, kGameSampleRate);
        if (k >= frames) break;  // rounding up past the last frame: silence
        const std::uint8_t* f = reader.frame(k);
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
    putInt32(h + 28, kGameSampleRate);
    putUInt16(h + 32, 1);
    putUInt16(h + 34, 8);
    std::memcpy(h + 36, "data", 4);
    putInt32(h + 40, static_cast<std::int32_t>(length));

    if (block) {
        std::copy_n(block->begin(), std::min<std::size_t>(block->size(), static_cast<std::size_t>(length)),
                    image.begin() + kWavHeaderSize);
    } else {
        pig.read(image.data() + kWavHeaderSize, static_cast<std::size_t>(length));
    }
    return image;
}

void SaveSoundWAV(const PigFileLocation& pig, const TSound& sound, const std::string& fileName) {
    refuseToReplaceSource(fileName, pig.path);
    writeFileAtomically(fileName, BuildWavImage(pig, nullptr, sound));
}

// ---- Volume

std::vector<std::uint8_t> ScaleSoundVolume(const PigFileLocation& location, int percent, const TSound& sound) {
    const auto count =
        static_cast<std::size_t>(std::min<std::int64_t>(sound.checkedLength(location.path), kMaxScaledSamples));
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
        const int v = std::clamp((int{s} - 127) * percent / 100, -127, 128);  // / truncates toward zero
        s = static_cast<std::uint8_t>(v + 127);
    }
    return samples;
}

}  // namespace yax
