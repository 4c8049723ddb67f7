/*
 * On Windows, _heapmin releases the C runtime heap's unused memory to the system.
 */
#include <malloc.h>

#include "host/platform/memory.h"

namespace kaldeo::host::platform {

void returnFreeMemory() { _heapmin(); }

}  // namespace kaldeo::host::platform
