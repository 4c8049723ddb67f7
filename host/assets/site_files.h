#pragma once
// The application's site as every surface serves it (serve mode, the window's custom scheme, the
// local-network server): the embedded files by path, the page for "/" and for any path whose last
// segment has no extension (the application's own addresses, such as "/rejoindre-equipe"), with
// the host's description placed in the page, the same headers and the same "not found" answer.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json_access.h"

namespace kaldeo::host {

struct SiteFile {
    int status = 200;  // 200, or 404 for a path naming no embedded file
    std::string mediaType;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

// The file an address path ("/", "/assets/app.wasm", …) names. `hostDescription` tells the page
// how to reach this host's commands, e.g. {"canal": "http", "secret": …}.
SiteFile siteFile(std::string_view path, const Json& hostDescription);

// The answer for a found file of the site, the same whichever server sends it: the media type of
// its name, the caching rule (the page is never kept, the other files are checked again before each
// use) and the security policy.
SiteFile siteFileAnswer(std::string_view file, std::string body);

// index.html with the description placed where the page expects it (window.__KALDEO_HOTE__).
std::string indexWithHostDescription(std::string index, const Json& description);

// Media type for a file name, from the lower-cased end of its name.
std::string_view mediaTypeFor(std::string_view path);

}  // namespace kaldeo::host
