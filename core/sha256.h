#pragma once
// SHA-256 (FIPS 180-4), for the browser, where the page may have no web cryptography interface:
// a streaming hasher, and the compression function itself on 32-bit words for callers that lay
// out their own blocks (the credential digest's inner loop).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kaldeo {

using Sha256Digest = std::array<std::uint8_t, 32>;
// The eight working words H0 … H7 between blocks.
using Sha256State = std::array<std::uint32_t, 8>;

inline constexpr std::size_t sha256BlockSize = 64;
inline constexpr Sha256State sha256InitialState = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                    0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// Folds one 64-byte block, given as 16 big-endian words, into `state`.
void sha256Compress(Sha256State& state, const std::uint32_t block[16]);

// Folds the last block of a 96-byte message whose final 32 bytes are `digest` (its words as they
// are), after its first block: what HMAC's inner and outer hashes of a 32-byte message come to
// once the key's block is in `state`. The block's padding is fixed, so it is folded in at compile time.
void sha256CompressDigestBlock(Sha256State& state, const Sha256State& digest);

// The state written out as the 32-byte digest (each word big-endian).
Sha256Digest sha256DigestOf(const Sha256State& state);

class Sha256 {
public:
    Sha256() = default;
    // Goes on from `state`, reached after `bytesSoFar` bytes (a whole number of blocks).
    Sha256(const Sha256State& state, std::uint64_t bytesSoFar) : state_(state), totalBytes_(bytesSoFar) {}

    void update(std::string_view bytes);
    // The working state; it stands for everything given so far once that is whole blocks.
    const Sha256State& state() const { return state_; }
    // The digest of everything given so far. The hasher is spent afterwards.
    Sha256Digest finish();

private:
    void compressBuffer();

    Sha256State state_ = sha256InitialState;
    std::array<std::uint8_t, sha256BlockSize> buffer_{};
    std::size_t buffered_ = 0;
    std::uint64_t totalBytes_ = 0;
};

Sha256Digest sha256(std::string_view bytes);

// The digest's bytes, to be hashed again or written out.
inline std::string_view digestBytes(const Sha256Digest& digest) {
    return std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size());
}

}  // namespace kaldeo
