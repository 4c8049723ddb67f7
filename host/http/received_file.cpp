#include "host/http/received_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "host/crypto/random.h"

namespace kaldeo::host::http {

Result<std::shared_ptr<ReceivedFile>> ReceivedFile::create(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
    const auto name = randomHex(16);
    if (!name) return makeError("Réception du fichier impossible.", "random source failed");
    const std::filesystem::path path = folder / ("recu-" + *name);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return makeError("Réception du fichier impossible.", "open " + path.string() + ": " + std::generic_category().message(errno));
    return std::shared_ptr<ReceivedFile>(new ReceivedFile(path, fd));
}

ReceivedFile::~ReceivedFile() {
    if (fd_ >= 0) ::close(fd_);
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

bool ReceivedFile::append(const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd_, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
        size_ += static_cast<std::uint64_t>(written);
    }
    return true;
}

bool ReceivedFile::finish() {
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    return closed;
}

}  // namespace kaldeo::host::http
