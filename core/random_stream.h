#pragma once
// Random bytes for the application's pure update, which has no random source of its own: the
// runtime draws a 32-byte seed from the platform's secure source once per page and hands it over
// in the start-up environment, and every salt and identifier is drawn from it. Block n of the
// stream is SHA-256(seed ‖ n), n a 64-bit big-endian counter from 0, and draws take the stream's
// bytes in order, a block's unused bytes going to the next draw. Without the seed, which stays in
// memory, the bytes cannot be told from random ones; with a fixed seed a test knows them all.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/sha256.h"

namespace kaldeo {

using RandomSeed = std::array<std::uint8_t, 32>;

class RandomStream {
public:
    explicit RandomStream(const RandomSeed& seed) : seed_(seed) {}

    // The next `count` bytes of the stream.
    std::string bytes(std::size_t count);
    // The next `byteCount` bytes as lowercase hexadecimal (16 bytes: a 32-character salt).
    std::string randomHex(std::size_t byteCount = 16);
    // A UUID version 4 in its 36-character lowercase form, from the next 16 bytes with the version
    // and variant bits set (RFC 4122, section 4.4).
    std::string uuidV4();

private:
    RandomSeed seed_;
    std::uint64_t counter_ = 0;
    Sha256Digest block_{};
    std::size_t used_ = block_.size();  // bytes of block_ already drawn
};

// A stream seeded from 64 hexadecimal characters; nullopt for any other text, so that a missing
// or cut seed never gives a stream anyone could predict.
std::optional<RandomStream> randomStreamFromHex(std::string_view seedHex);

}  // namespace kaldeo
