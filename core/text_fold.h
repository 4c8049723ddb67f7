#pragma once
// Accent folding for UTF-8 text: the base letters of Latin letters with diacritics, as Unicode
// canonical decomposition followed by removal of the combining marks U+0300–U+036F would give.
#include <string>
#include <string_view>

namespace kaldeo {

// "Été à Lomé" → "Ete a Lome". Characters without a Latin decomposition are kept as they are;
// invalid UTF-8 bytes are kept unchanged.
std::string stripDiacritics(std::string_view text);

// Decodes one UTF-8 sequence at `pos`; returns the code point and advances `pos`, or returns
// 0xFFFFFFFF and advances by one byte on an invalid sequence.
char32_t decodeUtf8At(std::string_view text, std::size_t& pos);

void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace kaldeo
