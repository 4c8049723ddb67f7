#pragma once
#include <string>
#include <string_view>
#include <vector>
#include "core/json_access.h"
namespace kaldeo {
std::vector<Json> readOfflineQueue(std::string_view text);
std::string offlineQueueText(const std::vector<Json>& queue);
Json laySnapshotTables(const Json& hostTables, const std::vector<Json>& queue, const std::vector<std::string>& moduleTables);
}
