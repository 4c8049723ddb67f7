#include "host/assets/site_files.h"

#include "host/assets/embedded_assets.h"

namespace kaldeo::host {

namespace {

constexpr std::string_view hostMarker = "<!--kaldeo:hote-->";

// The application's own files, inline code and dynamic evaluation (the WebAssembly module), data:
// and blob: addresses, and the loopback interface.
constexpr const char* contentSecurityPolicy =
    "default-src 'self' 'unsafe-inline' 'unsafe-eval' data: blob:; "
    "img-src 'self' data: blob:; "
    "font-src 'self' data:; "
    "connect-src 'self' kaldeo: http://127.0.0.1:* http://localhost:*";

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool namesThePage(std::string_view path) {
    const auto slash = path.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return last.find('.') == std::string_view::npos;
}

}  // namespace

SiteFile siteFile(std::string_view path, const Json& hostDescription) {
    const bool page = namesThePage(path);
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    const std::string file = page ? "index.html" : std::string(path);
    auto content = readEmbeddedAsset(file);
    if (!content) return SiteFile{404, "text/plain; charset=utf-8", {}, "Fichier introuvable."};
    SiteFile found{200, std::string(mediaTypeFor(file)), {{"Content-Security-Policy", contentSecurityPolicy}}, {}};
    if (file == "index.html") {
        // The page carries the per-run description, so it is never kept.
        found.body = indexWithHostDescription(std::move(*content), hostDescription);
        found.headers.emplace_back("Cache-Control", "no-store");
    } else {
        found.body = std::move(*content);
        found.headers.emplace_back("Cache-Control", "no-cache");
    }
    return found;
}

std::string indexWithHostDescription(std::string index, const Json& description) {
    const std::string json = dumpJson(description);
    // Keeps "</script>" or "<!--" out of the script element whatever the values contain.
    std::string safe;
    for (char c : json) {
        if (c == '<') safe += "\\u003c";
        else safe += c;
    }
    const auto at = index.find(hostMarker);
    if (at == std::string::npos) return index;
    index.replace(at, hostMarker.size(), "<script>window.__KALDEO_HOTE__=" + safe + ";</script>");
    return index;
}

std::string_view mediaTypeFor(std::string_view path) {
    static constexpr std::pair<std::string_view, std::string_view> types[] = {
        {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"}, {".css", "text/css; charset=utf-8"},
        {".wasm", "application/wasm"},         {".svg", "image/svg+xml"},
        {".png", "image/png"},                 {".woff2", "font/woff2"},
        {".json", "application/json"},         {".ttf", "font/ttf"},
    };
    for (const auto& [extension, type] : types)
        if (endsWith(path, extension)) return type;
    return "application/octet-stream";
}

}  // namespace kaldeo::host
