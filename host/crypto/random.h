#pragma once
#include <cstddef>
#include <optional>
#include <string>

namespace kaldeo::host {

// Lower-case hexadecimal of `byteCount` bytes from the system's secure random source; nullopt
// when that source fails.
std::optional<std::string> randomHex(std::size_t byteCount);

// A random UUID version 4 in its 36-character lowercase form; nullopt when the source fails.
std::optional<std::string> randomUuid();

}  // namespace kaldeo::host
