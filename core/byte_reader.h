#pragma once
// Reading a text of any size in pieces: a source hands out bytes, a reader keeps one buffer of them
// and is read character by character. A backup file of a few gigabytes thus goes through a
// megabyte of memory, whether it lies on disk or is produced on the fly by a decryption.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace kaldeo {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to `most` bytes into `into`: how many, 0 at the end. A failure (the disk, or data that fail
    // their authentication) is an error, and the source is not read again.
    virtual Result<std::size_t> read(char* into, std::size_t most) = 0;
    // Goes to `offset` bytes from the source's start, for sources that can.
    virtual Result<void> seek(std::uint64_t offset);
};

// A text already in memory, which must outlive the source.
class TextSource : public ByteSource {
public:
    explicit TextSource(std::string_view text) : text_(text) {}
    Result<std::size_t> read(char* into, std::size_t most) override;
    Result<void> seek(std::uint64_t offset) override;

private:
    std::string_view text_;
    std::size_t position_ = 0;
};

class ByteReader {
public:
    static constexpr std::size_t defaultBufferBytes = std::size_t{1} << 20;

    explicit ByteReader(ByteSource& source, std::size_t bufferBytes = defaultBufferBytes);

    // The next byte (0 to 255) without taking it; -1 at the end and after a failure.
    int peek() { return next_ < end_ ? static_cast<unsigned char>(buffer_[next_]) : refill(); }
    // The next byte, taken; -1 at the end and after a failure.
    int take() {
        const int c = peek();
        if (c >= 0) ++next_;
        return c;
    }
    void skipSpace();
    // Takes `c` when it comes next after white space.
    bool consume(char c);
    // The bytes already in the buffer, for a reader that scans them in a tight loop and then skips
    // what it took; empty when the buffer is spent (peek refills it).
    std::string_view buffered() const { return std::string_view(buffer_.data() + next_, end_ - next_); }
    void skip(std::size_t count) { next_ += count; }
    // Bytes taken since the start (or since the offset of the last seek).
    std::uint64_t position() const { return base_ + next_; }
    // Goes to `offset` in the source; the buffer starts again from there.
    Result<void> seek(std::uint64_t offset);
    // Why the reading stopped early, when the source failed.
    const std::optional<Error>& failure() const { return failure_; }

private:
    int refill();

    ByteSource& source_;
    std::string buffer_;
    std::size_t next_ = 0, end_ = 0;
    std::uint64_t base_ = 0;  // position of the buffer's first byte
    bool ended_ = false;
    std::optional<Error> failure_;
};

}  // namespace kaldeo
