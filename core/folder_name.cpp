/*
 * Builds a folder name from a display name: after stripDiacritics, only ASCII letters, digits,
 * space, "_" and "-" are kept, then both ends are trimmed of spaces.
 */
#include "core/folder_name.h"

#include "core/text_fold.h"

namespace kaldeo {

std::string appFolderName(std::string_view displayName) {
    std::string kept;
    for (char c : stripDiacritics(displayName)) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
                             c == '_' || c == '-';
        if (allowed) kept += c;
    }
    // Only the ends are trimmed; spaces inside the name stay as they are.
    const auto first = kept.find_first_not_of(' ');
    if (first == std::string::npos) return "KALDEO";
    const auto last = kept.find_last_not_of(' ');
    return kept.substr(first, last - first + 1);
}

}  // namespace kaldeo
