#pragma once
// The encrypted backup of the principal device: exporting the whole business data into one
// passphrase-encrypted file of the documents folder, and restoring such a file's text.
#include "host/commands/command_table.h"
#include "host/commands/held_files.h"
#include "host/commands/host_commands.h"
#include "host/store/record_store.h"

namespace kaldeo::host {

// exporter_sauvegarde {phrase, dossierApp} → {ok, chemin, nomFichier, message}, the file being
// "lbr-sauvegarde-{ms}.kaldeo.json" in the documents' application folder; ok is false when only
// the saving failed, message being then the saving failure's text. No journal entry.
// restaurer_sauvegarde {contenu (the file's text, or the file held for it), phrase, utilisateur} →
// {tablesRestaurees, lignesRestaurees, structure}, all or nothing, with the RESTAURATION_SAUVEGARDE
// entry; a file of any size is read in pieces. Both refuse a passphrase of fewer than 6 characters
// before any work.
void registerBackupCommands(CommandTable& table, store::RecordStore& store, HeldFiles& heldFiles, const CommandEnvironment& environment,
                            store::Clock clock);

}  // namespace kaldeo::host
