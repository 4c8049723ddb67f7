/*
 * On Linux, glibc's malloc_trim(0) hands free heap memory back, keeping no padding.
 */
#include <malloc.h>

#include "host/platform/memory.h"

namespace kaldeo::host::platform {

void returnFreeMemory() { malloc_trim(0); }

}  // namespace kaldeo::host::platform
