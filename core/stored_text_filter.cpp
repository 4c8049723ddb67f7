#include "core/stored_text_filter.h"

#include <algorithm>

#include "core/record_list.h"

namespace kaldeo {

namespace {

bool reliable(std::string_view piece) {
    const auto allowed = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || byte >= 0x80;
    };
    return std::all_of(piece.begin(), piece.end(), allowed) && std::any_of(piece.begin(), piece.end(), [](char c) { return c < '0' || c > '9'; });
}

}  // namespace

std::vector<std::string> storedTextPieces(std::string_view foldedNeedle) {
    std::vector<std::string> pieces;
    std::size_t at = 0;
    while (at < foldedNeedle.size()) {
        const std::size_t space = std::min(foldedNeedle.find(' ', at), foldedNeedle.size());
        const std::string_view piece = foldedNeedle.substr(at, space - at);
        if (!piece.empty() && reliable(piece)) pieces.emplace_back(piece);
        at = space + 1;
    }
    return pieces;
}

bool storedTextMayMatch(std::string_view storedText, const std::vector<std::string>& pieces) {
    if (pieces.empty() || storedText.find("\\u") != std::string_view::npos) return true;
    // The record's own braces are the first and the last character: any other opens a nested
    // object (written "[object Object]" in the search text) or lies in a text value.
    if (storedText.size() > 2 && storedText.substr(1, storedText.size() - 2).find_first_of("{}") != std::string_view::npos) return true;
    const std::string folded = foldForSearch(storedText);
    return std::all_of(pieces.begin(), pieces.end(), [&](const std::string& piece) { return folded.find(piece) != std::string::npos; });
}

}  // namespace kaldeo
