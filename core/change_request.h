#pragma once
// A change a secondary device asks of the team host ("/api/wifi/mutate"), as it is sent, as it
// waits in the device's offline queue, and as the host keeps it until the principal's store has
// written it: a JSON object with the keys op_uuid, type ("upsert", "delete" or "ticket"), table,
// record (upsert), id (delete), lignes (ticket), base_version (upsert of an existing record) and
// cree_le, a key without a value being left out.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/json_access.h"
#include "core/result.h"

namespace kaldeo {

enum class ChangeType { Upsert, Delete, Ticket };

struct ChangeRequest {
    std::string opUuid;
    ChangeType type = ChangeType::Upsert;
    std::string table;
    std::optional<Json> record;                // upsert: the full record, an object with its "id"
    std::optional<std::string> id;             // delete: the record's id
    std::optional<Json> lines;                 // ticket: its sale records, an array
    std::optional<std::uint64_t> baseVersion;  // the version_enregistrement the edit started from
    std::string creeLe;                        // ISO 8601 UTC; empty when not known

    bool operator==(const ChangeRequest&) const = default;
};

// The change `json` holds, or why it is not one (the message the team host answers with). A
// base_version that is not a whole number of at least 0 is left out.
Result<ChangeRequest> readChangeRequest(const Json& json);

Json changeRequestJson(const ChangeRequest& change);

// Whether a change overrides the host's newer version: only the re-sending of a local version kept
// after a conflict does.
enum class Force { No, Yes };

// The body sent for a change: the change with `force` added.
Json changeToSend(const ChangeRequest& change, Force force);

}  // namespace kaldeo
