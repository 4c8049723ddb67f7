#pragma once
// State shared by the local-network commands and the LAN server's threads; lives as long as the
// program. The running flag is read by the accept loop without the lock.
#include <atomic>
#include <mutex>

namespace kaldeo::host {

struct HostState {};

struct WifiRuntime {
    std::atomic<bool> running{false};
    std::mutex mutex;  // guards `state`
    HostState state;
};

}  // namespace kaldeo::host
