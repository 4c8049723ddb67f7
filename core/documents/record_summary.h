#pragma once
// The text of one record sent to the messaging application.
#include <cstddef>
#include <string>

#include "core/catalogue/module_definition.h"
#include "core/json_access.h"
#include "core/record_table.h"

namespace kaldeo {

// "*{organisation} — {objetCentral}*" then one line "- {libelle} : {value}" per field, in
// definition order, whose value is present and not blank; money is written with the profile's
// currency. Lines are separated by line feeds. clickToChatUrl turns it into an address.
std::string recordSummary(const ModuleDefinition& module, const RecordTable& table, std::size_t row, const Json& profile);

}  // namespace kaldeo
