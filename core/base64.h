#pragma once
// Base64 with the standard alphabet (RFC 4648).
#include <string>
#include <string_view>

#include "core/result.h"

namespace kaldeo {

// Padded Base64 of a byte sequence, encoded slice by slice so very large inputs never need a
// second full-size intermediate.
std::string toBase64(std::string_view bytes);

// toBase64 of the UTF-8 bytes of a text.
inline std::string textToBase64(std::string_view utf8Text) { return toBase64(utf8Text); }

// Decoding for received file contents: ASCII white space is skipped, decoding ends at the first
// "=", left-over bits that do not complete a byte are dropped, any other character outside the
// alphabet fails with "Caractère base64 invalide".
Result<std::string> decodeBase64(std::string_view text);

}  // namespace kaldeo
