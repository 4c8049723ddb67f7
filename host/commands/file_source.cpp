/*
 * Exposes a received file as a byte source that begins at a given offset. open checks the offset
 * against the file's size, keeps the remaining length and seeks to the start. Offsets given to
 * seek count from that start and cannot go past the remaining length.
 */
#include "host/commands/file_source.h"

#include <system_error>

#include "host/platform/platform.h"

namespace kaldeo::host {

namespace {

Error unreadable(const std::string& detail) { return makeError("Lecture du fichier impossible.", detail); }

}  // namespace

Result<std::unique_ptr<FileSource>> FileSource::open(const std::filesystem::path& path, std::uint64_t offset) {
    std::error_code error;
    const std::uintmax_t length = std::filesystem::file_size(path, error);
    // An offset equal to the file's length is allowed and gives an empty source.
    if (error || offset > length) return unreadable("size of " + path.string() + ": " + (error ? error.message() : "offset past the end"));
    std::FILE* file = platform::openFile(path, "rb");
    if (!file) return unreadable("open " + path.string());
    auto source = std::unique_ptr<FileSource>(new FileSource(file, offset, length - offset));
    // Positions the stream at the starting offset, since a newly opened file is read from its
    // first byte.
    KALDEO_TRY(source->seek(0));
    return source;
}

FileSource::~FileSource() { std::fclose(file_); }

Result<std::size_t> FileSource::read(char* into, std::size_t most) {
    const std::size_t count = std::fread(into, 1, most, file_);
    // A zero count with no error flag means end of file and is returned as 0.
    if (count == 0 && std::ferror(file_)) return unreadable("read failed");
    return count;
}

Result<void> FileSource::seek(std::uint64_t offset) {
    // seek(size_) is allowed and leaves the next read at end of file.
    if (offset > size_ || fseeko(file_, static_cast<off_t>(start_ + offset), SEEK_SET) != 0) return unreadable("seek failed");
    return {};
}

}  // namespace kaldeo::host
