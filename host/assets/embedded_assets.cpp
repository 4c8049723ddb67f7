#include "host/assets/embedded_assets.h"

#include <zlib.h>

namespace kaldeo::host {

namespace {

const EmbeddedAssetEntry* findEntry(std::string_view path) {
    for (std::size_t i = 0; i < kaldeoAssetCount; ++i)
        if (path == kaldeoAssetEntries[i].path) return &kaldeoAssetEntries[i];
    return nullptr;
}

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

std::optional<std::string> readEmbeddedAsset(std::string_view path) {
    const EmbeddedAssetEntry* entry = findEntry(path);
    if (!entry) return std::nullopt;
    std::string content(entry->size, '\0');
    uLongf length = entry->size;
    if (uncompress(reinterpret_cast<Bytef*>(content.data()), &length, kaldeo_assets_blob + entry->offset,
                   entry->compressedSize) != Z_OK ||
        length != entry->size)
        return std::nullopt;
    return content;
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
