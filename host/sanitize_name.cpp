/*
 * Builds a file or folder name by replacing each UTF-8 character outside a small ASCII set with
 * "_", trimming spaces and then dots, and falling back when nothing remains or ".." appears.
 */
#include "host/sanitize_name.h"

#include "core/text_fold.h"

namespace kaldeo::host {

std::string sanitizeName(std::string_view name, std::string_view fallback) {
    std::string replaced;
    std::size_t pos = 0;
    while (pos < name.size()) {
        // decodeUtf8At advances pos past the whole character, so a two-byte "é" yields one "_".
        const char32_t c = decodeUtf8At(name, pos);
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
                             c == '_' || c == '-' || c == '.';
        replaced += allowed ? static_cast<char>(c) : '_';
    }
    // Only spaces can be surrounding white space now: every other blank became "_".
    const auto trim = [](std::string& text, char c) {
        const auto first = text.find_first_not_of(c);
        if (first == std::string::npos) {
            text.clear();
            return;
        }
        text = text.substr(first, text.find_last_not_of(c) - first + 1);
    };
    trim(replaced, ' ');
    // Dots go after spaces, so " .a. " becomes ".a." and then "a".
    trim(replaced, '.');
    // ".." anywhere, e.g. "a..b", gives the fallback.
    if (replaced.empty() || replaced.find("..") != std::string::npos) return std::string(fallback);
    return replaced;
}

}  // namespace kaldeo::host
