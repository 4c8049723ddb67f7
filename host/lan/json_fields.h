#pragma once
// Readings of the team host's JSON that the shared accessors do not give.
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/json_access.h"

namespace kaldeo::host::lan {

// The value under `key` when it is a whole number of at least 0.
std::optional<std::uint64_t> unsignedAt(const Json& object, std::string_view key);

// Whether two tokens or digests are equal, compared in a time that depends only on their length;
// false when either is empty or their lengths differ.
bool tokensEqual(std::string_view a, std::string_view b);

}  // namespace kaldeo::host::lan
