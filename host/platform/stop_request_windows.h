#pragma once
// The Windows side of stop requests, for a wait on them beside other handles.
#include <windows.h>

namespace kaldeo::host::platform {

// The manual-reset event a stop request sets.
HANDLE stopRequestEvent();

}  // namespace kaldeo::host::platform
