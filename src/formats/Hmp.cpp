/*
 * Recognises an HMP file from its header, and converts delta times to and from groups of seven
 * bits in which bit 7 marks the last byte.
 */
#include "Hmp.h"

#include <cstring>

#include "BinaryFile.h"
#include "ByteIO.h"
#include "Reporter.h"

namespace yax {

bool IsHMPFile(const std::string& path, bool showMessage) {
    bool ok = false;
    {
        BinaryFile file = BinaryFile::openRead(path);
        const std::int64_t size = file.size();
        if (size >= static_cast<std::int64_t>(kHmpHeaderSize)) {
            std::uint8_t header[kHmpHeaderSize];
            file.read(header, sizeof header);
            // Bytes after the recorded length are accepted; a file shorter than it is not.
            ok = std::memcmp(header, "HMIMIDIP", 8) == 0 &&
                 size >= getInt32(header + hmp::kFileLengthOffset);
        }
    }
    if (!ok && showMessage) showInformation(path + " is not a HMP sound file");
    return ok;
}

// 200 becomes 0x48, 0x81: the low seven bits first, then the remaining 1 with the end mark.
void appendHmpDelta(std::vector<std::uint8_t>& out, std::uint32_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(value & 0x7F));
        value >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(value | 0x80));
}

bool readHmpDelta(std::span<const std::uint8_t> data, std::size_t& pos, std::uint32_t& value) {
    std::uint32_t result = 0;
    unsigned shift = 0;
    for (std::size_t p = pos; p < data.size(); ++p) {
        const std::uint8_t b = data[p];
        // Shifting by 32 or more is undefined, so further groups add nothing, though their bytes
        // are still consumed.
        if (shift < 32) result |= static_cast<std::uint32_t>(b & 0x7F) << shift;
        shift += 7;
        if (b & 0x80) {
            value = result;
            pos = p + 1;
            return true;
        }
    }
    return false;
}

}  // namespace yax
