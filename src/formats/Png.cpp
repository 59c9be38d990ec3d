#include "Png.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "AtomicFile.h"
#include "BinaryFile.h"
#include "Bmp.h"
#include "Dither.h"
#include "FileError.h"

namespace yax {

namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::uint8_t kTransparentIndex = 255;
constexpr std::uint8_t kSeeThroughIndex = 254;

// libpng reports errors by longjmp. Every libpng call that can fail runs inside one of the
// small stage functions below, which hold no C++ objects, so the jump skips no destructor;
// the message is kept for the FileError thrown once the stage has returned.
struct PngContext {
    char message[160] = "";
    const std::uint8_t* data = nullptr;  // reading: the file's bytes in memory, or
    BinaryFile* file = nullptr;          // the file, read as libpng asks
    std::size_t size = 0;
    std::size_t position = 0;
    std::vector<std::uint8_t>* out = nullptr;  // writing
};

void onError(png_structp png, png_const_charp message) {
    auto* context = static_cast<PngContext*>(png_get_error_ptr(png));
    std::snprintf(context->message, sizeof context->message, "%s", message ? message : "PNG error");
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void readBytes(png_structp png, png_bytep to, png_size_t count) {
    auto* context = static_cast<PngContext*>(png_get_io_ptr(png));
    if (count > context->size - context->position) png_error(png, "the file ends early");
    if (context->file) {
        // No exception may cross libpng: the failure is turned into its error.
        char reason[120] = "";
        try {
            context->file->read(to, count);
        } catch (const FileError& e) {
            std::snprintf(reason, sizeof reason, "%s", e.reason().c_str());
        }
        if (reason[0]) png_error(png, reason);
    } else {
        std::memcpy(to, context->data + context->position, count);
    }
    context->position += count;
}

void writeBytes(png_structp png, png_bytep from, png_size_t count) {
    auto* context = static_cast<PngContext*>(png_get_io_ptr(png));
    context->out->insert(context->out->end(), from, from + count);
}

void flushNothing(png_structp) {}

// ---- Reading

// Far beyond any picture worth importing (the same side limit as BMP import), and a pixel count
// whose buffers stay in the hundreds of megabytes.
constexpr png_uint_32 kMaxSide = 32767;
constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 26;
// Deflate cannot expand data more than 1032 times, so a picture whose rows need more than this
// many times the file's bytes cannot be complete; refusing it early avoids its allocation.
constexpr std::uint64_t kMaxInflation = 1040;
// libpng allocates an ancillary chunk (text, colour profile) at its declared length before it
// reads it, so a damaged length could cost gigabytes. Its own buffers for a picture we take
// (rows of at most 32767 pixels of 8 bytes) stay far below this bound.
constexpr png_alloc_size_t kMaxLibpngAllocation = 8 * 1024 * 1024;
constexpr png_uint_32 kMaxChunks = 1000;

png_voidp boundedMalloc(png_structp, png_alloc_size_t size) {
    return size > kMaxLibpngAllocation ? nullptr : std::malloc(size);
}
void freeMemory(png_structp, png_voidp p) { std::free(p); }

struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngContext context;
    ~PngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

bool readInfoStage(PngReader& r) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_set_user_limits(r.png, kMaxSide, kMaxSide);
    png_set_chunk_malloc_max(r.png, kMaxLibpngAllocation);
    png_set_chunk_cache_max(r.png, kMaxChunks);
    png_set_read_fn(r.png, &r.context, readBytes);
    png_read_info(r.png, r.info);
    return true;
}

// Sets the transforms that give one byte per pixel (indexed pictures: the index), or three or
// four (red, green, blue and alpha when the picture has any, 8 bits each); returns the row
// bytes they give, 0 on error.
png_size_t transformStage(PngReader& r, bool indexed) {
    if (setjmp(png_jmpbuf(r.png))) return 0;
    if (indexed) {
        png_set_packing(r.png);
    } else {
        const png_byte type = png_get_color_type(r.png, r.info);
        png_set_scale_16(r.png);
        png_set_expand(r.png);  // grey below 8 bits to 8; a tRNS key to alpha
        if (!(type & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(r.png);
    }
    png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    return png_get_rowbytes(r.png, r.info);
}

bool readRowsStage(PngReader& r, png_bytepp rows, png_uint_32 count) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_read_rows(r.png, rows, nullptr, count);
    return true;
}

bool readImageStage(PngReader& r, png_bytepp rows) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_read_image(r.png, rows);
    return true;
}

bool readEndStage(PngReader& r) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_read_end(r.png, nullptr);
    return true;
}

// Index to game index for an indexed picture: identity when its palette is the game palette
// (as far as it goes), else each entry matched, transparent entries and missing ones 255.
std::array<std::uint8_t, 256> paletteMap(PngReader& r, const GameColorTable& colors) {
    png_colorp palette = nullptr;
    int entries = 0;
    png_get_PLTE(r.png, r.info, &palette, &entries);
    entries = std::clamp(entries, 0, 256);
    std::array<std::uint8_t, 256> map{};
    bool same = entries > 0;
    for (int i = 0; i < entries && same; ++i)
        same = palette[i].red == colors[i].red && palette[i].green == colors[i].green &&
               palette[i].blue == colors[i].blue;
    if (same) {
        for (int i = 0; i < 256; ++i) map[i] = static_cast<std::uint8_t>(i);
        return map;
    }
    png_bytep alpha = nullptr;
    int alphas = 0;
    if (png_get_valid(r.png, r.info, PNG_INFO_tRNS)) png_get_tRNS(r.png, r.info, &alpha, &alphas, nullptr);
    map.fill(kTransparentIndex);
    ColorMatcher matcher(colors);
    for (int i = 0; i < entries; ++i)
        map[i] = i < alphas && alpha[i] == 0
                     ? kTransparentIndex
                     : matcher.nearest(palette[i].red, palette[i].green, palette[i].blue, kTransparentIndex);
    return map;
}

// The bytes the stored rows of the picture fill before compression.
std::uint64_t storedRowBytes(PngReader& r, png_uint_32 width, png_uint_32 height) {
    const std::uint64_t bitsPerPixel =
        std::uint64_t{png_get_channels(r.png, r.info)} * png_get_bit_depth(r.png, r.info);
    return std::uint64_t{height} * (1 + (width * bitsPerPixel + 7) / 8);
}

[[noreturn]] void fail(const std::string& source, const PngReader& r, const char* fallback) {
    throw FileError(source, "read PNG picture", r.context.message[0] ? r.context.message : fallback);
}

}  // namespace

bool isPngSignature(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= kSignature.size() &&
           std::equal(kSignature.begin(), kSignature.end(), bytes.begin());
}

bool isPngFile(const std::string& fileName) {
    BinaryFile file = BinaryFile::openRead(fileName);
    std::uint8_t head[kSignature.size()] = {};
    const std::size_t got = file.readSome(head, sizeof head);
    file.close();
    return isPngSignature(std::span<const std::uint8_t>(head, got));
}

namespace {

// Reads the picture whose bytes `context` delivers (its size is the file's): begin(width,
// height, indexed, alpha, reader) once, then row(y, bytes) for each row from the top, one byte
// per pixel for indexed pictures, else three or four (red, green, blue and alpha when it has any).
template <class Begin, class Row>
void readPngRows(const PngContext& input, const std::string& source, Begin begin, Row row) {
    PngReader r;
    r.context = input;
    r.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &r.context, onError, onWarning, nullptr,
                                     boundedMalloc, freeMemory);
    if (r.png) r.info = png_create_info_struct(r.png);
    if (!r.png || !r.info) throw FileError(source, "read PNG picture", "out of memory");
    if (!readInfoStage(r)) fail(source, r, "unreadable header");

    const png_uint_32 width = png_get_image_width(r.png, r.info);
    const png_uint_32 height = png_get_image_height(r.png, r.info);
    if (std::uint64_t{width} * height > kMaxPixels)
        throw FileError(source, "read PNG picture", "the picture has too many pixels to import");
    if (storedRowBytes(r, width, height) > kMaxInflation * r.context.size)
        throw FileError(source, "read PNG picture", "the declared size is larger than the file can hold");

    const png_byte type = png_get_color_type(r.png, r.info);
    const bool indexed = type == PNG_COLOR_TYPE_PALETTE;
    const bool alpha = (type & PNG_COLOR_MASK_ALPHA) || png_get_valid(r.png, r.info, PNG_INFO_tRNS);
    const int channels = indexed ? 1 : alpha ? 4 : 3;
    const png_size_t rowBytes = transformStage(r, indexed);
    if (rowBytes != std::size_t{width} * channels) fail(source, r, "unexpected pixel format");

    const bool interlaced = png_get_interlace_type(r.png, r.info) != PNG_INTERLACE_NONE;
    // Interlaced pictures arrive in passes over the whole image; others one row at a time.
    std::vector<std::uint8_t> buffer(rowBytes * (interlaced ? height : 1));
    std::vector<png_bytep> rows(interlaced ? height : 1);
    for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = buffer.data() + y * rowBytes;
    if (interlaced && !readImageStage(r, rows.data())) fail(source, r, "unreadable pixel rows");

    begin(width, height, indexed, alpha, r);
    for (png_uint_32 y = 0; y < height; ++y) {
        png_bytep bytes = rows[interlaced ? y : 0];
        if (!interlaced && !readRowsStage(r, &bytes, 1)) fail(source, r, "unreadable pixel rows");
        row(y, bytes);
    }
    if (!readEndStage(r)) fail(source, r, "unreadable end of file");
}

Dib readPng(const PngContext& input, const std::string& source, const GameColorTable& colors, bool dither) {
    Dib dib;
    std::array<std::uint8_t, 256> map{};
    std::optional<TrueColorMatcher> matcher;
    bool indexed = false;
    readPngRows(
        input, source,
        [&](png_uint_32 width, png_uint_32 height, bool isIndexed, bool alpha, PngReader& r) {
            dib = makeDib(static_cast<int>(width), static_cast<int>(height), colors, 0);
            indexed = isIndexed;
            if (indexed) map = paletteMap(r, colors);
            matcher.emplace(colors, static_cast<int>(width), dither, alpha);
        },
        [&](png_uint_32 y, png_bytep row) {
            std::uint8_t* out = dib.row(static_cast<int>(y));
            if (indexed) {
                for (int x = 0; x < dib.width(); ++x) out[x] = map[row[x]];
            } else {
                matcher->matchRow(row, out);
            }
        });
    return dib;
}

// The picture's colours: palette entries (and their alpha) for indexed pictures.
RgbaImage readPngColors(const PngContext& input, const std::string& source) {
    RgbaImage picture;
    std::array<std::array<std::uint8_t, 4>, 256> palette{};
    int channels = 0;
    readPngRows(
        input, source,
        [&](png_uint_32 width, png_uint_32 height, bool indexed, bool alpha, PngReader& r) {
            picture.width = static_cast<int>(width);
            picture.height = static_cast<int>(height);
            picture.rgba.assign(4 * std::size_t{width} * height, 255);
            channels = indexed ? 1 : alpha ? 4 : 3;
            if (!indexed) return;
            png_colorp entries = nullptr;
            int count = 0;
            png_get_PLTE(r.png, r.info, &entries, &count);
            png_bytep alphas = nullptr;
            int alphaCount = 0;
            if (png_get_valid(r.png, r.info, PNG_INFO_tRNS))
                png_get_tRNS(r.png, r.info, &alphas, &alphaCount, nullptr);
            for (int i = 0; i < std::clamp(count, 0, 256); ++i)
                palette[i] = {entries[i].red, entries[i].green, entries[i].blue,
                              static_cast<std::uint8_t>(i < alphaCount ? alphas[i] : 255)};
        },
        [&](png_uint_32 y, png_bytep row) {
            std::uint8_t* out =
                picture.rgba.data() + 4 * std::size_t{y} * static_cast<std::size_t>(picture.width);
            for (int x = 0; x < picture.width; ++x, out += 4) {
                if (channels == 1) {
                    std::copy_n(palette[row[x]].begin(), 4, out);
                } else {
                    std::copy_n(row + channels * x, channels, out);
                }
            }
        });
    return picture;
}

// The file's bytes as libpng asks for them rather than whole: a huge file costs no more memory
// than its picture.
template <class Read>
auto readPngFileWith(const std::string& fileName, Read read) {
    BinaryFile file = BinaryFile::openRead(fileName);
    PngContext context;
    context.file = &file;
    context.size = static_cast<std::size_t>(file.size());
    std::uint8_t head[kSignature.size()] = {};
    if (file.readSome(head, sizeof head) != sizeof head || !isPngSignature(head))
        throw FileError(fileName, "read PNG picture", "no PNG signature");
    file.seek(0);
    return read(context);
}

}  // namespace

Dib readPngBytes(std::span<const std::uint8_t> bytes, const std::string& source, const GameColorTable& colors,
                 bool dither) {
    if (!isPngSignature(bytes)) throw FileError(source, "read PNG picture", "no PNG signature");
    PngContext context;
    context.data = bytes.data();
    context.size = bytes.size();
    return readPng(context, source, colors, dither);
}

Dib readPngFile(const std::string& fileName, const GameColorTable& colors, bool dither) {
    return readPngFileWith(fileName,
                           [&](const PngContext& c) { return readPng(c, fileName, colors, dither); });
}

RgbaImage readPngFileColors(const std::string& fileName) {
    return readPngFileWith(fileName, [&](const PngContext& c) { return readPngColors(c, fileName); });
}

// ---- Writing

namespace {

struct PngWriter {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngContext context;
    ~PngWriter() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

bool writeStage(PngWriter& w, const Dib& dib, png_colorp palette, png_bytep alpha, png_bytepp rows) {
    if (setjmp(png_jmpbuf(w.png))) return false;
    png_set_write_fn(w.png, &w.context, writeBytes, flushNothing);
    png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(dib.width()), static_cast<png_uint_32>(dib.height()),
                 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(w.png, w.info, palette, 256);
    png_set_tRNS(w.png, w.info, alpha, 256, nullptr);
    // Palette images gain nothing from row filters; a fast zlib level keeps bulk export quick.
    png_set_filter(w.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(w.png, 2);
    png_set_compression_buffer_size(w.png, 1 << 16);
    png_write_info(w.png, w.info);
    png_write_image(w.png, rows);
    png_write_end(w.png, nullptr);
    return true;
}

}  // namespace

std::vector<std::uint8_t> pngFileBytes(const Dib& dib, bool seeThrough, const std::string& target) {
    if (dib.width() <= 0 || dib.height() <= 0)
        throw FileError(target, "write PNG picture", "a PNG file cannot hold an image of no pixels");
    std::array<png_color, 256> palette{};
    std::array<png_byte, 256> alpha{};
    for (std::size_t i = 0; i < 256; ++i) {
        palette[i] = {dib.colors[i].red, dib.colors[i].green, dib.colors[i].blue};
        alpha[i] = 255;
    }
    alpha[kTransparentIndex] = 0;
    if (seeThrough) alpha[kSeeThroughIndex] = 0;
    std::vector<png_bytep> rows(static_cast<std::size_t>(dib.height()));
    for (int y = 0; y < dib.height(); ++y) rows[y] = const_cast<png_bytep>(dib.row(y));

    std::vector<std::uint8_t> out;
    PngWriter w;
    w.context.out = &out;
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &w.context, onError, onWarning);
    if (w.png) w.info = png_create_info_struct(w.png);
    if (!w.png || !w.info) throw FileError(target, "write PNG picture", "out of memory");
    if (!writeStage(w, dib, palette.data(), alpha.data(), rows.data()))
        throw FileError(target, "write PNG picture", w.context.message);
    return out;
}

void writePngFile(const std::string& fileName, const Dib& dib, bool seeThrough) {
    writeFileAtomically(fileName, pngFileBytes(dib, seeThrough, fileName));
}

void SaveTexturePNG(BinaryFile& pig, std::int64_t dataStart, const std::string& fileName,
                    const TTexture& texture, const GameColorTable& colors) {
    refuseToReplaceSource(fileName, pig.path());
    writePngFile(fileName, BuildTextureDIB(pig, dataStart, texture, colors),
                 (texture.Flags & texture_flags::kSeeThrough) != 0);
}

void SaveTexturePNG(const PigFileLocation& pig, const std::string& fileName, const TTexture& texture,
                    const GameColorTable& colors) {
    refuseToReplaceSource(fileName, pig.path);
    writePngFile(fileName, BuildTextureDIB(pig, texture, colors),
                 (texture.Flags & texture_flags::kSeeThrough) != 0);
}

}  // namespace yax
