/*
 * Computes SHA-256, as a streaming hasher and as a bare compression function on 32-bit words.
 * update fills a 64-byte buffer and passes each full block through compressBuffer, which reads
 * big-endian words for sha256Compress. finish pads the tail, compresses the last one or two blocks
 * and writes the state out with sha256DigestOf. Every compression runs in compressWords, whose 64
 * rounds are unrolled by macros that rotate the variables' names instead of their values and keep
 * the message schedule in a 16-word ring.
 */
#include "core/sha256.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace kaldeo {

namespace {

// One constant per round, indexed by the round number.
constexpr std::uint32_t roundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// The big sigmas mix the working variables in each round; the small sigmas, which end in a shift,
// extend the schedule from round 16 on.
inline std::uint32_t bigSigma0(std::uint32_t x) { return std::rotr(x, 2) ^ std::rotr(x, 13) ^ std::rotr(x, 22); }
inline std::uint32_t bigSigma1(std::uint32_t x) { return std::rotr(x, 6) ^ std::rotr(x, 11) ^ std::rotr(x, 25); }
inline std::uint32_t smallSigma0(std::uint32_t x) { return std::rotr(x, 7) ^ std::rotr(x, 18) ^ (x >> 3); }
inline std::uint32_t smallSigma1(std::uint32_t x) { return std::rotr(x, 17) ^ std::rotr(x, 19) ^ (x >> 10); }

// The first byte is the most significant: 01 02 03 04 gives 0x01020304.
std::uint32_t bigEndianWord(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

}  // namespace

// One round, with the eight working variables named in their current roles: instead of moving
// every variable along after each round, the next round is written with the names rotated. From
// round 16 on, the schedule word is computed in place in the ring of the last 16. `bc` carries
// b ^ c, the previous round's a ^ b, into the majority function.
#define KALDEO_SHA256_ROUND(a, b, c, d, e, f, g, h, i)                                                                   \
    do {                                                                                                                 \
        if constexpr ((i) >= 16)                                                                                         \
            w[(i) & 15] += smallSigma1(w[((i) - 2) & 15]) + w[((i) - 7) & 15] + smallSigma0(w[((i) - 15) & 15]);         \
        const std::uint32_t t1 = h + (roundConstants[i] + w[(i) & 15]) + (g ^ (e & (f ^ g))) + bigSigma1(e);            \
        const std::uint32_t ab = a ^ b;                                                                                  \
        const std::uint32_t t2 = bigSigma0(a) + ((ab & bc) ^ b);                                                         \
        bc = ab;                                                                                                         \
        d += t1;                                                                                                         \
        h = t1 + t2;                                                                                                     \
    } while (false)

// The names rotate one place per round, so after eight rounds each variable is back in its role
// and the next group can start from a again.
#define KALDEO_SHA256_EIGHT_ROUNDS(i)                       \
    KALDEO_SHA256_ROUND(a, b, c, d, e, f, g, h, i);         \
    KALDEO_SHA256_ROUND(h, a, b, c, d, e, f, g, (i) + 1);   \
    KALDEO_SHA256_ROUND(g, h, a, b, c, d, e, f, (i) + 2);   \
    KALDEO_SHA256_ROUND(f, g, h, a, b, c, d, e, (i) + 3);   \
    KALDEO_SHA256_ROUND(e, f, g, h, a, b, c, d, (i) + 4);   \
    KALDEO_SHA256_ROUND(d, e, f, g, h, a, b, c, (i) + 5);   \
    KALDEO_SHA256_ROUND(c, d, e, f, g, h, a, b, (i) + 6);   \
    KALDEO_SHA256_ROUND(b, c, d, e, f, g, h, a, (i) + 7)

namespace {

// Inlined into each caller, so that words the caller knows (the fixed padding of a digest block)
// are folded into the rounds at compile time.
[[gnu::always_inline]] inline void compressWords(Sha256State& state, std::uint32_t (&w)[16]) {
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4], f = state[5], g = state[6], h = state[7];
    // Round 0's majority needs b ^ c; each later round inherits the previous round's a ^ b.
    std::uint32_t bc = b ^ c;
    KALDEO_SHA256_EIGHT_ROUNDS(0);
    KALDEO_SHA256_EIGHT_ROUNDS(8);
    KALDEO_SHA256_EIGHT_ROUNDS(16);
    KALDEO_SHA256_EIGHT_ROUNDS(24);
    KALDEO_SHA256_EIGHT_ROUNDS(32);
    KALDEO_SHA256_EIGHT_ROUNDS(40);
    KALDEO_SHA256_EIGHT_ROUNDS(48);
    KALDEO_SHA256_EIGHT_ROUNDS(56);
    // The block's result is added into the incoming state; unsigned words wrap modulo 2^32.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
}

}  // namespace

#undef KALDEO_SHA256_EIGHT_ROUNDS
#undef KALDEO_SHA256_ROUND

// The block is copied because compressWords rewrites w in place from round 16 on; the caller's
// block stays unchanged.
void sha256Compress(Sha256State& state, const std::uint32_t block[16]) {
    std::uint32_t w[16];
    for (int i = 0; i < 16; ++i) w[i] = block[i];
    compressWords(state, w);
}

void sha256CompressDigestBlock(Sha256State& state, const Sha256State& digest) {
    // Words 0–7 are the digest, 0x80000000 is the 1 bit right after its 32 bytes, words 9–14 are
    // zero, and the last word is the length, (64 + 32) × 8 = 768 bits. state must already hold the
    // first block.
    std::uint32_t w[16] = {digest[0], digest[1], digest[2], digest[3], digest[4], digest[5], digest[6], digest[7],
                           0x80000000, 0, 0, 0, 0, 0, 0, (sha256BlockSize + 32) * 8};
    compressWords(state, w);
}

Sha256Digest sha256DigestOf(const Sha256State& state) {
    Sha256Digest digest;
    for (std::size_t i = 0; i < state.size(); ++i) {
        digest[4 * i] = static_cast<std::uint8_t>(state[i] >> 24);
        digest[4 * i + 1] = static_cast<std::uint8_t>(state[i] >> 16);
        digest[4 * i + 2] = static_cast<std::uint8_t>(state[i] >> 8);
        digest[4 * i + 3] = static_cast<std::uint8_t>(state[i]);
    }
    return digest;
}

// Called only with a whole block, either filled by update or padded by finish; resetting buffered_
// restarts filling at byte 0.
void Sha256::compressBuffer() {
    std::uint32_t block[16];
    for (int i = 0; i < 16; ++i) block[i] = bigEndianWord(buffer_.data() + 4 * i);
    sha256Compress(state_, block);
    buffered_ = 0;
}

// Full blocks are compressed at once, so buffered_ stays below 64 between calls, which finish
// needs for its 0x80 byte. With 60 bytes buffered and 10 given, 4 complete a block and 6 stay
// buffered.
void Sha256::update(std::string_view bytes) {
    totalBytes_ += bytes.size();
    while (!bytes.empty()) {
        const std::size_t taken = std::min(bytes.size(), sha256BlockSize - buffered_);
        std::memcpy(buffer_.data() + buffered_, bytes.data(), taken);
        buffered_ += taken;
        bytes.remove_prefix(taken);
        if (buffered_ == sha256BlockSize) compressBuffer();
    }
}

// The message is followed by one 1 bit, zeros up to 8 bytes short of a block boundary, and its
// length in bits as a 64-bit big-endian integer.
Sha256Digest Sha256::finish() {
    const std::uint64_t totalBits = totalBytes_ * 8;
    buffer_[buffered_++] = 0x80;
    // The 8-byte length fits only if at most 56 bytes are used: 55 buffered before 0x80 fit, but
    // 56 become 57 and force an extra block of zeros.
    if (buffered_ > sha256BlockSize - 8) {
        std::memset(buffer_.data() + buffered_, 0, sha256BlockSize - buffered_);
        compressBuffer();
    }
    // After an extra block buffered_ is 0, and this zeroes bytes 0–55.
    std::memset(buffer_.data() + buffered_, 0, sha256BlockSize - 8 - buffered_);
    // The least significant byte goes last, so the length ends up big-endian.
    for (int i = 0; i < 8; ++i) buffer_[sha256BlockSize - 1 - i] = static_cast<std::uint8_t>(totalBits >> (8 * i));
    compressBuffer();
    return sha256DigestOf(state_);
}

Sha256Digest sha256(std::string_view bytes) {
    Sha256 hasher;
    hasher.update(bytes);
    return hasher.finish();
}

}  // namespace kaldeo
