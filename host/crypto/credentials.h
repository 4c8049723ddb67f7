#pragma once
// The credential digest protecting PINs and passwords: PBKDF2-HMAC-SHA-256 of the secret's UTF-8
// bytes under the account's salt, written as lowercase hexadecimal. Secrets themselves are never
// kept; only salts and digests are stored, and digests are compared in constant time.
#include <optional>
#include <string>
#include <string_view>

namespace kaldeo::host {

inline constexpr unsigned credentialIterations = 600000;

// The 32-byte digest of `secret` (its bytes exactly as given, not trimmed or normalised) under the
// salt written in `saltHex` (two hexadecimal characters per byte, either case), as 64 lowercase
// hexadecimal characters. nullopt when the salt is not hexadecimal or has an odd length, when the
// count is zero, or when the computation fails.
std::optional<std::string> hashCredential(std::string_view secret, std::string_view saltHex,
                                          unsigned iterations = credentialIterations);

// Whether two digests are the same, in a time that depends only on their length. Always false
// when either is empty or their lengths differ: a missing digest never matches anything.
bool digestsEqual(std::string_view a, std::string_view b);

// Whether the digest a device or the unlock screen presents is the one whose sealed value under
// `key` is `stored` (core/credential_seal.h), compared in constant time. False when the key or the
// presented digest is empty.
bool credentialMatches(std::string_view key, std::string_view stored, std::string_view presented);

}  // namespace kaldeo::host
