/*
 * Stops the synchronisation loop on destruction, and reads the clock, falling back to the system
 * clock, as milliseconds never below zero.
 */
#include "host/wifi_runtime.h"

#include <chrono>

namespace kaldeo::host {

WifiRuntime::~WifiRuntime() { lan::stopSyncLoop(*this); }

std::int64_t WifiRuntime::now() const {
    const std::int64_t ms =
        clock ? clock() : std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return ms < 0 ? 0 : ms;
}

}  // namespace kaldeo::host
