#pragma once
// The changes a secondary device made while the team host was out of reach, oldest first, kept in
// the browser's local storage as a JSON array of change requests until they are sent.
#include <string>
#include <string_view>
#include <vector>

#include "core/change_request.h"
#include "core/json_access.h"

namespace kaldeo {

inline constexpr std::string_view offlineQueueKey = "kaldeo-wifi-offline-queue";

using OfflineQueue = std::vector<ChangeRequest>;

// The queue held in `text`: empty when the text is not a JSON array; entries that are not change
// requests are dropped (the host could only refuse them).
OfflineQueue readOfflineQueue(std::string_view text);

// The text stored for `queue`: a JSON array of its entries, in order.
std::string offlineQueueText(const OfflineQueue& queue);

// The changes the team host refused when the queue was sent again (a 400 or a 403), each with the
// host's reason: kept in local storage until the person sends it again or gives it up, never
// dropped without a word.
inline constexpr std::string_view refusedChangesKey = "kaldeo-wifi-operations-refusees-v1";

struct RefusedChange {
    ChangeRequest change;  // as it was queued
    std::string raison;
};

// The refused changes held in `text`, a JSON array of {changement, raison}: empty when the text is
// not one; entries without a change request are dropped.
std::vector<RefusedChange> readRefusedChanges(std::string_view text);
std::string refusedChangesText(const std::vector<RefusedChange>& refused);

}  // namespace kaldeo
