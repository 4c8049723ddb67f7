#pragma once
// A request body written to disk as it arrived: a backup of a few gigabytes goes through the host
// without being held in memory. The file is the host's own, readable by its user alone, and goes
// when the last holder lets it go.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "core/result.h"
#include "host/platform/own_file.h"

namespace kaldeo::host::http {

class ReceivedFile {
public:
    // A new empty file in `folder`, under a name drawn at random.
    static Result<std::shared_ptr<ReceivedFile>> create(const std::filesystem::path& folder);
    ReceivedFile(const ReceivedFile&) = delete;
    ReceivedFile& operator=(const ReceivedFile&) = delete;
    ~ReceivedFile();

    // Appends `size` bytes; false when the disk refuses them.
    bool append(const char* bytes, std::size_t size);
    // Closes the file for writing: what it holds is then read from its path.
    bool finish();
    const std::filesystem::path& path() const { return path_; }
    std::uint64_t size() const { return size_; }

private:
    ReceivedFile(std::filesystem::path path, platform::OwnFile file) : path_(std::move(path)), file_(std::move(file)) {}

    std::filesystem::path path_;
    std::optional<platform::OwnFile> file_;
    std::uint64_t size_ = 0;
};

}  // namespace kaldeo::host::http
