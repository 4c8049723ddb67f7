/*
 * ByteReader keeps one buffer filled from a ByteSource. peek serves bytes from the buffer and
 * calls refill when it is spent. refill records either the end or a source failure in ended_, so
 * the source is not read again. seek restarts the buffer at a new offset.
 */
#include "core/byte_reader.h"

#include <algorithm>
#include <cstring>

namespace kaldeo {

Result<void> ByteSource::seek(std::uint64_t) { return makeError("Lecture impossible.", "this source cannot seek"); }

Result<std::size_t> TextSource::read(char* into, std::size_t most) {
    const std::size_t count = std::min(most, text_.size() - position_);
    std::memcpy(into, text_.data() + position_, count);
    position_ += count;
    return count;
}

Result<void> TextSource::seek(std::uint64_t offset) {
    if (offset > text_.size()) return makeError("Lecture impossible.", "seek past the end of the text");
    position_ = static_cast<std::size_t>(offset);
    return {};
}

ByteReader::ByteReader(ByteSource& source, std::size_t bufferBytes) : source_(source), buffer_(std::max<std::size_t>(bufferBytes, 1), '\0') {}

int ByteReader::refill() {
    if (ended_) return -1;
    // base_ grows by the size of the spent buffer, so position() stays the count of bytes since
    // the start or since the last seek.
    base_ += end_;
    next_ = end_ = 0;
    auto read = source_.read(buffer_.data(), buffer_.size());
    if (!read.ok()) {
        failure_ = read.error();
        ended_ = true;
        return -1;
    }
    end_ = read.value();
    if (end_ == 0) {
        ended_ = true;
        return -1;
    }
    return static_cast<unsigned char>(buffer_[0]);
}

void ByteReader::skipSpace() {
    for (int c = peek(); c == ' ' || c == '\n' || c == '\r' || c == '\t'; c = peek()) ++next_;
}

bool ByteReader::consume(char c) {
    skipSpace();
    if (peek() != static_cast<unsigned char>(c)) return false;
    ++next_;
    return true;
}

Result<void> ByteReader::seek(std::uint64_t offset) {
    // A recorded failure blocks seeking. Otherwise ended_ is cleared below, so reading resumes
    // from the new offset.
    if (failure_) return *failure_;
    KALDEO_TRY(source_.seek(offset));
    base_ = offset;
    next_ = end_ = 0;
    ended_ = false;
    return {};
}

}  // namespace kaldeo
