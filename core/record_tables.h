#pragma once
// The tables whose records carry an id, an op_uuid, a version and deletion markers: the five
// modules' tables in catalogue order, then the school lists'. The store creates them; backups, sync
// packages and the team snapshot carry them, in this order; a change of any of them goes through
// the same checks, merge and queue. A file that lacks one of them (made before it existed) leaves
// it as it is. findModuleByTable finds each of them by its table.
#include <vector>

#include "core/catalogue/module_definition.h"

namespace kaldeo {

const std::vector<const ModuleDefinition*>& recordTables();

}  // namespace kaldeo
