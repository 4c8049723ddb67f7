#pragma once
// What a record sent to the store may look like. The store refuses anything else before it writes,
// so that a malformed or hostile write changes nothing.
#include "core/catalogue/module_definition.h"
#include "core/result.h"

namespace kaldeo {

inline constexpr std::size_t maxRecordTextBytes = 1 << 20;   // one text value
inline constexpr std::size_t maxRecordBytes = 4 << 20;       // the whole record as JSON
inline constexpr std::size_t maxIdentifierBytes = 128;        // id and op_uuid

// An object whose id and op_uuid, when present, are non-empty texts; whose values are texts,
// numbers, booleans or null; whose catalogue fields hold their type (numbers, or numeric text
// being typed, for numeric fields; text for text fields).
Result<void> validateRecordInput(const ModuleDefinition& module, const Json& partial);

}  // namespace kaldeo
