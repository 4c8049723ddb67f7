#pragma once
// The metadata a stored module record carries beside its fields: identity, write operation,
// version, creation and modification times, and the example and training flags.
#include <cstdint>
#include <string>

#include "core/json_access.h"

namespace kaldeo {

struct RecordStamp {
    std::string id;
    std::string opUuid;
    std::int64_t version = 1;
    std::string creeLe;     // ISO 8601 UTC
    std::string modifieLe;  // ISO 8601 UTC
    bool exemple = false;
    bool formation = false;
};

// Writes the stamp into the record, over whatever metadata it held.
void stampRecord(Json& record, const RecordStamp& stamp);

}  // namespace kaldeo
