#pragma once
// The rule a backup passphrase must meet, checked by the dialog before any work and by the host.
#include <cstddef>
#include <string_view>

namespace kaldeo {

inline constexpr std::size_t minBackupPassphraseCharacters = 6;

// At least six characters (code points, not bytes).
bool backupPassphraseLongEnough(std::string_view passphrase);

}  // namespace kaldeo
