#pragma once
// The state file "wifi_state.json": the sessions (with token digests only), the identifiers of the
// applied changes and the revision, so that signed-in devices stay signed in across a restart.
#include <cstdint>
#include <filesystem>

#include "core/result.h"
#include "host/lan/host_state.h"

namespace kaldeo::host::lan {

inline constexpr const char* stateFileName = "wifi_state.json";

// Keeps the sessions still valid at `nowMs`, the identifiers, and a higher revision. A missing,
// unreadable or malformed file changes nothing.
void loadStateFile(HostState& state, const std::filesystem::path& file, std::int64_t nowMs);

// Writes the file whole or not at all: a temporary file beside it, flushed to the disk, then
// renamed over it, so that a crash never leaves a half-written state.
Result<void> saveStateFile(const HostState& state, const std::filesystem::path& file);

}  // namespace kaldeo::host::lan
