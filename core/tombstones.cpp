/*
 * Keeps deletion markers as an ordered list that is merged by table|id key and converted to and
 * from JSON arrays of objects. mergeTombstones indexes the stored copy by key, so each incoming
 * marker either replaces its match in place or is appended, and the oldest entries are then
 * trimmed from the front.
 */
#include "core/tombstones.h"

#include <unordered_map>

namespace kaldeo {

std::vector<Tombstone> mergeTombstones(const std::vector<Tombstone>& stored, const std::vector<Tombstone>& incoming) {
    std::vector<Tombstone> merged = stored;
    std::unordered_map<std::string, std::size_t> position;
    // If the stored list holds a key twice, the map points at its last occurrence, and that is the
    // one an incoming marker replaces.
    for (std::size_t i = 0; i < merged.size(); ++i) position[merged[i].key()] = i;
    for (const Tombstone& marker : incoming) {
        const auto found = position.find(marker.key());
        if (found != position.end()) {
            merged[found->second] = marker;
        } else {
            position[marker.key()] = merged.size();
            merged.push_back(marker);
        }
    }
    // The oldest entries are dropped from the front: 2,010 merged entries lose their first 10. A
    // replaced marker keeps its old position, so it can be dropped even though it was just
    // updated.
    if (merged.size() > tombstoneLimit) merged.erase(merged.begin(), merged.end() - tombstoneLimit);
    return merged;
}

bool removeTombstone(std::vector<Tombstone>& list, const std::string& table, const std::string& id) {
    // Only the first match is erased.
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->table == table && it->id == id) {
            list.erase(it);
            return true;
        }
    }
    return false;
}

Json tombstonesToJson(const std::vector<Tombstone>& list) {
    Json out = Json::array();
    for (const Tombstone& marker : list)
        out.push_back(Json{{"table", marker.table}, {"id", marker.id}, {"deleted_at", marker.deletedAt}, {"deleted_by", marker.deletedBy}});
    return out;
}

std::vector<Tombstone> tombstonesFromJson(const Json& list) {
    std::vector<Tombstone> out;
    if (!list.is_array()) return out;
    for (const Json& item : list) {
        const auto table = textAt(item, "table");
        const auto id = textAt(item, "id");
        if (!table || !id) continue;
        out.push_back(Tombstone{*table, *id, textOr(item, "deleted_at"), textOr(item, "deleted_by")});
    }
    return out;
}

}  // namespace kaldeo
