#include "core/offline_queue.h"

namespace kaldeo {

OfflineQueue readOfflineQueue(std::string_view text) {
    OfflineQueue queue;
    const auto stored = parseJson(text);
    if (!stored || !stored->is_array()) return queue;
    for (const Json& entry : *stored)
        if (entry.is_object()) queue.push_back(entry);
    return queue;
}

std::string offlineQueueText(const OfflineQueue& queue) {
    Json array = Json::array();
    for (const Json& entry : queue) array.push_back(entry);
    return dumpJson(array);
}

std::vector<RefusedChange> readRefusedChanges(std::string_view text) {
    std::vector<RefusedChange> refused;
    for (const Json& entry : readOfflineQueue(text))
        if (const Json* change = objectAt(entry, "changement")) refused.push_back({*change, textOr(entry, "raison")});
    return refused;
}

std::string refusedChangesText(const std::vector<RefusedChange>& refused) {
    Json array = Json::array();
    for (const RefusedChange& entry : refused) array.push_back(Json{{"changement", entry.change}, {"raison", entry.raison}});
    return dumpJson(array);
}

}  // namespace kaldeo
