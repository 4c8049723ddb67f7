/*
 * Backs OwnFile with a POSIX descriptor held in handle_, set to -1 once moved from or closed, so
 * the destructor closes only an open one. Files are created with mode 0600 and O_CLOEXEC.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/platform/own_file.h"

namespace kaldeo::host::platform {

namespace {

int fdOf(std::intptr_t handle) { return static_cast<int>(handle); }

}  // namespace

Result<std::optional<OwnFile>> OwnFile::create(const std::filesystem::path& path, Creation creation) {
    // With New, O_EXCL makes open fail with EEXIST on an existing name, returned as nullopt rather
    // than an error; with Replace, O_TRUNC empties it.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (creation == Creation::New ? O_EXCL : O_TRUNC);
    const int fd = ::open(path.c_str(), flags, 0600);
    if (fd < 0) {
        if (errno == EEXIST) return std::optional<OwnFile>();
        return makeError("", path.string() + ": open: " + std::strerror(errno));
    }
    return std::optional<OwnFile>(OwnFile(fd));
}

OwnFile::OwnFile(OwnFile&& other) noexcept : handle_(other.handle_) { other.handle_ = -1; }

OwnFile::~OwnFile() {
    if (handle_ >= 0) ::close(fdOf(handle_));
}

bool OwnFile::write(const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fdOf(handle_), bytes, size);
        // A write interrupted by a signal is retried; a short write advances and loops, and zero
        // written counts as failure so the loop cannot spin.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool OwnFile::flush() { return ::fsync(fdOf(handle_)) == 0; }

bool OwnFile::close() {
    const bool closed = ::close(fdOf(handle_)) == 0;
    // Set to -1 whatever close returned, so the destructor never closes it again.
    handle_ = -1;
    return closed;
}

Result<void> replaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return makeError("", to.string() + ": rename: " + std::strerror(errno));
    // The rename itself reaches the disk with the folder's entry.
    const int folder = ::open(to.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The rename has already succeeded, so a folder that cannot be opened or synced is not
    // reported.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return {};
}

}  // namespace kaldeo::host::platform
