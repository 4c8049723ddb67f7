#pragma once
// The module tables a secondary device shows: the team host's snapshot with the device's queued
// changes laid over it, so that what was saved offline is shown as applied until it is sent.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/json_access.h"

namespace kaldeo {

// Module table → its records.
using SnapshotTables = std::map<std::string, std::vector<Json>, std::less<>>;

// One change laid over the tables: an upsert replaces the record with the same `id`, or goes first
// in its table when none has it; a delete removes every record with its `id`. A change of a table
// not in `tables`, or without its record or id, changes nothing.
void layChange(SnapshotTables& tables, const Json& change);

}  // namespace kaldeo
