#pragma once
#include <string>
#include <string_view>

namespace kaldeo::host {

// A safe folder or file name: characters other than ASCII letters, digits, space, "_", "-" and "."
// become "_" (one per character, whatever its UTF-8 length); surrounding white space and dots are
// removed; an empty result, or one containing "..", gives `fallback`.
std::string sanitizeName(std::string_view name, std::string_view fallback);

}  // namespace kaldeo::host
