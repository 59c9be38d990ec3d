#include "Dxa.h"

#include <zip.h>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "AtomicFile.h"
#include "FileError.h"
#include "FileLock.h"
#include "LoadedLibrary.h"
#include "Paths.h"

namespace yax {

namespace {

// clang-format off
#define YAX_ZIP_FUNCTIONS(F) \
    F(zip_close) F(zip_discard) F(zip_error_fini) F(zip_error_init) F(zip_error_strerror) F(zip_file_add) \
    F(zip_file_set_mtime) F(zip_open_from_source) F(zip_set_file_compression) F(zip_source_buffer) \
    F(zip_source_buffer_create) F(zip_source_close) F(zip_source_free) F(zip_source_keep) \
    F(zip_source_open) F(zip_source_read) F(zip_source_zip) F(zip_strerror)
// clang-format on

struct ZipLibrary {
#define YAX_ZIP_POINTER(name) decltype(&::name) name = nullptr;
    YAX_ZIP_FUNCTIONS(YAX_ZIP_POINTER)
#undef YAX_ZIP_POINTER
    std::string whyNot;  // empty once every function is there
};

// libzip, loaded when the first archive is written.
const ZipLibrary& libzip() {
    static const ZipLibrary library = [] {
        ZipLibrary z;
        LoadedLibrary loaded({"libzip.so.4", "libzip.so.5", "libzip.so"});
        bool found = loaded.loaded();
#define YAX_ZIP_BIND(name) found = found && loaded.bind(z.name, #name);
        YAX_ZIP_FUNCTIONS(YAX_ZIP_BIND)
#undef YAX_ZIP_BIND
        if (!found) z.whyNot = loaded.whyNot();
        return z;
    }();
    return library;
}

struct SourceFree {
    void operator()(zip_source_t* source) const { libzip().zip_source_free(source); }
};
using SourceHandle = std::unique_ptr<zip_source_t, SourceFree>;

// The archive is built in memory, so that libzip never writes a file of its own; the bytes then
// go to disk through our own crash-safe write.
class ZipArchive {
public:
    // A new, empty archive over a memory buffer.
    explicit ZipArchive(const std::string& target) : target_(target) {
        zip_error_t error;
        libzip().zip_error_init(&error);
        buffer_ = libzip().zip_source_buffer_create(nullptr, 0, 0, &error);
        if (buffer_) {
            libzip().zip_source_keep(buffer_);
            zip_ = libzip().zip_open_from_source(buffer_, ZIP_TRUNCATE, &error);
        }
        if (!zip_) fail(libzip().zip_error_strerror(&error), &error);
        libzip().zip_error_fini(&error);
    }
    // An archive read back from the buffer of a closed one.
    ZipArchive(const std::string& target, SourceHandle buffer) : target_(target), buffer_(buffer.release()) {
        zip_error_t error;
        libzip().zip_error_init(&error);
        libzip().zip_source_keep(buffer_);
        zip_ = libzip().zip_open_from_source(buffer_, ZIP_RDONLY, &error);
        if (!zip_) fail(libzip().zip_error_strerror(&error), &error);
        libzip().zip_error_fini(&error);
    }
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;
    ~ZipArchive() {
        if (zip_) libzip().zip_discard(zip_);
        if (buffer_) libzip().zip_source_free(buffer_);
    }

    zip_t* get() { return zip_; }

    void add(const std::string& name, zip_source_t* source, zip_int32_t method, int level,
             std::int64_t modified = 0) {
        if (!source) fail(libzip().zip_strerror(zip_));
        const zip_int64_t index = libzip().zip_file_add(zip_, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            libzip().zip_source_free(source);
            fail(libzip().zip_strerror(zip_));
        }
        if (modified > 0 && libzip().zip_file_set_mtime(zip_, static_cast<zip_uint64_t>(index),
                                                        static_cast<time_t>(modified), 0) != 0)
            fail(libzip().zip_strerror(zip_));
        // The same method as the source's data takes its compressed bytes as they are.
        if (libzip().zip_set_file_compression(zip_, static_cast<zip_uint64_t>(index), method,
                                              static_cast<zip_uint32_t>(level)) != 0)
            fail(libzip().zip_strerror(zip_));
    }

    // Writes the archive into its buffer and hands the buffer, now the whole zip file, to the caller.
    SourceHandle close() {
        if (libzip().zip_close(zip_) != 0) fail(libzip().zip_strerror(zip_));
        zip_ = nullptr;
        return SourceHandle(std::exchange(buffer_, nullptr));
    }

    [[noreturn]] void fail(const char* reason, zip_error_t* error = nullptr) {
        const std::string text = reason ? reason : "the zip library failed";
        if (error) libzip().zip_error_fini(error);
        throw FileError(target_, "write", text);
    }

private:
    std::string target_;
    zip_source_t* buffer_ = nullptr;
    zip_t* zip_ = nullptr;
};

void copyBufferTo(zip_source_t* buffer, BinaryFile& out, const std::string& target) {
    if (libzip().zip_source_open(buffer) != 0) throw FileError(target, "write", "the zip library failed");
    std::vector<std::uint8_t> chunk(1 << 20);
    for (;;) {
        const zip_int64_t n = libzip().zip_source_read(buffer, chunk.data(), chunk.size());
        if (n < 0) {
            libzip().zip_source_close(buffer);
            throw FileError(target, "write", "the zip library failed");
        }
        if (n == 0) break;
        out.write(chunk.data(), static_cast<std::size_t>(n));
    }
    libzip().zip_source_close(buffer);
}

}  // namespace

void writeDxa(const std::string& target, const std::vector<DxaFile>& files, int level) {
    if (!libzip().whyNot.empty()) throw FileError(target, "write", libzip().whyNot);
    for (const DxaFile& file : files)
        if (!isSafeFileName(file.name) || !file.data)
            throw FileError(target, "write", "\"" + file.name + "\" cannot be a file name in the archive");
    level = std::clamp(level, 0, 9);
    const zip_int32_t method = level == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE;

    // Each distinct block is compressed once, into a staging archive; the final archive then
    // takes the compressed bytes as they are under every name that shares the block.
    std::map<const std::vector<std::uint8_t>*, zip_uint64_t> staged;
    ZipArchive staging(target);
    for (const DxaFile& file : files) {
        if (staged.count(file.data.get())) continue;
        const auto& bytes = *file.data;
        const zip_uint64_t index = staged.size();
        staging.add(std::to_string(index),
                    libzip().zip_source_buffer(staging.get(), bytes.data(), bytes.size(), 0), method, level,
                    file.modified);
        staged.emplace(file.data.get(), index);
    }
    ZipArchive compressed(target, staging.close());

    ZipArchive archive(target);
    for (const DxaFile& file : files)
        archive.add(file.name,
                    libzip().zip_source_zip(archive.get(), compressed.get(), staged.at(file.data.get()),
                                            ZIP_FL_COMPRESSED, 0, -1),
                    method, level, file.modified);
    const SourceHandle bytes = archive.close();

    const FileLock lock(target);
    AtomicFile out(target);
    copyBufferTo(bytes.get(), out.file(), target);
    out.commit();
}

}  // namespace yax
