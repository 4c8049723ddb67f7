/*
 * Answers each address path of the site from the embedded files. A path whose last segment has no
 * dot is mapped to index.html, and the host description is placed into that page as a script.
 * Every found file gets the same answer from siteFileAnswer: a media type chosen by its extension,
 * a caching rule and the security policy. A path naming no file gets a plain 404.
 */
#include "host/assets/site_files.h"

#include <algorithm>
#include <cctype>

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

// "/" gives an empty last segment and "/rejoindre-equipe" gives "rejoindre-equipe"; neither has a
// dot, so both name the page, while "/assets/app.wasm" does not.
bool namesThePage(std::string_view path) {
    const auto slash = path.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return last.find('.') == std::string_view::npos;
}

}  // namespace

SiteFile siteFile(std::string_view path, const Json& hostDescription) {
    const bool page = namesThePage(path);
    // Only one leading slash is removed, because the index paths are relative to the site root.
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    const std::string file = page ? "index.html" : std::string(path);
    auto content = readEmbeddedAsset(file);
    if (!content) return SiteFile{404, "text/plain; charset=utf-8", {}, "Fichier introuvable."};
    // The page is matched by its resolved name, so "/index.html" also gets the description.
    if (file == "index.html") return siteFileAnswer(file, indexWithHostDescription(std::move(*content), hostDescription));
    return siteFileAnswer(file, std::move(*content));
}

SiteFile siteFileAnswer(std::string_view file, std::string body) {
    // The page carries per-run details (the host's description, the team host marker), so it is
    // never kept.
    const bool page = file == "index.html";
    // The page is "no-store" and every other file is "no-cache", which lets the browser keep it
    // but revalidate it before each use.
    return SiteFile{200,
                    std::string(mediaTypeFor(file)),
                    {{"Content-Security-Policy", contentSecurityPolicy}, {"Cache-Control", page ? "no-store" : "no-cache"}},
                    std::move(body)};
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
    // Without the marker, the page is sent without a description; only the first marker is
    // replaced.
    if (at == std::string::npos) return index;
    index.replace(at, hostMarker.size(), "<script>window.__KALDEO_HOTE__=" + safe + ";</script>");
    return index;
}

// Lower-cased first, so "LOGO.SVG" gives image/svg+xml. ".mjs" does not end in ".js" because the
// dot comes before the 'm', so the two are distinct entries. An unlisted extension gives
// application/octet-stream.
std::string_view mediaTypeFor(std::string_view path) {
    static constexpr std::pair<std::string_view, std::string_view> types[] = {
        {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"}, {".css", "text/css; charset=utf-8"},
        {".wasm", "application/wasm"},         {".svg", "image/svg+xml"},
        {".png", "image/png"},                 {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},               {".ico", "image/x-icon"},
        {".woff2", "font/woff2"},              {".ttf", "font/ttf"},
        {".json", "application/json; charset=utf-8"},
    };
    std::string lower(path);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& [extension, type] : types)
        if (endsWith(lower, extension)) return type;
    return "application/octet-stream";
}

}  // namespace kaldeo::host
