#pragma once
// What the record store reported changed since the host's copy was last brought up to date. The
// store's listener adds to it from whichever thread wrote; the synchronisation cycle takes it.
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "host/store/store_changes.h"

namespace kaldeo::host::lan {

// Past this many records, reading the whole store again costs less than reading them one by one.
inline constexpr std::size_t notedRecordLimit = 20'000;

class NotedChanges {
public:
    void note(const store::StoreChanges& changes);
    // Everything noted so far; the list is then empty.
    store::StoreChanges take();

private:
    std::mutex mutex_;
    store::StoreChanges noted_;
    std::set<std::pair<std::string, std::string>> records_;  // the records noted, each once
};

}  // namespace kaldeo::host::lan
