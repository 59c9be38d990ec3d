// Running yaxtool as a process, and small fixture files built byte by byte.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"

namespace tooltest {

using yaxtest::Bytes;

// Joins the program path from binDir() on each call and hands args on unchanged. The exit code and
// error text in the result are what expectError and expectUsageError look at.
inline yaxtest::ProcessResult yaxtool(const std::vector<std::string>& args, const std::string& workDir = "") {
    return yaxtest::runProcess(yaxtest::binDir() + "/yaxtool", args, workDir);
}

// Output records: lines split at tabs.
inline std::vector<std::vector<std::string>> records(const std::string& out) {
    std::vector<std::vector<std::string>> result;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (;;) {
            auto tab = line.find('\t', start);
            // On the last field tab is npos, so the count is huge and substr stops at the end of
            // the line. An empty line still gives one empty field, and "a\t" gives "a" and "".
            fields.push_back(line.substr(start, tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        result.push_back(fields);
    }
    return result;
}

// The output records whose first field is `kind`.
inline std::vector<std::vector<std::string>> rowsOf(const std::string& kind, const std::string& out) {
    std::vector<std::vector<std::string>> rows;
    // Reading row[0] needs no size check, since records() puts at least one field in each row.
    for (auto& row : records(out))
        if (row[0] == kind) rows.push_back(row);
    return rows;
}

inline Bytes hogBytes(const std::vector<std::pair<std::string, Bytes>>& entries) {
    Bytes out = yaxtest::bytesOf("DHF");
    for (const auto& [name, data] : entries) {
        // At most 12 bytes of the name are copied into the 13, so a zero always ends it; longer
        // names are cut.
        Bytes field(13, 0);
        std::copy(name.begin(), name.begin() + std::min<std::size_t>(name.size(), 12), field.begin());
        out.insert(out.end(), field.begin(), field.end());
        yaxtest::appendInt32(out, static_cast<std::int32_t>(data.size()));
        out.insert(out.end(), data.begin(), data.end());
    }
    return out;
}

// An HMP song of the given tracks (track data), with the 400-byte trailer.
inline Bytes hmpBytes(const std::vector<Bytes>& tracks, std::int32_t seconds = 2) {
    Bytes chunks;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        yaxtest::appendInt32(chunks, static_cast<std::int32_t>(i));
        // The length counts the chunk's own three integers as well as the data: a 12-byte track is
        // stored as 24.
        yaxtest::appendInt32(chunks, static_cast<std::int32_t>(12 + tracks[i].size()));
        yaxtest::appendInt32(chunks, 0);
        chunks.insert(chunks.end(), tracks[i].begin(), tracks[i].end());
    }
    Bytes header(776, 0);
    const std::string sig = "HMIMIDIP";
    std::copy(sig.begin(), sig.end(), header.begin());
    // Writes v low byte first, so 120 becomes 78 00 00 00 in hex.
    auto put = [&](std::size_t at, std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            header[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
    };
    // This is the offset just past the chunks, where the trailer begins: 800 for one 12-byte
    // track.
    put(32, static_cast<std::int32_t>(776 + chunks.size()));
    put(48, static_cast<std::int32_t>(tracks.size()));
    put(52, 120);
    put(56, 120);
    put(60, seconds);
    Bytes out = header;
    out.insert(out.end(), chunks.begin(), chunks.end());
    out.insert(out.end(), 400, 0);
    return out;
}

// One note of channel 0, then the end of the track.
inline Bytes noteTrack(std::uint8_t note = 60, std::uint8_t velocity = 100) {
    // A delta time precedes each event, its last byte marked by the high bit: 0x80 is 0 and 0xF8
    // is 120. The 0x80 after 0xF8 is the note-off status instead.
    return {0x80, 0x90, note, velocity, 0xF8, 0x80, note, 0, 0x80, 0xFF, 0x2F, 0x00};
}

inline void expectUsageError(const yaxtest::ProcessResult& r) {
    EXPECT_EQ(r.exitCode, 2) << r.err;
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(r.err.rfind("yaxtool: ", 0), 0u) << r.err;
}

// Differs from expectUsageError only in the exit code, 1 instead of 2.
inline void expectError(const yaxtest::ProcessResult& r) {
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.err.rfind("yaxtool: ", 0), 0u) << r.err;
}

}  // namespace tooltest
