#include "host/lan/sync_loop.h"

#include <pthread.h>

#include "host/lan/publication.h"
#include "host/lan/state_file.h"
#include "host/wifi_runtime.h"

namespace kaldeo::host::lan {

namespace {

// Set on the thread running a cycle: what the cycle writes itself is published at its end, so
// its own writes do not ask for another cycle.
thread_local bool inCycle = false;

struct Written {
    Json mutations = Json::array();        // the changes written, in order
    std::optional<Json> comptes;           // the accounts taken from the host, when it changed them
    std::optional<Json> invitations;       // the same for invitations
};

// Writes the host's pending changes in order, stopping at the first that fails, then the
// credentials and invitation statuses the host changed; drops from the host what was written.
Written writeAcceptedChanges(WifiRuntime& wifi) {
    Written written;
    std::vector<AcceptedChange> pending;
    {
        std::lock_guard lock(wifi.mutex);
        HostState& state = wifi.state;
        pending = state.mutations;
        if (std::exchange(state.accountsChanged, false)) written.comptes = state.comptes;
        if (std::exchange(state.invitationsChanged, false)) written.invitations = state.invitations;
    }
    store::RecordStore& records = *wifi.store;
    std::uint64_t last = 0;
    bool storeChanged = false;
    for (const AcceptedChange& change : pending) {
        const Result<bool> applied = records.applyTeamChange(change.sequence, change.change, change.user);
        if (!applied.ok()) break;  // kept at the host; the next cycle starts again here
        last = change.sequence;
        storeChanged = storeChanged || applied.value();
        written.mutations.push_back(change.toJson());
        if (!applied.value()) {
            // Written before the program last ended: the host may still show the device's version.
            const ChangeRequest& sent = change.change;
            store::StoreChanges again;
            switch (sent.type) {
                case ChangeType::Ticket:
                    for (const Json& line : *sent.lines) again.records.emplace_back(sent.table, textOr(line, "id"));
                    break;
                case ChangeType::Upsert: again.records.emplace_back(sent.table, textOr(*sent.record, "id")); break;
                case ChangeType::Delete: again.records.emplace_back(sent.table, *sent.id); break;
            }
            wifi.loop.changes.note(again);
        }
    }
    const bool accountsStored = written.comptes && records.storeAccountCredentials(*written.comptes).ok();
    const bool invitationsStored = written.invitations && records.storeHostInvitations(*written.invitations).ok();

    std::lock_guard lock(wifi.mutex);
    HostState& state = wifi.state;
    forgetWrittenChanges(state, last);
    // What could not be stored is taken again by the next cycle.
    if (written.comptes && !accountsStored) {
        state.accountsChanged = true;
        written.comptes.reset();
    }
    if (written.invitations && !invitationsStored) {
        state.invitationsChanged = true;
        written.invitations.reset();
    }
    if (storeChanged || written.comptes || written.invitations) ++state.donneesVersion;
    return written;
}

void runLoop(WifiRuntime& wifi) {
    pthread_setname_np(pthread_self(), "kaldeo-synchro");  // found by name in /proc by the benchmarks
    SyncLoop& loop = wifi.loop;
    auto next = std::chrono::steady_clock::now() + cyclePeriod;
    std::unique_lock lock(loop.wakeMutex);
    while (!loop.stopping) {
        if (!loop.wake.wait_until(lock, next, [&] { return loop.stopping || loop.asked; })) next += cyclePeriod;
        if (loop.stopping) break;
        loop.asked = false;
        lock.unlock();
        (void)syncWithHost(wifi);
        lock.lock();
        // A cycle that took longer than the period is not followed by a burst of late ones.
        next = std::max(next, std::chrono::steady_clock::now());
    }
}

}  // namespace

void attachStore(WifiRuntime& wifi, store::RecordStore& records) {
    wifi.store = &records;
    wifi.credentialKey = records.credentialKey();
    records.setChangeListener([&wifi](const store::StoreChanges& changes) {
        wifi.loop.changes.note(changes);
        if (!inCycle) askForCycle(wifi);
    });
}

void takeBackAcceptedChanges(WifiRuntime& wifi) {
    std::uint64_t written = 0;
    if (wifi.store)
        if (const auto stored = wifi.store->teamChangesApplied(); stored.ok()) written = stored.value();
    std::lock_guard lock(wifi.mutex);
    wifi.state.sequence = std::max(wifi.state.sequence, written);
    if (!wifi.stateFile.empty()) loadAcceptedChanges(wifi.state, wifi.stateFile, written);
}

void writeChangesLeftBehind(WifiRuntime& wifi) {
    std::lock_guard cycle(wifi.loop.cycleMutex);
    takeBackAcceptedChanges(wifi);
    (void)writeAcceptedChanges(wifi);
}

Json syncWithHost(WifiRuntime& wifi) {
    std::lock_guard cycle(wifi.loop.cycleMutex);
    inCycle = true;
    // What could not be published is published by a later cycle.
    const auto publish = [&wifi](const store::StoreChanges& changes) {
        if (!publishChanges(wifi, changes).ok()) wifi.loop.changes.note(changes);
    };
    // The principal's own changes first: a collaborator revoked there loses its devices before
    // anything else happens.
    if (const store::StoreChanges early = wifi.loop.changes.take(); !early.empty()) publish(early);
    Written written = writeAcceptedChanges(wifi);
    publish(wifi.loop.changes.take());
    inCycle = false;

    Json comptes = nullptr;
    if (written.comptes) {
        comptes = Json::array();
        for (const Json& account : *written.comptes) comptes.push_back(publicAccount(account));
    }
    std::lock_guard lock(wifi.mutex);
    return Json{{"mutations", std::move(written.mutations)},
                {"comptes_maj", std::move(comptes)},
                {"invitations_maj", written.invitations ? std::move(*written.invitations) : Json(nullptr)},
                {"sessions", activeSessions(wifi.state, wifi.now())},
                {"revision", wifi.state.revision}};
}

void startSyncLoop(WifiRuntime& wifi) {
    SyncLoop& loop = wifi.loop;
    std::lock_guard lock(loop.wakeMutex);
    if (loop.thread.joinable() || !wifi.store) return;
    loop.stopping = false;
    loop.asked = true;  // the first cycle at once: it writes what waited while sharing was off
    loop.thread = std::thread([&wifi] { runLoop(wifi); });
}

void stopSyncLoop(WifiRuntime& wifi) {
    SyncLoop& loop = wifi.loop;
    std::thread stopped;
    {
        std::lock_guard lock(loop.wakeMutex);
        loop.stopping = true;
        stopped = std::move(loop.thread);
    }
    loop.wake.notify_all();
    if (stopped.joinable()) stopped.join();
}

void askForCycle(WifiRuntime& wifi) {
    {
        std::lock_guard lock(wifi.loop.wakeMutex);
        wifi.loop.asked = true;
    }
    wifi.loop.wake.notify_all();
}

}  // namespace kaldeo::host::lan
