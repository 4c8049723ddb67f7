#include "core/offline_queue.h"
namespace kaldeo {
std::vector<Json> readOfflineQueue(std::string_view text) {
    std::vector<Json> queue;
    auto parsed = parseJson(text);
    if (!parsed || !parsed->is_array()) return queue;
    for (const Json& entry : *parsed) if (entry.is_object()) queue.push_back(entry);
    return queue;
}
std::string offlineQueueText(const std::vector<Json>& queue) { return dumpJson(Json(queue)); }
Json laySnapshotTables(const Json& hostTables, const std::vector<Json>& queue, const std::vector<std::string>& moduleTables) {
    Json tables = Json::object();
    for (const std::string& table : moduleTables) {
        const Json* sent = arrayAt(hostTables, table);
        tables[table] = sent ? *sent : Json::array();
    }
    for (const Json& change : queue) {
        const std::string table = textOr(change, "table");
        if (!tables.contains(table)) continue;
        Json& list = tables[table];
        if (textOr(change, "type") == "upsert") {
            const Json* record = objectAt(change, "record");
            if (!record) continue;
            const std::string id = textOr(*record, "id");
            bool replaced = false;
            for (Json& held : list) if (textOr(held, "id") == id) { held = *record; replaced = true; break; }
            if (!replaced) list.insert(list.begin(), *record);
        } else if (textOr(change, "type") == "delete") {
            const std::string id = textOr(change, "id");
            Json kept = Json::array();
            for (Json& held : list) if (textOr(held, "id") != id) kept.push_back(std::move(held));
            list = std::move(kept);
        }
    }
    return tables;
}
}
