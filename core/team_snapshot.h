#pragma once
// The snapshot a team host sends a secondary device, taken apart without building its tables: a
// shop's tables make tens of megabytes of JSON, which a phone reads far faster as one text per
// table than as a tree of small values.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/json_access.h"

namespace kaldeo {

struct SnapshotParts {
    Json head = Json::object();                 // every key but "tables", parsed
    std::map<std::string, std::string> tables;  // table name → its JSON array text, as sent
};

// nullopt when the text is not a JSON object, or a table is not an array.
std::optional<SnapshotParts> splitSnapshot(std::string_view text);

// The records of a table's array text that are not training records (est_formation true).
std::size_t countRealRecords(std::string_view tableText);

}  // namespace kaldeo
