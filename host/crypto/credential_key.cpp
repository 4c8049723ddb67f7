/*
 * Provides the secret key used to verify account PINs, kept as hexadecimal text in a file. When
 * the file is missing and creation is allowed, readCredentialKey first creates it with a fresh
 * random key. It then always reads the key back and accepts only text that decodes to
 * credentialKeyBytes bytes. Without permission to create, a missing file is an error telling that
 * the accounts can no longer be verified.
 */
#include "host/crypto/credential_key.h"

#include <fstream>
#include <sstream>

#include "core/credential_seal.h"
#include "core/hex_text.h"
#include "host/crypto/random.h"
#include "host/platform/own_file.h"

namespace kaldeo::host {

namespace {

constexpr const char* unusable = "Clé de vérification des comptes inutilisable : les codes PIN ne peuvent pas être vérifiés.";

Result<void> createKey(const std::filesystem::path& file) {
    const auto key = randomHex(credentialKeyBytes);
    if (!key) return makeError("Création de la clé des comptes impossible : la source aléatoire du système ne répond pas.", "random source failed");
    // Created new only: a key already there is never replaced, whoever wrote it first.
    auto created = platform::OwnFile::create(file, platform::OwnFile::Creation::New);
    if (!created.ok()) return makeError(unusable, created.error().detail);
    // When no file was created, the existing file is left as it is and its key is the one read
    // back.
    if (!created.value()) return {};
    platform::OwnFile& out = *created.value();
    const bool written = out.write(key->data(), key->size()) && out.flush() && out.close();
    if (!written) {
        std::error_code ignored;
        // The partial file is removed so that a later call can create the key again.
        std::filesystem::remove(file, ignored);
        return makeError(unusable, file.string() + ": write failed");
    }
    return {};
}

}  // namespace

Result<std::string> readCredentialKey(const std::filesystem::path& file, bool mayCreate) {
    std::error_code error;
    // An error during the check counts as a missing file, since exists returns false then.
    if (!std::filesystem::exists(file, error)) {
        if (!mayCreate)
            return makeError("Clé de vérification des comptes introuvable : les comptes de cet appareil ne peuvent plus être vérifiés.",
                             file.string() + " is missing while accounts are sealed");
        // Even a newly created key is read back from the file, so it passes the same check.
        KALDEO_TRY(createKey(file));
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    auto bytes = bytesOfHex(text.str());
    if (!in || !bytes || bytes->size() != credentialKeyBytes) return makeError(unusable, file.string() + ": not a 32-byte hexadecimal key");
    return std::move(*bytes);
}

}  // namespace kaldeo::host
