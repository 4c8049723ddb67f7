#pragma once
#include "host/commands/command_table.h"
#include "host/commands/host_commands.h"
#include "host/store/record_store.h"

namespace kaldeo::host {

// Synchronisation packages between devices: exporting one into the documents folder, importing the
// text of a chosen one, and settling the conflicts an import reports.
void registerSyncCommands(CommandTable& table, store::RecordStore& store, const CommandEnvironment& environment);

}  // namespace kaldeo::host
