#pragma once
// What a record sent to the store may look like. The store refuses anything else before it writes,
// so that a malformed or hostile write changes nothing.
#include <cstdint>
#include <string_view>

#include "core/catalogue/module_definition.h"
#include "core/result.h"

namespace kaldeo {

inline constexpr std::size_t maxRecordTextBytes = 1 << 20;   // one text value
inline constexpr std::size_t maxRecordBytes = 4 << 20;       // the whole record as JSON
inline constexpr std::size_t maxIdentifierBytes = 128;        // id and op_uuid
// The largest version a record may carry: every reader of the exchanged JSON, a browser included,
// holds the whole numbers up to 2^53 exactly.
inline constexpr std::uint64_t maxRecordVersion = std::uint64_t{1} << 53;

// An id or op_uuid (`key`) as any change carries it: a non-empty text of at most
// maxIdentifierBytes bytes.
Result<void> validateIdentifier(std::string_view key, const Json* value);

// An object whose id and op_uuid, when present, are identifiers as above; whose version, when
// present, is a whole number of at most maxRecordVersion; whose values are texts,
// numbers, booleans or null; whose catalogue fields hold their type (numbers, or numeric text
// being typed, for numeric fields; text for text fields).
Result<void> validateRecordInput(const ModuleDefinition& module, const Json& partial);

}  // namespace kaldeo
