#pragma once
#include <functional>

namespace kaldeo::host {

// Runs `work` on a thread with an 8 MiB stack and waits for it; false when the thread cannot be
// created or `work` fails.
bool runOnLargeStack(const std::function<bool()>& work);

}  // namespace kaldeo::host
