/*
 * Reads non-negative whole numbers from JSON objects and compares tokens through the credential
 * digest comparison.
 */
#include "host/lan/json_fields.h"

#include "host/crypto/credentials.h"

namespace kaldeo::host::lan {

std::optional<std::uint64_t> unsignedAt(const Json& object, std::string_view key) {
    const Json* value = member(object, key);
    if (!value) return std::nullopt;
    if (value->is_number_unsigned()) return value->get<std::uint64_t>();
    // Negative integers, fractions and any other kind give nullopt.
    if (value->is_number_integer() && value->get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(value->get<std::int64_t>());
    return std::nullopt;
}

bool tokensEqual(std::string_view a, std::string_view b) { return digestsEqual(a, b); }

}  // namespace kaldeo::host::lan
