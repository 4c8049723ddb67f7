#pragma once
// Deletion markers: which record of which table was deleted, when and by whom. The list is keyed
// by table|id, keeps its order (oldest first) and holds at most 2,000 entries.
#include <cstddef>
#include <string>
#include <vector>

#include "core/json_access.h"

namespace kaldeo {

inline constexpr std::size_t tombstoneLimit = 2000;

struct Tombstone {
    std::string table;
    std::string id;
    std::string deletedAt;
    std::string deletedBy;

    std::string key() const { return table + "|" + id; }
};

// Every incoming marker set under its key: an existing key is replaced in place, a new key goes to
// the end; then only the last 2,000 are kept.
std::vector<Tombstone> mergeTombstones(const std::vector<Tombstone>& stored, const std::vector<Tombstone>& incoming);

// Removes the marker of table|id; false when there was none.
bool removeTombstone(std::vector<Tombstone>& list, const std::string& table, const std::string& id);

Json tombstonesToJson(const std::vector<Tombstone>& list);
// Entries that are not objects with text `table` and `id` are skipped.
std::vector<Tombstone> tombstonesFromJson(const Json& list);

}  // namespace kaldeo
