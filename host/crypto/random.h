#pragma once
#include <cstddef>
#include <optional>
#include <string>

namespace kaldeo::host {

// Lower-case hexadecimal of `byteCount` bytes from the system's secure random source; nullopt
// when that source fails.
std::optional<std::string> randomHex(std::size_t byteCount);

}  // namespace kaldeo::host
