#pragma once
// The exports of a module's list that the host writes itself, for a list too large to pass through
// the page: the rows never leave the host, only the saved file's path comes back.
#include "host/commands/command_table.h"
#include "host/commands/host_commands.h"
#include "host/store/record_store.h"

namespace kaldeo::host {

// exporter_liste_csv {table, the list's mode, search, status and sort (lire_liste's), dossierApp,
// nomFichier} → {ok, chemin, nomFichier, lignes, message}: the module's CSV of every listed row in
// list order, saved in the documents' application folder; ok is false when only the saving failed,
// message being then the saving failure's text.
void registerListExportCommands(CommandTable& table, store::RecordStore& store, const CommandEnvironment& environment);

}  // namespace kaldeo::host
