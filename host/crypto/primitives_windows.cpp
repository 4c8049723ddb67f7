/*
 * Implements the primitives over CNG. Random bytes, SHA-256 and PBKDF2 use algorithm handles
 * opened on first use and shared afterwards. AES-256-GCM is built by hand on CNG's AES in ECB
 * mode: begin derives the hash key H, the first counter and the tag mask; update XORs key stream
 * drawn in batches and feeds the ciphertext to GHASH; the finish calls append the bit length and
 * mask the hash. The GHASH object and the tag mask are only set by a successful begin, so update
 * and finish rely on start having returned the cipher.
 */
#include <windows.h>
#include <bcrypt.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

#include "host/crypto/primitives.h"

namespace kaldeo::host::crypto {

namespace {

// NTSTATUS values of zero or above count as success; warnings and errors are negative.
bool succeeded(NTSTATUS status) { return status >= 0; }

// The algorithm providers, opened once for the process and shared by its threads (CNG allows it).
BCRYPT_ALG_HANDLE provider(const wchar_t* algorithm, ULONG flags) {
    BCRYPT_ALG_HANDLE handle = nullptr;
    // Null when the provider cannot be opened; every caller checks for it.
    return succeeded(BCryptOpenAlgorithmProvider(&handle, algorithm, nullptr, flags)) ? handle : nullptr;
}

BCRYPT_ALG_HANDLE sha256Provider() {
    // A function-local static is initialised once even when several threads arrive together; a
    // failure stays cached as null.
    static const BCRYPT_ALG_HANDLE handle = provider(BCRYPT_SHA256_ALGORITHM, 0);
    return handle;
}

BCRYPT_ALG_HANDLE hmacSha256Provider() {
    static const BCRYPT_ALG_HANDLE handle = provider(BCRYPT_SHA256_ALGORITHM, BCRYPT_ALG_HANDLE_HMAC_FLAG);
    return handle;
}

BCRYPT_ALG_HANDLE aesEcbProvider() {
    static const BCRYPT_ALG_HANDLE handle = [] {
        BCRYPT_ALG_HANDLE aes = provider(BCRYPT_AES_ALGORITHM, 0);
        // ECB over single blocks is the bare AES block function that counter mode and the hash key
        // need. When the mode cannot be set, the handle is closed and null is cached.
        if (aes && !succeeded(BCryptSetProperty(aes, BCRYPT_CHAINING_MODE, reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(BCRYPT_CHAIN_MODE_ECB)),
                                                sizeof(BCRYPT_CHAIN_MODE_ECB), 0))) {
            BCryptCloseAlgorithmProvider(aes, 0);
            return BCRYPT_ALG_HANDLE{};
        }
        return aes;
    }();
    return handle;
}

using Block = std::array<std::uint8_t, 16>;

std::uint64_t bigEndian64(const std::uint8_t* bytes) {
    std::uint64_t value = 0;
    // Example: bytes 01 02 03 04 05 06 07 08 give 0x0102030405060708.
    for (int i = 0; i < 8; ++i) value = (value << 8) | bytes[i];
    return value;
}

void putBigEndian64(std::uint64_t value, std::uint8_t* bytes) {
    // The inverse of bigEndian64: the least significant byte goes to the last position.
    for (int i = 7; i >= 0; --i, value >>= 8) bytes[i] = static_cast<std::uint8_t>(value);
}

// GHASH, the authenticating hash of GCM, over 16-byte blocks under the hash key H: each block is
// added to the state, which is then multiplied by H in GF(2^128) (bits taken most significant first).
class Ghash {
public:
    // H is kept as two 64-bit halves, its first byte the most significant of the high half.
    explicit Ghash(const Block& h) : hHigh_(bigEndian64(h.data())), hLow_(bigEndian64(h.data() + 8)) {}

    void absorb(const std::uint8_t* bytes, std::size_t length) {
        for (std::size_t i = 0; i < length; ++i) {
            // Bytes are buffered until 16 have come; a partial block waits for more input or for
            // padToBlock.
            pending_[filled_++] = bytes[i];
            if (filled_ == pending_.size()) flushBlock();
        }
    }
    // Pads what is pending with zeros to a whole block.
    void padToBlock() {
        // Nothing is padded when the last block was full, so a length that is a multiple of 16
        // adds no zero block.
        if (filled_ == 0) return;
        std::fill(pending_.begin() + static_cast<std::ptrdiff_t>(filled_), pending_.end(), 0);
        flushBlock();
    }
    Block value() const {
        Block out{};
        putBigEndian64(high_, out.data());
        putBigEndian64(low_, out.data() + 8);
        return out;
    }

private:
    void flushBlock() {
        // The block is added to the state by XOR, which is addition in GF(2^128), and the sum is
        // then multiplied by H.
        const std::uint64_t xHigh = high_ ^ bigEndian64(pending_.data());
        const std::uint64_t xLow = low_ ^ bigEndian64(pending_.data() + 8);
        std::uint64_t zHigh = 0, zLow = 0, vHigh = hHigh_, vLow = hLow_;
        for (int bit = 0; bit < 128; ++bit) {
            const std::uint64_t word = bit < 64 ? xHigh : xLow;
            // The mask is all ones when the bit numbered `bit`, counted from the most significant,
            // is set, so no branch depends on the data.
            const std::uint64_t mask = 0 - ((word >> (63 - (bit & 63))) & 1);
            zHigh ^= vHigh & mask;
            zLow ^= vLow & mask;
            // Shifting V right multiplies it by x in GCM's reflected bit order; a bit falling off
            // the end is reduced by XOR with 0xE1 followed by zeros.
            const std::uint64_t carry = 0 - (vLow & 1);
            vLow = (vLow >> 1) | (vHigh << 63);
            vHigh = (vHigh >> 1) ^ (0xE100000000000000ULL & carry);
        }
        high_ = zHigh;
        low_ = zLow;
        filled_ = 0;
    }

    std::uint64_t hHigh_, hLow_;
    std::uint64_t high_ = 0, low_ = 0;
    Block pending_{};
    std::size_t filled_ = 0;
};

// GCM over CNG's AES block function: the counter mode's key stream is drawn a batch of blocks at
// a time, and GHASH runs here. CNG's own GCM needs each chained call to be a whole number of blocks
// and gives no way to check a tag at the end of a stream of arbitrary pieces.
class CngGcm final : public Aes256Gcm {
public:
    ~CngGcm() override {
        // The key handle is released and the leftover key stream, which together with the
        // ciphertext would give the text, is cleared.
        if (key_) BCryptDestroyKey(key_);
        wipe(stream_.data(), stream_.size());
    }

    bool begin(const Aes256Key& key, std::span<const std::uint8_t> iv, bool encrypting) {
        encrypting_ = encrypting;
        const BCRYPT_ALG_HANDLE aes = aesEcbProvider();
        if (!aes || iv.empty() ||
            !succeeded(BCryptGenerateSymmetricKey(aes, &key_, nullptr, 0, const_cast<PUCHAR>(key.data()), static_cast<ULONG>(key.size()), 0)))
            return false;
        Block h{};
        // H is the encryption of a block of zeros under the key.
        if (!encryptBlocks(h.data(), 1)) return false;
        ghash_.emplace(h);
        // A 12-byte IV gets the 32-bit counter 1 appended; any other length is hashed with GHASH
        // together with its bit length to give the first counter. Example: a 16-byte IV gives one
        // IV block and a lengths block holding 128.
        if (iv.size() == 12) {
            std::copy(iv.begin(), iv.end(), counter_.begin());
            counter_[15] = 1;
        } else {
            Ghash ivHash(h);
            ivHash.absorb(iv.data(), iv.size());
            ivHash.padToBlock();
            std::uint8_t lengths[16] = {};
            putBigEndian64(static_cast<std::uint64_t>(iv.size()) * 8, lengths + 8);
            ivHash.absorb(lengths, sizeof lengths);
            counter_ = ivHash.value();
        }
        // The first counter block, encrypted, masks the tag; the key stream starts at the next
        // counter, since refill increments before use.
        tagMask_ = counter_;
        if (!encryptBlocks(tagMask_.data(), 1)) return false;
        return true;
    }

    bool update(const std::uint8_t* in, std::size_t length, std::uint8_t* out) override {
        // GHASH always covers the ciphertext: the input when decrypting, the output when
        // encrypting. The input is absorbed before the loop because it is overwritten when out is
        // in.
        if (!encrypting_) ghash_->absorb(in, length);
        for (std::size_t done = 0; done < length;) {
            // Key stream left from an earlier call is used first, so pieces of any size line up
            // with the counter blocks.
            if (used_ == available_ && !refill(length - done)) return false;
            const std::size_t take = std::min(length - done, available_ - used_);
            for (std::size_t i = 0; i < take; ++i) out[done + i] = static_cast<std::uint8_t>(in[done + i] ^ stream_[used_ + i]);
            used_ += take;
            done += take;
        }
        if (encrypting_) ghash_->absorb(out, length);
        // The byte count goes into the lengths block; with no additional data, that block's first
        // half stays zero.
        textBytes_ += length;
        return true;
    }

    bool finishEncrypting(std::span<std::uint8_t, gcmTagBytes> tag) override {
        // finalTag pads and absorbs the lengths, so a second finish call would absorb them again
        // and give another value.
        const Block computed = finalTag();
        std::copy(computed.begin(), computed.end(), tag.begin());
        return true;
    }

    bool finishDecrypting(std::span<const std::uint8_t, gcmTagBytes> tag) override {
        const Block computed = finalTag();
        // All 16 bytes are compared in constant time.
        return constantTimeEqual(computed.data(), tag.data(), computed.size());
    }

private:
    bool encryptBlocks(std::uint8_t* blocks, std::size_t count) {
        ULONG written = 0;
        // count * 16 fits a ULONG: callers pass one block or one batch of at most 4096.
        const ULONG bytes = static_cast<ULONG>(count * 16);
        return succeeded(BCryptEncrypt(key_, blocks, bytes, nullptr, nullptr, 0, blocks, bytes, &written, 0)) && written == bytes;
    }

    // Draws the key stream for up to `wanted` more bytes (at least one block, at most a batch).
    bool refill(std::size_t wanted) {
        constexpr std::size_t batchBlocks = 4096;
        // Example: 20 wanted bytes draw 2 blocks (32 bytes), and the 12 unused bytes serve the
        // next call; 1 MiB is capped at 4096 blocks (64 KiB).
        const std::size_t blocks = std::clamp<std::size_t>((wanted + 15) / 16, 1, batchBlocks);
        stream_.resize(blocks * 16);
        for (std::size_t b = 0; b < blocks; ++b) {
            // inc32: the last four bytes count, wrapping, as the standard asks.
            for (int i = 15; i >= 12 && ++counter_[static_cast<std::size_t>(i)] == 0; --i) {
            }
            // Each block of the batch takes its own counter value, and the whole batch is then
            // encrypted in one call.
            std::copy(counter_.begin(), counter_.end(), stream_.begin() + static_cast<std::ptrdiff_t>(b * 16));
        }
        if (!encryptBlocks(stream_.data(), blocks)) return false;
        available_ = stream_.size();
        used_ = 0;
        return true;
    }

    Block finalTag() {
        ghash_->padToBlock();
        std::uint8_t lengths[16] = {};
        // The length is in bits: 100 bytes give 800 in the last eight bytes.
        putBigEndian64(textBytes_ * 8, lengths + 8);
        ghash_->absorb(lengths, sizeof lengths);
        Block tag = ghash_->value();
        // XOR with the encrypted first counter turns the hash into the tag.
        for (std::size_t i = 0; i < tag.size(); ++i) tag[i] ^= tagMask_[i];
        return tag;
    }

    BCRYPT_KEY_HANDLE key_ = nullptr;
    bool encrypting_ = true;
    std::optional<Ghash> ghash_;
    Block counter_{};
    Block tagMask_{};
    // Key stream of the latest batch; available_ is its size and used_ how much of it is spent.
    std::vector<std::uint8_t> stream_;
    std::size_t available_ = 0;
    std::size_t used_ = 0;
    std::uint64_t textBytes_ = 0;
};

}  // namespace

bool randomBytes(std::span<std::uint8_t> out) {
    for (std::size_t done = 0; done < out.size();) {
        // Pieces of at most 2^30 bytes, so each length fits a ULONG.
        const ULONG piece = static_cast<ULONG>(std::min<std::size_t>(out.size() - done, 1u << 30));
        if (!succeeded(BCryptGenRandom(nullptr, out.data() + done, piece, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) return false;
        done += piece;
    }
    return true;
}

Sha256Digest sha256(std::string_view bytes) {
    Sha256Digest digest{};
    BCRYPT_HASH_HANDLE hash = nullptr;
    const BCRYPT_ALG_HANDLE algorithm = sha256Provider();
    // When the provider or the hash object is missing, the zeroed digest is returned.
    if (!algorithm || !succeeded(BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0))) return digest;
    for (std::size_t done = 0; done < bytes.size();) {
        const ULONG piece = static_cast<ULONG>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data() + done)), piece, 0);
        done += piece;
    }
    BCryptFinishHash(hash, digest.data(), static_cast<ULONG>(digest.size()), 0);
    BCryptDestroyHash(hash);
    return digest;
}

bool pbkdf2Sha256(std::string_view secret, std::span<const std::uint8_t> salt, unsigned iterations, std::span<std::uint8_t> out) {
    const BCRYPT_ALG_HANDLE hmac = hmacSha256Provider();
    // A zero count, a missing provider or a length too large for ULONG is refused before the call.
    if (!hmac || iterations == 0 || secret.size() > ULONG_MAX || salt.size() > ULONG_MAX || out.size() > ULONG_MAX) return false;
    // Empty inputs are passed as valid pointers with a zero length.
    static std::uint8_t nothing = 0;
    auto* secretBytes = secret.empty() ? &nothing : reinterpret_cast<PUCHAR>(const_cast<char*>(secret.data()));
    auto* saltBytes = salt.empty() ? &nothing : const_cast<PUCHAR>(salt.data());
    return succeeded(BCryptDeriveKeyPBKDF2(hmac, secretBytes, static_cast<ULONG>(secret.size()), saltBytes, static_cast<ULONG>(salt.size()),
                                           iterations, out.data(), static_cast<ULONG>(out.size()), 0));
}

bool constantTimeEqual(const void* a, const void* b, std::size_t size) {
    const volatile std::uint8_t* left = static_cast<const std::uint8_t*>(a);
    const volatile std::uint8_t* right = static_cast<const std::uint8_t*>(b);
    std::uint8_t difference = 0;
    // Differences are OR-ed over every byte with no early exit; the volatile pointers make every
    // byte's read take place.
    for (std::size_t i = 0; i < size; ++i) difference = static_cast<std::uint8_t>(difference | (left[i] ^ right[i]));
    return difference == 0;
}

void wipe(void* bytes, std::size_t size) { SecureZeroMemory(bytes, size); }

std::unique_ptr<Aes256Gcm> Aes256Gcm::start(const Aes256Key& key, std::span<const std::uint8_t> iv, bool encrypting) {
    auto cipher = std::make_unique<CngGcm>();
    if (!cipher->begin(key, iv, encrypting)) return nullptr;
    return cipher;
}

}  // namespace kaldeo::host::crypto
