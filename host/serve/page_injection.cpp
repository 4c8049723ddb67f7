#include "host/serve/page_injection.h"

namespace kaldeo::host {

namespace {
constexpr std::string_view marker = "<!--kaldeo:hote-->";
}

std::string indexWithHostDescription(std::string index, const Json& description) {
    std::string json = dumpJson(description);
    // Keeps "</script>" or "<!--" out of the script element whatever the values contain.
    std::string safe;
    for (char c : json) {
        if (c == '<') safe += "\\u003c";
        else safe += c;
    }
    const auto at = index.find(marker);
    if (at == std::string::npos) return index;
    index.replace(at, marker.size(), "<script>window.__KALDEO_HOTE__=" + safe + ";</script>");
    return index;
}

}  // namespace kaldeo::host
