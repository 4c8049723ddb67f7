/*
 * Checks that a backup passphrase has enough code points.
 */
#include "core/backup_passphrase.h"

#include "core/label_pattern.h"

namespace kaldeo {

bool backupPassphraseLongEnough(std::string_view passphrase) { return characterCount(passphrase) >= minBackupPassphraseCharacters; }

}  // namespace kaldeo
