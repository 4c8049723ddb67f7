#pragma once
// What a committed write of the record store changed, told to whoever keeps a copy of the data:
// the team host publishes the shop's data to the devices and refreshes only what changed.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kaldeo::host::store {

struct StoreChanges {
    std::vector<std::pair<std::string, std::string>> records;  // module table and record id
    bool accounts = false;
    bool invitations = false;
    bool profile = false;     // the settings row "structure"
    bool tombstones = false;  // the deletion markers
    bool everything = false;  // more than is worth naming: read everything again

    bool empty() const { return records.empty() && !accounts && !invitations && !profile && !tombstones && !everything; }
};

// Called after the write committed, with the store's lock still held: it must not call the store.
using StoreChangeListener = std::function<void(const StoreChanges&)>;

}  // namespace kaldeo::host::store
