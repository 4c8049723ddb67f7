#include "core/text_cut.h"

#include "core/text_fold.h"

namespace kaldeo {

namespace {

constexpr std::size_t echoedCharacters = 40;

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string_view prefixWithinBytes(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    std::size_t end = maxBytes;
    // A cut before a continuation byte falls inside a character: move back to its first byte.
    while (end > 0 && isContinuationByte(text[end])) --end;
    return text.substr(0, end);
}

std::string_view firstCharacters(std::string_view text, std::size_t count) {
    std::size_t pos = 0;
    for (std::size_t taken = 0; taken < count && pos < text.size(); ++taken) decodeUtf8At(text, pos);
    return text.substr(0, pos);
}

std::string echoed(std::string_view value) {
    const std::string_view kept = firstCharacters(value, echoedCharacters);
    if (kept.size() == value.size()) return std::string(value);
    return std::string(kept) + "…";
}

}  // namespace kaldeo
