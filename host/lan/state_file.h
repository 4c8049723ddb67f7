#pragma once
// The state file "wifi_state.json": the sessions (with token digests only), the identifiers of the
// applied changes and the revision, so that signed-in devices stay signed in across a restart; and
// the changes accepted from devices that the principal has not written yet, with the number of the
// last one, so that a change a device saw accepted survives the program being killed. The file is
// written, and flushed to the disk, before a device receives its answer.
//
// {"sessions": [...], "applied_op_uuids": [...], "revision": n,
//  "changements_en_attente": [{"sequence": n, "mutation": {...}}, ...], "sequence": n}
#include <cstdint>
#include <filesystem>

#include "core/result.h"
#include "host/lan/host_state.h"

namespace kaldeo::host::lan {

inline constexpr const char* stateFileName = "wifi_state.json";

// Keeps the sessions still valid at `nowMs` (those revoked in memory stay revoked, whatever the
// file says of them), the identifiers, and a higher revision. A missing, unreadable or malformed
// file changes nothing.
void loadStateFile(HostState& state, const std::filesystem::path& file, std::int64_t nowMs);

// Takes back the accepted changes numbered above both the host's own last number and `written`
// (the last one the record store wrote), laid over the tables, and continues the numbering after
// every number seen. A missing, unreadable or malformed file changes nothing.
void loadAcceptedChanges(HostState& state, const std::filesystem::path& file, std::uint64_t written);

// Writes the file whole or not at all: a temporary file beside it, flushed to the disk, then
// renamed over it, so that a crash never leaves a half-written state.
Result<void> saveStateFile(const HostState& state, const std::filesystem::path& file);

}  // namespace kaldeo::host::lan
