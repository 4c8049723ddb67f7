/*
 * Turns the offline queue and the refused changes into the JSON text kept in local storage, and
 * back. Reading is lenient: text that is not a JSON array gives an empty list. Entries that are
 * not objects, or not readable change requests, are skipped, and the rest keep their order.
 * Writing emits every entry in order, so reading back written text gives the same list.
 */
#include "core/offline_queue.h"

namespace kaldeo {
namespace {

std::vector<Json> objectsOf(std::string_view text) {
    std::vector<Json> objects;
    const auto stored = parseJson(text);
    if (!stored || !stored->is_array()) return objects;
    for (const Json& entry : *stored)
        if (entry.is_object()) objects.push_back(entry);
    return objects;
}

}  // namespace

OfflineQueue readOfflineQueue(std::string_view text) {
    OfflineQueue queue;
    for (const Json& entry : objectsOf(text))
        if (auto change = readChangeRequest(entry); change.ok()) queue.push_back(std::move(change).value());
    return queue;
}

std::string offlineQueueText(const OfflineQueue& queue) {
    Json array = Json::array();
    for (const ChangeRequest& change : queue) array.push_back(changeRequestJson(change));
    return dumpJson(array);
}

std::vector<RefusedChange> readRefusedChanges(std::string_view text) {
    std::vector<RefusedChange> refused;
    for (const Json& entry : objectsOf(text))
        if (const Json* stored = objectAt(entry, "changement"))
            if (auto change = readChangeRequest(*stored); change.ok()) refused.push_back({std::move(change).value(), textOr(entry, "raison")});
    return refused;
}

std::string refusedChangesText(const std::vector<RefusedChange>& refused) {
    Json array = Json::array();
    for (const RefusedChange& entry : refused) array.push_back(Json{{"changement", changeRequestJson(entry.change)}, {"raison", entry.raison}});
    return dumpJson(array);
}

}  // namespace kaldeo
