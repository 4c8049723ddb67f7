#include "host/lan/noted_changes.h"

namespace kaldeo::host::lan {

void NotedChanges::note(const store::StoreChanges& changes) {
    std::lock_guard lock(mutex_);
    noted_.accounts = noted_.accounts || changes.accounts;
    noted_.invitations = noted_.invitations || changes.invitations;
    noted_.profile = noted_.profile || changes.profile;
    noted_.tombstones = noted_.tombstones || changes.tombstones;
    noted_.everything = noted_.everything || changes.everything || records_.size() + changes.records.size() > notedRecordLimit;
    if (noted_.everything) {
        records_.clear();
        noted_.records.clear();
        return;
    }
    for (const auto& record : changes.records)
        if (records_.insert(record).second) noted_.records.push_back(record);
}

store::StoreChanges NotedChanges::take() {
    std::lock_guard lock(mutex_);
    records_.clear();
    return std::exchange(noted_, store::StoreChanges{});
}

}  // namespace kaldeo::host::lan
