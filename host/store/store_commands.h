#pragma once
#include "host/commands/command_table.h"
#include "host/store/record_store.h"

namespace kaldeo::host::store {

// The acting user named by a command's "utilisateur": 1 to 200 bytes, the journal's limit.
Result<std::string> commandUser(const Json& args);

// The arguments that describe a module's list (mode, search, status, sort), shared by lire_liste
// and the list's exports, and the request they make with every row.
std::vector<ArgSpec> listQueryArgs();
ListRequest listRequestFrom(const Json& args);

// The native commands through which the interface reads and writes the record store.
void registerStoreCommands(CommandTable& table, RecordStore& store);

}  // namespace kaldeo::host::store
