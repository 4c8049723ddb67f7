#pragma once
// Text and attribute values written into HTML: the characters that could end a text or an
// attribute become character references.
#include <string>
#include <string_view>

namespace kaldeo {

void appendEscapedHtml(std::string& out, std::string_view text);

}  // namespace kaldeo
