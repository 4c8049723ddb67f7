#pragma once
// Memory the process no longer uses, given back to the system.

namespace kaldeo::host::platform {

// Returns the free memory of the allocator's arenas to the system, after a large body or file
// went through: without it the process keeps its peak size.
void returnFreeMemory();

}  // namespace kaldeo::host::platform
