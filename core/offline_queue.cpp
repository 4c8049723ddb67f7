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

}  // namespace kaldeo
