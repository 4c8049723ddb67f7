/*
 * Appends text to an HTML buffer, replacing &, <, >, double and single quotes with character
 * references. Every other byte is copied unchanged, so UTF-8 passes through.
 */
#include "core/html_escape.h"

namespace kaldeo {

void appendEscapedHtml(std::string& out, std::string_view text) {
    out.reserve(out.size() + text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
}

}  // namespace kaldeo
