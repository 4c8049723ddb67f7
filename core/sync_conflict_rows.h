#pragma once
// The comparison table of a synchronisation conflict: one row per field of the two versions of a
// record, metadata left out, with the values as text and the rows that differ marked.
#include <string>
#include <vector>

#include "core/catalogue/module_definition.h"
#include "core/json_access.h"
#include "core/sync_merge.h"

namespace kaldeo {

struct ConflictRow {
    std::string libelle;  // the field's label, or its key when the module has no such field
    std::string local;    // "—" when absent or null
    std::string distant;
    bool differs = false;
};

// The fields that differ, then the others; within each, the module's fields in definition order,
// then the other keys of either side in name order.
// `module` may be null (a table no module reads): every key is then shown by name.
std::vector<ConflictRow> conflictRows(const ModuleDefinition* module, const Json& local, const Json& distant);

// The record's version_enregistrement, 1 where absent.
std::int64_t recordVersion(const Json& record);

// The version shown on the local side: the one the local edit started from, else the record's own.
std::int64_t localVersionShown(const SyncConflict& conflict);

}  // namespace kaldeo
