#pragma once
// The credential digest protecting PINs and passwords, computed without any platform library:
// PBKDF2-HMAC-SHA-256 of the secret's UTF-8 bytes under the account's salt, 32 bytes, written as
// lowercase hexadecimal. It gives exactly what the desktop host's OpenSSL gives, so a digest made
// in a browser without web cryptography is checked by the host like any other.
#include <optional>
#include <string>
#include <string_view>

#include "core/sha256.h"

namespace kaldeo {

inline constexpr unsigned credentialIterations = 600000;

// PBKDF2 (RFC 8018) with HMAC-SHA-256, for one output block of 32 bytes. `iterations` is at least 1.
Sha256Digest pbkdf2HmacSha256(std::string_view secret, std::string_view salt, unsigned iterations);

// The 64-character digest of `secret` (its bytes exactly as given) under the salt written in
// `saltHex` (two hexadecimal characters per byte, either case). nullopt when the salt is not
// hexadecimal or has an odd length, or when the count is zero.
std::optional<std::string> hashCredential(std::string_view secret, std::string_view saltHex,
                                          unsigned iterations = credentialIterations);

}  // namespace kaldeo
