#pragma once
// A change a secondary device asks of the team host ("/api/wifi/mutate"), as it is sent and as it
// waits in the offline queue: a JSON object with the keys op_uuid, type, table, record (upsert),
// id (delete), base_version (upsert of an existing record) and cree_le, a key without a value
// being left out.
#include <cstdint>
#include <optional>
#include <string>

#include "core/json_access.h"

namespace kaldeo {

enum class ChangeType { Upsert, Delete };

struct ChangeRequest {
    std::string opUuid;
    ChangeType type = ChangeType::Upsert;
    std::string table;
    std::optional<Json> record;               // upsert: the full record
    std::optional<std::string> id;            // delete: the record's id
    std::optional<std::int64_t> baseVersion;  // the version_enregistrement the edit started from
    std::string creeLe;                       // ISO 8601 UTC
};

Json changeRequestJson(const ChangeRequest& change);

// Whether a change overrides the host's newer version: only the re-sending of a local version kept
// after a conflict does.
enum class Force { No, Yes };

// The body sent for a change: the change with `force` added.
Json changeToSend(Json change, Force force);

}  // namespace kaldeo
