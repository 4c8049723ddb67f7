#pragma once
// The UTF-8 byte order mark some editors and spreadsheets put before a text: written before a CSV
// file so that a spreadsheet reads it as UTF-8, and dropped on reading, as a browser's text
// decoding drops it.
#include <string_view>

namespace kaldeo {

inline constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";

inline std::string_view withoutByteOrderMark(std::string_view text) {
    if (text.starts_with(utf8ByteOrderMark)) text.remove_prefix(utf8ByteOrderMark.size());
    return text;
}

}  // namespace kaldeo
