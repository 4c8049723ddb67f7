/*
 * Makes a body file under a random name in a folder limited to its owner, appends to it while
 * counting the bytes, closes it on finish, and removes it from disk when the object is destroyed.
 * After finish, append returns false.
 */
#include "host/http/received_file.h"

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
    auto created = platform::OwnFile::create(path, platform::OwnFile::Creation::New);
    if (!created.ok()) return makeError("Réception du fichier impossible.", created.error().detail);
    // No error but no file means the random name was already taken: creation with New never opens
    // an existing path.
    if (!created.value()) return makeError("Réception du fichier impossible.", path.string() + " already exists");
    return std::shared_ptr<ReceivedFile>(new ReceivedFile(path, std::move(*std::move(created).value())));
}

ReceivedFile::~ReceivedFile() {
    // The handle is closed before the path is removed.
    file_.reset();
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

bool ReceivedFile::append(const char* bytes, std::size_t size) {
    if (!file_ || !file_->write(bytes, size)) return false;
    size_ += size;
    return true;
}

bool ReceivedFile::finish() {
    // The result reports whether the close succeeded. It is false when the file was already
    // finished.
    const bool closed = file_ && file_->close();
    file_.reset();
    return closed;
}

}  // namespace kaldeo::host::http
