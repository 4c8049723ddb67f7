/*
 * Produces a repeatable byte stream from a fixed seed. Each block is the SHA-256 digest of the
 * seed followed by an eight-byte counter. Each call draws from the block where the last call
 * stopped, so the same seed gives the same bytes, hex and UUIDs in the same call order.
 */
#include "core/random_stream.h"

#include <algorithm>

#include "core/hex_text.h"

namespace kaldeo {

std::string RandomStream::bytes(std::size_t count) {
    std::string out;
    out.reserve(count);
    while (out.size() < count) {
        if (used_ == block_.size()) {
            Sha256 hasher;
            hasher.update(std::string_view(reinterpret_cast<const char*>(seed_.data()), seed_.size()));
            char counter[8];
            // The counter is written big-endian: counter 1 gives seven zero bytes, then 0x01.
            for (int i = 0; i < 8; ++i) counter[i] = static_cast<char>(counter_ >> (56 - 8 * i));
            hasher.update(std::string_view(counter, sizeof counter));
            block_ = hasher.finish();
            ++counter_;
            used_ = 0;
        }
        // Takes whichever is fewer: the bytes still needed or the bytes left in the current block.
        const std::size_t taken = std::min(count - out.size(), block_.size() - used_);
        out.append(reinterpret_cast<const char*>(block_.data()) + used_, taken);
        used_ += taken;
    }
    return out;
}

std::string RandomStream::randomHex(std::size_t byteCount) { return lowercaseHex(bytes(byteCount)); }

std::string RandomStream::uuidV4() {
    std::string drawn = bytes(16);
    // Sets the version nibble to 4 and the top two bits of byte 8 to 10, the standard marks of a
    // version-4 UUID. The other bits stay as drawn.
    drawn[6] = static_cast<char>((drawn[6] & 0x0f) | 0x40);
    drawn[8] = static_cast<char>((drawn[8] & 0x3f) | 0x80);
    const std::string hex = lowercaseHex(drawn);
    // The 32 hex digits are split 8-4-4-4-12.
    return hex.substr(0, 8) + '-' + hex.substr(8, 4) + '-' + hex.substr(12, 4) + '-' + hex.substr(16, 4) + '-' + hex.substr(20);
}

std::optional<RandomStream> randomStreamFromHex(std::string_view seedHex) {
    const auto bytes = bytesOfHex(seedHex);
    RandomSeed seed;
    // Refuses hex that does not decode, or whose byte count differs from the seed size.
    if (!bytes || bytes->size() != seed.size()) return std::nullopt;
    std::copy(bytes->begin(), bytes->end(), seed.begin());
    return RandomStream(seed);
}

}  // namespace kaldeo
