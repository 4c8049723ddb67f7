#pragma once
// The cryptographic primitives the host builds on, from the system's library: OpenSSL on Linux,
// CNG (bcrypt) on Windows. Both give the same bytes for the same inputs.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace kaldeo::host::crypto {

using Sha256Digest = std::array<std::uint8_t, 32>;
using Aes256Key = std::array<std::uint8_t, 32>;
inline constexpr std::size_t gcmTagBytes = 16;

// Fills `out` from the system's secure random source; false when it fails.
bool randomBytes(std::span<std::uint8_t> out);

Sha256Digest sha256(std::string_view bytes);

// PBKDF2-HMAC-SHA-256 of `secret` under `salt`, `out.size()` bytes; false when the count is zero
// or the computation fails. An empty secret or salt is valid.
bool pbkdf2Sha256(std::string_view secret, std::span<const std::uint8_t> salt, unsigned iterations, std::span<std::uint8_t> out);

// Whether the two ranges of `size` bytes are equal, in a time that depends only on `size`.
bool constantTimeEqual(const void* a, const void* b, std::size_t size);

// Overwrites `size` bytes with zeros in a way the compiler does not remove.
void wipe(void* bytes, std::size_t size);

// AES-256-GCM with no additional data, as a stream: update() takes any number of bytes and gives
// as many; the tag comes, or is checked, at the end.
class Aes256Gcm {
public:
    // nullptr when the cipher cannot be set up (an empty IV, a failing library).
    static std::unique_ptr<Aes256Gcm> start(const Aes256Key& key, std::span<const std::uint8_t> iv, bool encrypting);
    virtual ~Aes256Gcm() = default;

    // Encrypts or decrypts `length` bytes of `in` into `out` (which may be `in`).
    virtual bool update(const std::uint8_t* in, std::size_t length, std::uint8_t* out) = 0;
    // Encrypting: the tag of what went through.
    virtual bool finishEncrypting(std::span<std::uint8_t, gcmTagBytes> tag) = 0;
    // Decrypting: whether `tag` is the one of what went through.
    virtual bool finishDecrypting(std::span<const std::uint8_t, gcmTagBytes> tag) = 0;
};

}  // namespace kaldeo::host::crypto
