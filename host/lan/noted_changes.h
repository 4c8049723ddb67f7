#pragma once
// What the record store reported changed since the host's copy was last brought up to date. The
// store's listener adds to it from whichever thread wrote; the synchronisation cycle takes it.
#include <map>
#include <mutex>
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
    // Each record once, where it was last noted: the store keeps its records in the order they
    // were last written, and the host's copy follows the order in which records are refreshed.
    // A record noted again leaves an empty entry where it was.
    std::map<std::pair<std::string, std::string>, std::size_t> positions_;
};

}  // namespace kaldeo::host::lan
