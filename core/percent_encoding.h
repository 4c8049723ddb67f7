#pragma once
// Percent-encoding of the parts of an address: "%" and two hexadecimal digits stand for a byte.
#include <optional>
#include <string>
#include <string_view>

namespace kaldeo {

enum class PercentForm {
    Strict,  // a "%" without two hexadecimal digits after it refuses the whole text; "+" stays
    Form,    // such a "%" stays as it is, and "+" gives a space, as form values write it
};

// The decoded bytes (either case of the digits); nullopt only in the strict form.
std::optional<std::string> percentDecoded(std::string_view text, PercentForm form);

// Percent-encoding of a URL component (unreserved characters A–Z a–z 0–9 - _ . ! ~ * ' ( ) kept).
std::string encodeUriComponent(std::string_view text);

}  // namespace kaldeo
