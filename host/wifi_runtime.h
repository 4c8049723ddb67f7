#pragma once
// State shared by the local-network commands, the LAN server's threads and the synchronisation
// loop; lives as long as the program. The running flag is read without the lock.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "core/json_access.h"
#include "core/result.h"
#include "host/http/http_server.h"
#include "host/lan/host_state.h"
#include "host/lan/sync_loop.h"
#include "host/store/record_store.h"

namespace kaldeo::host {

struct WifiRuntime {
    std::atomic<bool> running{false};
    std::mutex mutex;  // guards `state`
    lan::HostState state;

    // Set before the first command and never changed after.
    std::function<std::int64_t()> clock;  // milliseconds since 1970-01-01 UTC
    std::filesystem::path stateFile;      // empty: sessions are not kept across restarts
    // Another name under which devices may open the team server (a name the shop's network gives
    // this machine), besides its addresses and "localhost"; empty: none.
    std::string lanName;
    // The principal's record store, from which the host publishes and into which the loop writes;
    // null until the store is open (lan::attachStore), then never changed. It must outlive this.
    store::RecordStore* store = nullptr;
    // The key under which the accounts' digests are sealed: the store's once it is attached.
    std::string credentialKey;
    lan::SyncLoop loop;

    std::mutex serverMutex;  // guards `server`
    std::unique_ptr<http::Server> server;

    WifiRuntime() = default;
    WifiRuntime(const WifiRuntime&) = delete;
    WifiRuntime& operator=(const WifiRuntime&) = delete;
    ~WifiRuntime();  // stops the loop

    std::int64_t now() const;
};

}  // namespace kaldeo::host
