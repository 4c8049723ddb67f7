#pragma once
// The changes a secondary device made while the team host was out of reach, oldest first, kept in
// the browser's local storage as a JSON array of change requests until they are sent.
#include <string>
#include <string_view>
#include <vector>

#include "core/json_access.h"

namespace kaldeo {

inline constexpr std::string_view offlineQueueKey = "kaldeo-wifi-offline-queue";

// Each entry is a JSON object (see change_request.h), kept as it was stored.
using OfflineQueue = std::vector<Json>;

// The queue held in `text`: empty when the text is not a JSON array; entries that are not objects
// are dropped.
OfflineQueue readOfflineQueue(std::string_view text);

// The text stored for `queue`: a JSON array of its entries, in order.
std::string offlineQueueText(const OfflineQueue& queue);

}  // namespace kaldeo
