#include "core/snapshot_tables.h"

#include <algorithm>

namespace kaldeo {

namespace {

bool hasId(const Json& record, const Json& id) {
    const Json* own = member(record, "id");
    return own && *own == id;
}

}  // namespace

void layChange(SnapshotTables& tables, const Json& change) {
    const auto table = textAt(change, "table");
    const auto type = textAt(change, "type");
    if (!table || !type) return;
    const auto found = tables.find(*table);
    if (found == tables.end()) return;
    std::vector<Json>& records = found->second;
    if (*type == "upsert") {
        const Json* record = objectAt(change, "record");
        if (!record) return;
        const Json* id = member(*record, "id");
        const auto same = id ? std::find_if(records.begin(), records.end(), [&](const Json& r) { return hasId(r, *id); }) : records.end();
        if (same != records.end()) *same = *record;
        else records.insert(records.begin(), *record);
    } else if (*type == "delete") {
        const Json* id = member(change, "id");
        if (!id) return;
        std::erase_if(records, [&](const Json& r) { return hasId(r, *id); });
    }
}

}  // namespace kaldeo
