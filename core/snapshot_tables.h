#pragma once
// The module tables a secondary device shows: the team host's snapshot with the device's queued
// changes laid over it, so that what was saved offline is shown as applied until it is sent.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/json_access.h"
#include "core/offline_queue.h"

namespace kaldeo {

// Module table → its records.
using SnapshotTables = std::map<std::string, std::vector<Json>, std::less<>>;

// One change laid over the tables: an upsert replaces the record with the same `id`, or goes first
// in its table when none has it; a delete removes every record with its `id`. A change of a table
// not in `tables`, or without its record or id, changes nothing.
void layChange(SnapshotTables& tables, const Json& change);

// For each of `moduleTables` (each named once), the host's list under that name in `hostTables` (none when absent or
// not a list), then the queued changes laid over them in queue order. `hostTables` is taken by
// value so that a caller done with the snapshot moves it in rather than copying every record.
SnapshotTables laySnapshotTables(Json hostTables, const OfflineQueue& queue, const std::vector<std::string>& moduleTables);

}  // namespace kaldeo
