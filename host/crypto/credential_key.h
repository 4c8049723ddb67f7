#pragma once
// The host's key for sealing credential digests: 32 bytes from the system's secure random source,
// kept as 64 hexadecimal characters in a file of the data folder that only the owner may read. It
// is created once; every stored credential depends on it.
#include <filesystem>
#include <string>

#include "core/result.h"

namespace kaldeo::host {

inline constexpr const char* credentialKeyFileName = "cle_comptes.key";

// The key's bytes, read from `file`. When the file does not exist and `mayCreate` is true, a new
// key is drawn and written there first (readable by the owner only); when it may not be created,
// or the file holds anything else than a key, an error.
Result<std::string> readCredentialKey(const std::filesystem::path& file, bool mayCreate);

}  // namespace kaldeo::host
