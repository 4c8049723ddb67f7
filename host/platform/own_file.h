#pragma once
// A file the program writes for itself, readable by its user alone: the state of sharing, the
// credential key, a body received from the network. What differs between systems is how it is
// created, flushed to the disk and put in place of another.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "core/result.h"

namespace kaldeo::host::platform {

class OwnFile {
public:
    enum class Creation {
        New,      // none is opened when a file has that name
        Replace,  // an existing file of that name is emptied
    };
    // Opened for writing; nullopt when a new file was asked for and one of that name is there. The
    // error's detail names the path and the system's reason.
    static Result<std::optional<OwnFile>> create(const std::filesystem::path& path, Creation creation);

    OwnFile(OwnFile&& other) noexcept;
    OwnFile& operator=(OwnFile&& other) = delete;
    OwnFile(const OwnFile&) = delete;
    ~OwnFile();

    // Writes all of `size` bytes; false when the disk refuses them.
    bool write(const char* bytes, std::size_t size);
    // Waits until what was written is on the disk.
    bool flush();
    // Closes the file; false when the system reports that the writing failed.
    bool close();

private:
    explicit OwnFile(std::intptr_t handle) : handle_(handle) {}
    std::intptr_t handle_;
};

// Puts `from` in place of `to` in one step, replacing it, and sees the change reach the disk.
Result<void> replaceFile(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace kaldeo::host::platform
