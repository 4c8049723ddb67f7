/*
 * Seals an account's credential digests with HMAC-SHA-256 under the host key, then marks the row
 * so a later call leaves it unchanged.
 */
#include "core/credential_seal.h"

#include "core/hex_text.h"
#include "core/hmac_sha256.h"

namespace kaldeo {

std::string sealCredential(std::string_view key, std::string_view digest) { return lowercaseHex(hmacSha256(key, digest)); }

Json withSealedCredentials(Json account, std::string_view key) {
    if (!account.is_object() || booleanOr(account, sealedCredentialsKey, false)) return account;
    // Absent or empty digests stay as they are, yet the mark is still set.
    for (const char* field : {"pin_hash_hex", "mot_de_passe_hash_hex"})
        if (const auto digest = textAt(account, field); digest && !digest->empty()) account[field] = sealCredential(key, *digest);
    account[sealedCredentialsKey] = true;
    return account;
}

}  // namespace kaldeo
