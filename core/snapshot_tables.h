#pragma once
// The module tables a secondary device shows: the team host's snapshot with the device's queued
// changes laid over it, so that what was saved offline is shown as applied until it is sent.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/change_request.h"
#include "core/json_access.h"

namespace kaldeo {

// Module table → its records as one JSON array text, as the host sent it.
using SnapshotTables = std::map<std::string, std::string, std::less<>>;

// One change laid over the tables: an upsert replaces the record with the same `id`, or goes first
// in its table when none has it; a delete removes every record with its `id`; a ticket shows once the
// host has taken it. A change of a table not in `tables` changes nothing; so does a table whose
// text is not an array of objects. Only each record's id is read: the other records are kept as the text they
// are, so that a change costs a walk of its table's text, never a parse of every record.
void layChange(SnapshotTables& tables, const ChangeRequest& change);

// Adds to `table` the records whose id it does not hold, after its own, in their order: records a
// device found beyond the host's recent window, kept shown until the host sends them itself.
// Nothing changes for a table not in `tables` or whose text is not an array of objects.
void addAbsentRecords(SnapshotTables& tables, std::string_view table, const std::vector<Json>& records);

}  // namespace kaldeo
