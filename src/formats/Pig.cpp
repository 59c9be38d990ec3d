#include "Pig.h"

#include "BinaryFile.h"
#include "ByteIO.h"
#include "FileError.h"

namespace yax {

bool IsPigFile(const std::string& path) {
    try {
        BinaryFile file = BinaryFile::openRead(path);
        const std::int64_t size = file.size();
        if (size < 8) return false;
        std::uint8_t first[4];
        file.read(first, 4);
        const std::int32_t v = getInt32(first);
        const std::int64_t h = v < kPigLayout14Threshold ? 0 : v;
        if (h + 8 > size) return false;
        std::uint8_t counts[8];
        file.seek(h);
        file.read(counts, 8);
        return getInt32(counts) <= kMaxPigImages && getInt32(counts + 4) <= kMaxPigSounds;
    } catch (const FileError&) {
        return false;
    }
}

namespace {

PigContents readHeaders(const std::string& path, bool mainPig) {
    PigContents pig;
    BinaryFile file = BinaryFile::openRead(path);
    std::uint8_t first[4];
    file.read(first, 4);
    const std::int32_t v = getInt32(first);
    pig.headerOffset = mainPig && v >= kPigLayout14Threshold ? v : 0;
    file.seek(pig.headerOffset);
    std::uint8_t counts[8];
    file.read(counts, 8);
    const std::int32_t nb = getInt32(counts), ns = getInt32(counts + 4);
    if (nb < 0 || ns < 0) throw FileError(path, "read", "negative image or sound count");
    const std::int64_t headerBytes = std::int64_t{nb} * TTexture::kHeaderSize + std::int64_t{ns} * TSound::kHeaderSize;
    if (headerBytes > file.remaining()) throw FileError(path, "read", "the file ends inside its headers");
    const std::vector<std::uint8_t> headers = file.read(static_cast<std::size_t>(headerBytes));
    ByteReader r(headers, path);
    pig.images.reserve(static_cast<std::size_t>(nb));
    for (std::int32_t i = 0; i < nb; ++i) pig.images.push_back(std::make_unique<TTexture>(r.bytes(TTexture::kHeaderSize)));
    pig.sounds.reserve(static_cast<std::size_t>(ns));
    for (std::int32_t i = 0; i < ns; ++i) pig.sounds.push_back(std::make_unique<TSound>(r.bytes(TSound::kHeaderSize)));
    pig.dataStart = file.position();
    return pig;
}

}  // namespace

PigContents ReadMainPig(const std::string& path) { return readHeaders(path, true); }
PigContents ReadPatchFile(const std::string& path) { return readHeaders(path, false); }

}  // namespace yax
