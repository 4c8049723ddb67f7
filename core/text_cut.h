#pragma once
// Cutting UTF-8 text to a size without splitting a character.
#include <cstddef>
#include <string>
#include <string_view>

namespace kaldeo {

// The longest prefix of at most `maxBytes` bytes that ends on a character boundary.
std::string_view prefixWithinBytes(std::string_view text, std::size_t maxBytes);

// The first `count` characters (code points; an invalid byte counts as one).
std::string_view firstCharacters(std::string_view text, std::size_t count);

// A value received from outside, as an error message may repeat it: whole when short, else its
// first 40 characters followed by "…", so that a huge input never comes back in an answer.
std::string echoed(std::string_view value);

}  // namespace kaldeo
