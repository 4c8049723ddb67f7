#pragma once
// The encrypted backup of the principal device: exporting the whole business data into one
// passphrase-encrypted file of the documents folder, and restoring such a file's text.
#include "host/commands/command_table.h"
#include "host/commands/host_commands.h"
#include "host/store/record_store.h"

namespace kaldeo::host {

inline constexpr std::string_view shortBackupPassphraseMessage = "La phrase secrète doit contenir au moins 6 caractères.";

// "lbr-sauvegarde-{ms}.kaldeo.json", ms being the creation time in milliseconds since 1970.
std::string backupFileName(std::int64_t createdMs);

// exporter_sauvegarde {phrase, dossierApp} → {ok, chemin, nomFichier, message}: ok false when only
// the saving failed, message being then the saving failure's text;
// restaurer_sauvegarde {contenu, phrase, utilisateur} → {tablesRestaurees, lignesRestaurees, structure}.
void registerBackupCommands(CommandTable& table, store::RecordStore& store, const CommandEnvironment& environment, store::Clock clock);

}  // namespace kaldeo::host
