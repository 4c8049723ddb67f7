#pragma once
// Timestamps stored as text: UTC, ISO 8601 with milliseconds and the suffix Z, always 24
// characters (2026-12-01T05:19:24.682Z), so that text order is time order.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kaldeo {

std::string isoTimestamp(std::int64_t epochMs);
// The milliseconds of a 24-character timestamp; nullopt for any other text.
std::optional<std::int64_t> parseIsoTimestamp(std::string_view text);

}  // namespace kaldeo
