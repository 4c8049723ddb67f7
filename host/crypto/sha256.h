#pragma once
#include <string>
#include <string_view>

namespace kaldeo::host {

// SHA-256 of the bytes of `text`, as 64 lowercase hexadecimal characters.
std::string sha256Hex(std::string_view text);

}  // namespace kaldeo::host
