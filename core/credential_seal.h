#pragma once
// What is stored in place of a credential digest. A device or the unlock screen presents the
// PBKDF2 digest of a PIN or password; storing that digest itself would let anyone who reads the
// database present it. The stored value is instead HMAC-SHA-256, under a key only the host holds,
// of the presented digest's text, written as 64 lowercase hexadecimal characters: the presented
// digest cannot be recovered from it, and checking one costs a single HMAC.
//
// An account row whose digests are sealed carries `sealedCredentialsKey` true, so that rows
// written before sealing existed are sealed once, and never twice.
#include <string>
#include <string_view>

#include "core/json_access.h"

namespace kaldeo {

inline constexpr std::size_t credentialKeyBytes = 32;
inline constexpr const char* sealedCredentialsKey = "empreintes_scellees";

// HMAC-SHA-256 of `digest` under `key`, as 64 lowercase hexadecimal characters.
std::string sealCredential(std::string_view key, std::string_view digest);

// The account with its PIN and password digests sealed under `key` (each when it is a non-empty
// text) and the mark set; an account already marked, or anything else than an object, unchanged.
Json withSealedCredentials(Json account, std::string_view key);

}  // namespace kaldeo
