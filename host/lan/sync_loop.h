#pragma once
// The principal synchronisation loop. While the team server runs, every 2 seconds (and at once
// when asked), one cycle writes the changes the devices made into the record store, takes the
// credentials and invitation statuses the host changed, and publishes to the host what changed
// in the store since the last cycle, so that the host's revision grows by at least one.
//
// A change is dropped from the host's pending list only once the store has written it; a failed
// write stops the cycle's writing there, and the next cycle starts again from that change, so
// that changes are written once and in the order they were accepted.
//
// Locks are taken in this order: the cycle lock, then the store's own lock, then the noted
// changes' or the loop's wake lock. The host state lock is never held while the store is called,
// and nothing the store calls back takes it.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/json_access.h"
#include "core/result.h"
#include "host/lan/noted_changes.h"
#include "host/store/record_store.h"

namespace kaldeo::host {
struct WifiRuntime;
}

namespace kaldeo::host::lan {

inline constexpr std::chrono::milliseconds cyclePeriod{2000};

struct SyncLoop {
    NotedChanges changes;   // reported by the store since the last publication
    std::mutex cycleMutex;  // one cycle or publication at a time

    std::mutex wakeMutex;  // guards the three below
    std::condition_variable wake;
    bool asked = false;
    bool stopping = false;
    std::thread thread;
};

// Gives the team host the principal's record store: the store reports its writes to the loop.
void attachStore(WifiRuntime& wifi, store::RecordStore& records);

// Takes back into the host the changes accepted before the program last ended that the store has
// not written, and goes on numbering after them.
void takeBackAcceptedChanges(WifiRuntime& wifi);

// Writes, at program start, the changes accepted before the program last ended.
void writeChangesLeftBehind(WifiRuntime& wifi);

// One cycle: {mutations written, comptes_maj, invitations_maj, sessions, revision}. Needs the
// attached store.
Json syncWithHost(WifiRuntime& wifi);

// Runs the cycle every 2 seconds on a thread of its own, until stopSyncLoop.
void startSyncLoop(WifiRuntime& wifi);
void stopSyncLoop(WifiRuntime& wifi);
// Has the loop run a cycle as soon as the current one, if any, is over.
void askForCycle(WifiRuntime& wifi);

}  // namespace kaldeo::host::lan
