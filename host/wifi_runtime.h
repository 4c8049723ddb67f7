#pragma once
// State shared by the local-network commands and the LAN server's threads; lives as long as the
// program. The running flag is read without the lock.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

#include "core/json_access.h"
#include "core/result.h"
#include "host/http/http_server.h"
#include "host/lan/host_state.h"

namespace kaldeo::host {

// The record store as the local-network commands reach it. The interface never receives salts and
// digests, so the host takes the accounts from the store itself when the principal publishes its
// data (the whole snapshot when the interface sends none), and stores the credentials a
// collaborator chose on a device when the principal takes the changes.
struct LanAccountStore {
    std::function<Result<Json>()> readWithSecrets;
    std::function<Result<void>(const Json& accounts)> storeCredentials;
    std::function<Result<Json>()> readSnapshot;
};

struct WifiRuntime {
    std::atomic<bool> running{false};
    std::mutex mutex;  // guards `state`
    lan::HostState state;

    // Set before the first command and never changed after.
    std::function<std::int64_t()> clock;  // milliseconds since 1970-01-01 UTC
    std::filesystem::path stateFile;      // empty: sessions are not kept across restarts
    LanAccountStore accounts;             // empty until the record store is open

    std::mutex serverMutex;  // guards `server`
    std::unique_ptr<http::Server> server;

    std::int64_t now() const;
};

}  // namespace kaldeo::host
