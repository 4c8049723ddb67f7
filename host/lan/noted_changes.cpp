/*
 * Merges the store's reported changes under one mutex until the synchronisation cycle takes them:
 * the section flags are or-ed together, and each record is listed once, at the place it was last
 * noted, through positions_.
 */
#include "host/lan/noted_changes.h"

#include <algorithm>

namespace kaldeo::host::lan {

void NotedChanges::note(const store::StoreChanges& changes) {
    std::lock_guard lock(mutex_);
    noted_.accounts = noted_.accounts || changes.accounts;
    noted_.invitations = noted_.invitations || changes.invitations;
    noted_.profile = noted_.profile || changes.profile;
    noted_.tombstones = noted_.tombstones || changes.tombstones;
    // Duplicates count toward the limit too: with 19,990 records noted and 20 more reported, the
    // sum is 20,010, so everything is set and the record list is dropped.
    noted_.everything = noted_.everything || changes.everything || noted_.records.size() + changes.records.size() > notedRecordLimit;
    if (noted_.everything) {
        positions_.clear();
        noted_.records.clear();
        return;
    }
    for (const auto& record : changes.records) {
        const auto [found, added] = positions_.try_emplace(record, noted_.records.size());
        if (!added) {
            noted_.records[found->second] = {};
            found->second = noted_.records.size();
        }
        noted_.records.push_back(record);
    }
}

store::StoreChanges NotedChanges::take() {
    std::lock_guard lock(mutex_);
    positions_.clear();
    // Drops the empty entries left where records were noted again, so the caller sees each record
    // once.
    std::erase_if(noted_.records, [](const auto& record) { return record.first.empty(); });
    return std::exchange(noted_, store::StoreChanges{});
}

}  // namespace kaldeo::host::lan
