#pragma once
// A file on disk read in pieces from a given offset: the file a page sent, received by the host.
#include <cstdio>
#include <filesystem>
#include <memory>

#include "core/byte_reader.h"

namespace kaldeo::host {

class FileSource : public ByteSource {
public:
    // The file's bytes from `offset` on; offsets given to seek count from there too.
    static Result<std::unique_ptr<FileSource>> open(const std::filesystem::path& path, std::uint64_t offset);
    ~FileSource() override;

    Result<std::size_t> read(char* into, std::size_t most) override;
    Result<void> seek(std::uint64_t offset) override;
    // Bytes from the starting offset to the end of the file.
    std::uint64_t size() const { return size_; }

private:
    FileSource(std::FILE* file, std::uint64_t start, std::uint64_t size) : file_(file), start_(start), size_(size) {}

    std::FILE* file_;
    std::uint64_t start_;
    std::uint64_t size_;
};

}  // namespace kaldeo::host
