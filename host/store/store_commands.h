#pragma once
#include "host/commands/command_table.h"
#include "host/store/record_store.h"

namespace kaldeo::host::store {

// The native commands through which the interface reads and writes the record store.
void registerStoreCommands(CommandTable& table, RecordStore& store);

}  // namespace kaldeo::host::store
