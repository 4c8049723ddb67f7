#pragma once
// Publishing the principal's record store to the team host: once whole, when sharing starts, then
// only the records, accounts, invitations, profile and deletion markers the store reported
// changed. Each publication counts one revision. The whole store is read again after bulk writes
// (restore, package import, erasing examples) and whenever the host's copy did not come from it.
#include "core/result.h"
#include "host/store/store_changes.h"
#include "host/wifi_runtime.h"

namespace kaldeo::host::lan {

// The day of `epochMs` on this computer's calendar.
CivilDate localDate(std::int64_t epochMs);

// The store as a snapshot: profile, accounts with their digests, invitations, module tables
// without training records (the large ones cut to their recent window as of `nowMs`), deletion
// markers, and the application's name and version.
Result<Json> storeSnapshot(store::RecordStore& records, std::int64_t nowMs);

// Makes `snapshot` the host's copy, noting whether it came from the store (cycle lock held).
void publishSnapshot(WifiRuntime& wifi, const Json& snapshot, bool fromStore);

// Publishes the whole store (cycle lock held).
Result<void> publishStore(WifiRuntime& wifi);

// Publishes what `changes` names, as the store now holds it (cycle lock held).
Result<void> publishChanges(WifiRuntime& wifi, const store::StoreChanges& changes);

}  // namespace kaldeo::host::lan
