/*
 * Reads PIG files into PigContents and writes them back as new files. Reading loads the counts and
 * headers, while picture and sound data stay in the file, found by offsets relative to dataStart.
 * Writing first plans the complete layout, which checks the blocks and gives them new offsets,
 * then fills a temporary target from memory (DataHandle) or from a source file. After the rename
 * adoptLayout makes the objects in memory describe the new file, so it must not run before the
 * data is there.
 */
#include "Pig.h"

#include <algorithm>
#include <limits>

#include "AtomicFile.h"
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
        // A first number below the threshold is already the image count, so the counts stand at 0;
        // from the threshold on it is the position of the counts. Holding it in 64 bits keeps h +
        // 8 from overflowing.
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

std::string pigFileProblem(const std::string& path, bool patch) {
    // IsPigFile turns a read failure into a plain false, so the reason a file cannot be read has
    // to be asked for first.
    if (std::string problem = readProblem(path); !problem.empty()) return problem;
    if (IsPigFile(path)) return {};
    return patch ? "is not a PIG patch file" : "is not a PIG file";
}

namespace {

// Where the first image whose data the file does not hold whole is (0-based), or -1. Writers pack
// the blocks in list order, so every image after it is cut off too. A compressed block's size is
// read only where its largest possible size would pass the end of the file.
std::int64_t firstCutImage(BinaryFile& file, const PigContents& pig, std::int64_t size) {
    for (std::size_t i = 0; i < pig.images.size(); ++i) {
        const TTexture& image = *pig.images[i];
        const std::int64_t at = pig.dataStart + image.DataOffset;
        std::int64_t end = at + std::int64_t{image.Width} * image.Height;
        if (image.isCompressed()) {
            // The four size bytes are the least a compressed block takes. If even its largest size
            // fits, `end` stays here and the block counts as whole without a read.
            end = at + 4;
            if (at >= 0 && end <= size &&
                at + static_cast<std::int64_t>(image.compressedSizeLimit()) > size) {
                std::uint8_t prefix[4];
                file.seek(at);
                file.read(prefix, 4);
                // The size counts its own four bytes and is held between 4 and the limit. With at
                // = 1000, a limit of 900 and a file of 1500 bytes, a size of 600 ends at 1600 and
                // is cut, one of 400 ends at 1400 and is whole.
                end = at + std::clamp<std::int64_t>(getInt32(prefix), 4, image.compressedSizeLimit());
            }
        }
        if (at < 0 || end > size) return static_cast<std::int64_t>(i);
    }
    return -1;
}

std::int64_t firstCutSound(const PigContents& pig, std::int64_t size) {
    for (std::size_t i = 0; i < pig.sounds.size(); ++i) {
        const TSound& sound = *pig.sounds[i];
        const std::int64_t at = pig.dataStart + sound.DataOffset;
        // A negative length counts as 0 here, so such a sound is reported only if its start lies
        // outside the file.
        if (at < 0 || at + std::max(sound.Length, 0) > size) return static_cast<std::int64_t>(i);
    }
    return -1;
}

// Gives "" when nothing is cut. Indexes become numbers from 1, so image index 4 is reported as
// image 5, and a sound problem is joined to an image problem in one sentence.
std::string damageOf(BinaryFile& file, const PigContents& pig) {
    const std::int64_t size = file.size();
    std::string damage;
    if (const std::int64_t image = firstCutImage(file, pig, size); image >= 0) {
        const std::string n = std::to_string(image + 1);
        damage = "ends inside image " + n + "'s data: images from " + n + " on cannot be shown";
    }
    if (const std::int64_t sound = firstCutSound(pig, size); sound >= 0) {
        const std::string n = std::to_string(sound + 1);
        damage += (damage.empty() ? "" : "; it ") + std::string("ends inside sound ") + n +
                  "'s data: sounds from " + n + " on cannot be played";
    }
    return damage;
}

// Shared by both kinds of file: a main PIG may name the position of its counts in its first
// number, a patch has them at 0. Damaged data does not stop the reading but is noted in `damage`;
// damaged headers throw.
PigContents readHeaders(const std::string& path, bool mainPig) {
    PigContents pig;
    BinaryFile file = BinaryFile::openRead(path);
    std::uint8_t first[4];
    file.read(first, 4);
    const std::int32_t v = getInt32(first);
    pig.headerOffset = mainPig && v >= kPigLayout14Threshold ? v : 0;
    // Needed for position 0 as well, because the first four bytes have already been read.
    file.seek(pig.headerOffset);
    std::uint8_t counts[8];
    file.read(counts, 8);
    const std::int32_t nb = getInt32(counts), ns = getInt32(counts + 4);
    // Checked before the counts are multiplied or used as sizes; a negative one would turn into a
    // huge size_t in the reserve calls.
    if (nb < 0 || ns < 0) throw FileError(path, "read", "negative image or sound count");
    const std::int64_t headerBytes =
        std::int64_t{nb} * TTexture::kHeaderSize + std::int64_t{ns} * TSound::kHeaderSize;
    // Comparing with the bytes left keeps a wrong count from asking for far more memory than the
    // file could fill.
    if (headerBytes > file.remaining()) throw FileError(path, "read", "the file ends inside its headers");
    const std::vector<std::uint8_t> headers = file.read(static_cast<std::size_t>(headerBytes));
    ByteReader r(headers, path);
    pig.images.reserve(static_cast<std::size_t>(nb));
    for (std::int32_t i = 0; i < nb; ++i)
        pig.images.push_back(std::make_unique<TTexture>(r.bytes(TTexture::kHeaderSize)));
    pig.sounds.reserve(static_cast<std::size_t>(ns));
    for (std::int32_t i = 0; i < ns; ++i)
        pig.sounds.push_back(std::make_unique<TSound>(r.bytes(TSound::kHeaderSize)));
    // The data begins right after the last header. damageOf needs this position and both lists, so
    // it comes last.
    pig.dataStart = file.position();
    pig.stamp = file.stamp();
    pig.damage = damageOf(file, pig);
    return pig;
}

}  // namespace

PigContents ReadMainPig(const std::string& path) { return readHeaders(path, true); }
PigContents ReadPatchFile(const std::string& path) { return readHeaders(path, false); }

// ---- Image size bytes

std::string imageSizeProblem(std::uint8_t frameFlags, int width, int height) {
    // A wide still has its width fixed at 320, which a byte cannot hold; other images must fit the
    // width byte, and the height must fit its byte in both cases. The first problem found is
    // returned, "" if there is none.
    if (frameFlags == TTexture::kWideStill && width != 320)
        return "A wide still image must be 320 pixels wide; this one is " + std::to_string(width) +
               " pixels wide.";
    if (frameFlags != TTexture::kWideStill && width > 255)
        return "An image can be at most 255 pixels wide; this one is " + std::to_string(width) +
               " pixels wide.";
    if (height > 255)
        return "An image can be at most 255 pixels high; this one is " + std::to_string(height) +
               " pixels high.";
    return {};
}

namespace {

// The width and height bytes that make a reader get back the image's Width and Height.
std::uint8_t storedWidthByte(const TTexture& image) {
    // Casting 320 to a byte would give 64, so a wide still keeps the byte it came with.
    return image.FrameFlags == TTexture::kWideStill ? image.WidthByte
                                                    : static_cast<std::uint8_t>(image.Width);
}

}  // namespace

// Expects a size that imageSizeProblem accepts; a height of 256 would be stored as 0.
void storeImageSize(TTexture& image) {
    image.WidthByte = storedWidthByte(image);
    image.HeightByte = static_cast<std::uint8_t>(image.Height);
}

// ---- Writing

namespace {

// Blocks held in memory are written in steps of this size.
constexpr std::size_t kTransferSize = 64000;

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

// Checks that [at, at + size) lies inside the source file.
void requireInside(const PigDataSource& source, std::int64_t at, std::int64_t size, const std::string& what) {
    // A negative knownSize means not asked yet. The size is kept in the source, so checking
    // thousands of blocks asks the file once.
    if (source.knownSize < 0) source.knownSize = source.file->size();
    const std::int64_t fileSize = source.knownSize;
    // Subtracting instead of adding at + size avoids an overflow. In a file of 1000 bytes, 100
    // bytes at 900 pass and 101 do not.
    if (at < 0 || size < 0 || at > fileSize || size > fileSize - at)
        throw FileError(source.file->path(), "read " + what + " from",
                        "its data lies past the end of the file");
}

const PigDataSource& requireSource(const PigDataSource* source, const std::string& target,
                                   const std::string& what) {
    if (!source || !source->file) throw FileError(target, "write", what + " has no data to copy");
    return *source;
}

// Finds how many bytes the image takes in the new file and proves that they are there to copy. A
// block in memory wins over the source, which may then be null. Plain images take Width x Height
// bytes, at most 320 x 255 = 81,600 within the size limits; compressed ones state their size in
// their first four bytes.
std::int32_t imageDataSize(const TTexture& image, const PigDataSource* source, const std::string& target) {
    const std::string what = "image " + quoted(image.Name);
    const std::int64_t plain = std::int64_t{image.Width} * image.Height;
    if (image.DataHandle) {
        const std::vector<std::uint8_t>& block = *image.DataHandle;
        std::int64_t size = plain;
        if (image.isCompressed()) {
            if (block.size() < 4) throw FileError(target, "write", what + " has a damaged compressed block");
            size = getInt32(block.data());
            if (size < 4) throw FileError(target, "write", what + " has a damaged compressed block");
        }
        // A longer block is accepted, and the writer takes just its first `size` bytes.
        if (static_cast<std::int64_t>(block.size()) < size)
            throw FileError(target, "write", what + " holds less data than its size needs");
        return static_cast<std::int32_t>(size);
    }
    const PigDataSource& src = requireSource(source, target, what);
    const std::int64_t at = src.dataStart + image.DataOffset;
    if (!image.isCompressed()) {
        requireInside(src, at, plain, what);
        return static_cast<std::int32_t>(plain);
    }
    // Two checks are needed: the four size bytes must be inside the file before they can be read,
    // and only they tell how far the whole block reaches.
    requireInside(src, at, 4, what);
    std::uint8_t prefix[4];
    src.file->seek(at);
    src.file->read(prefix, 4);
    const std::int32_t size = getInt32(prefix);
    if (size < 4) throw FileError(src.file->path(), "read " + what + " from", "bad compressed size");
    requireInside(src, at, size, what);
    return size;
}

void checkSoundData(const TSound& sound, const PigDataSource* source, const std::string& target) {
    const std::string what = "sound " + quoted(sound.Name);
    if (sound.Length < 0) {
        // The message names the file the sound comes from, or the target when the data is in
        // memory or there is no source.
        const std::string file = sound.DataHandle || !source || !source->file ? target : source->file->path();
        throw FileError(file, "read " + what + " from", "negative length");
    }
    if (sound.DataHandle) {
        if (static_cast<std::int64_t>(sound.DataHandle->size()) < sound.Length)
            throw FileError(target, "write", what + " holds less data than its length needs");
        return;
    }
    const PigDataSource& src = requireSource(source, target, what);
    requireInside(src, src.dataStart + sound.DataOffset, sound.storedSize(), what);
}

// The bytes a sound takes in the new file: its plain block, or what its file holds, as it is.
std::int32_t soundDataSize(const TSound& sound) {
    return sound.DataHandle ? sound.Length : sound.storedSize();
}

// Runs before the target is opened, so an image or sound it refuses costs no half-written file.
// Offsets count from dataStart, and sounds carry on where the images end. The order here must
// match the order in which writePigFile copies the blocks.
PigLayout planLayout(const PigWriteJob& job) {
    const PigContents& pig = *job.pig;
    PigLayout layout;
    layout.dataStart = std::int64_t{job.headerOffset} + 8 +
                       static_cast<std::int64_t>(pig.images.size()) * TTexture::kHeaderSize +
                       static_cast<std::int64_t>(pig.sounds.size()) * TSound::kHeaderSize;
    std::int64_t running = 0;
    auto advance = [&](std::int64_t size) {
        // The offset is the total before this block: sizes 100, 50 and 30 give offsets 0, 100 and
        // 150. Refusing a total above the 32-bit maximum keeps the next cast exact.
        const auto offset = static_cast<std::int32_t>(running);
        running += size;
        if (running > std::numeric_limits<std::int32_t>::max())
            throw FileError(job.target, "write", "the data is larger than a PIG file can hold");
        return offset;
    };
    for (std::size_t i = 0; i < pig.images.size(); ++i) {
        const TTexture& image = *pig.images[i];
        const std::string problem = imageSizeProblem(image.FrameFlags, image.Width, image.Height);
        if (!problem.empty())
            throw FileError(job.target, "write", "image " + quoted(image.Name) + ": " + problem);
        const std::int32_t size =
            imageDataSize(image, job.imageSource ? job.imageSource(i) : nullptr, job.target);
        layout.imageOffsets.push_back(advance(size));
        layout.imageSizes.push_back(size);
    }
    for (std::size_t j = 0; j < pig.sounds.size(); ++j) {
        const TSound& sound = *pig.sounds[j];
        checkSoundData(sound, job.soundSource ? job.soundSource(j) : nullptr, job.target);
        layout.soundOffsets.push_back(advance(soundDataSize(sound)));
    }
    return layout;
}

// Joins the copies of blocks that follow each other in one file into one system copy.
class RangeCopier {
public:
    explicit RangeCopier(BinaryFile& out) : out_(out) {}
    void add(BinaryFile& from, std::int64_t at, std::int64_t size) {
        // 100 bytes at 0 and then 50 at 100 from the same BinaryFile become one copy of 150. A
        // gap, a step back or another file object starts a new range.
        if (from_ == &from && at == start_ + size_) {
            size_ += size;
            return;
        }
        flush();
        from_ = &from, start_ = at, size_ = size;
    }
    // Must be called before anything else is written to the output and once at the end; a pending
    // range would otherwise land after later bytes or not be written. The source file has to stay
    // open until then.
    void flush() {
        if (from_ && size_ > 0) out_.copyFrom(*from_, start_, size_);
        from_ = nullptr, size_ = 0;
    }

private:
    BinaryFile& out_;
    BinaryFile* from_ = nullptr;
    std::int64_t start_ = 0, size_ = 0;
};

// Relies on the block holding at least `size` bytes, which planLayout has checked. 150,000 bytes
// go out as 64,000, 64,000 and 22,000.
void writeBlock(const std::vector<std::uint8_t>& block, std::int64_t size, BinaryFile& to) {
    for (std::int64_t done = 0; done < size;) {
        const auto step = static_cast<std::size_t>(std::min<std::int64_t>(size - done, kTransferSize));
        to.write(block.data() + done, step);
        done += static_cast<std::int64_t>(step);
    }
}

}  // namespace

PigLayout writePigFile(const PigWriteJob& job) {
    const PigContents& pig = *job.pig;
    const int nb = static_cast<int>(pig.images.size());
    const int ns = static_cast<int>(pig.sounds.size());
    ProgressScope gauge(job.progress, job.caption, nb + ns);
    // Comes before AtomicFile, so a job that fails its checks never starts a target.
    const PigLayout layout = planLayout(job);

    AtomicFile atomic(job.target);
    BinaryFile& out = atomic.file();
    RangeCopier copier(out);
    if (job.headerOffset > 0) {
        if (!job.prefixSource)
            throw FileError(job.target, "write", "there is no file to copy the prefix from");
        copier.add(*job.prefixSource, 0, job.headerOffset);
        // The counts are written directly below, so the prefix has to be out first.
        copier.flush();
    }
    std::uint8_t counts[8];
    putInt32(counts, nb);
    putInt32(counts + 4, ns);
    out.write(counts, sizeof counts);

    for (int i = 0; i < nb; ++i) {
        const TTexture& image = *pig.images[static_cast<std::size_t>(i)];
        // The new size bytes and offset go into this header alone. The image keeps its old offset,
        // which the copy loop below still needs to find its data.
        auto header = image.header();
        header[9] = storedWidthByte(image);
        header[10] = static_cast<std::uint8_t>(image.Height);
        putInt32(header.data() + 13, layout.imageOffsets[static_cast<std::size_t>(i)]);
        out.write(header.data(), header.size());
    }
    for (int j = 0; j < ns; ++j) {
        auto header = pig.sounds[static_cast<std::size_t>(j)]->header();
        putInt32(header.data() + 16, layout.soundOffsets[static_cast<std::size_t>(j)]);
        out.write(header.data(), header.size());
    }

    for (int i = 0; i < nb; ++i) {
        const auto index = static_cast<std::size_t>(i);
        const TTexture& image = *pig.images[index];
        const std::int32_t size = layout.imageSizes[index];
        if (image.DataHandle) {
            copier.flush();
            writeBlock(*image.DataHandle, size, out);
        } else {
            // planLayout has refused a missing source for images without a DataHandle, so the
            // pointer can be followed here.
            const PigDataSource& src = *job.imageSource(index);
            copier.add(*src.file, src.dataStart + image.DataOffset, size);
        }
        // Every tenth image the pending copy is carried out, so that the gauge shows work really
        // done. Without a gauge, ranges can grow as long as the blocks adjoin.
        if (i % 10 == 0 && gauge.active()) copier.flush(), gauge.step(i);
    }
    for (int j = 0; j < ns; ++j) {
        const auto index = static_cast<std::size_t>(j);
        const TSound& sound = *pig.sounds[index];
        if (sound.DataHandle) {
            copier.flush();
            writeBlock(*sound.DataHandle, sound.Length, out);
        } else {
            const PigDataSource& src = *job.soundSource(index);
            copier.add(*src.file, src.dataStart + sound.DataOffset, soundDataSize(sound));
        }
        if (j % 10 == 0 && gauge.active()) copier.flush(), gauge.step(nb + j);
    }
    // The last range is still pending here, and commit would otherwise put an incomplete file in
    // place.
    copier.flush();
    atomic.commit(job.beforeRename, [&] {
        if (job.afterRename) job.afterRename(layout);
    });
    return layout;
}

// `layout` must come from writing this same `pig` with its lists unchanged, since entries are
// matched by index. Dropping the DataHandles frees the blocks; from then on the data is found in
// the written file alone.
void adoptLayout(PigContents& pig, const PigLayout& layout) {
    for (std::size_t i = 0; i < pig.images.size(); ++i) {
        TTexture& image = *pig.images[i];
        storeImageSize(image);
        image.DataOffset = layout.imageOffsets[i];
        image.DataSize = layout.imageSizes[i];
        image.OldOffset = 0;
        image.DataHandle.reset();
    }
    for (std::size_t j = 0; j < pig.sounds.size(); ++j) {
        TSound& sound = *pig.sounds[j];
        sound.DataOffset = layout.soundOffsets[j];
        sound.OldOffset = 0;
        sound.DataHandle.reset();
    }
    pig.dataStart = layout.dataStart;
}

namespace {

// Writes a PIG whose blocks lie in one file or in memory. With an empty sourcePath there is no
// source, so planLayout throws for any block not in memory, and a headerOffset above 0 fails for
// want of a prefix.
void writeFromOneSource(const std::string& sourcePath, const std::string& target, PigContents& pig,
                        std::int32_t headerOffset, Progress* progress, const std::string& caption) {
    BinaryFile file;
    if (!sourcePath.empty()) {
        file = BinaryFile::openRead(sourcePath);
        // The offsets in `pig` describe the file as it was read; if it has changed since, they
        // could point at other data.
        requireUnchanged(file, pig.stamp);
    }
    // Takes its own copy of dataStart, the old file's value, which adoptLayout later replaces in
    // `pig`.
    const PigDataSource source{file.isOpen() ? &file : nullptr, pig.dataStart};
    PigWriteJob job;
    job.target = target;
    job.pig = &pig;
    job.headerOffset = headerOffset;
    job.prefixSource = source.file;
    job.imageSource = [&](std::size_t) { return &source; };
    job.soundSource = [&](std::size_t) { return &source; };
    job.progress = progress;
    job.caption = caption;
    job.afterRename = [&](const PigLayout& layout) {
        adoptLayout(pig, layout);
        // The old stamp belongs to the old file. If the new one cannot be opened to take its
        // stamp, the empty one stays and the finished save is not reported as failed.
        pig.stamp = {};
        try {
            pig.stamp = BinaryFile::openRead(target).stamp();
        } catch (const FileError&) {
        }
    };
    writePigFile(job);
}

}  // namespace

void SaveMainPigAs(const std::string& oldPath, const std::string& target, PigContents& pig,
                   Progress* progress) {
    // Keeping headerOffset makes the writer copy the bytes before the counts from oldPath.
    writeFromOneSource(oldPath, target, pig, pig.headerOffset, progress, "Saving main PIG file");
}

void WritePatchFile(const std::string& sourcePath, const std::string& target, PigContents& patch) {
    writeFromOneSource(sourcePath, target, patch, 0, nullptr, "");
    // Set after the write has succeeded, to match the new file, whose counts are at 0.
    patch.headerOffset = 0;
}

}  // namespace yax
