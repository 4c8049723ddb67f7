#pragma once
// User-interface files stored compressed inside the program, looked up by their path relative to
// the site root ("index.html", "assets/app.wasm", "icones/menu.svg", …).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kaldeo::host {

struct EmbeddedAssetEntry {
    const char* path;
    std::size_t offset;          // in the compressed blob
    std::size_t compressedSize;  // zlib stream
    std::size_t size;            // once decompressed
};

// The decompressed content of an embedded file; nullopt when there is no such file.
std::optional<std::string> readEmbeddedAsset(std::string_view path);

}  // namespace kaldeo::host

// Provided by the generated index.
extern "C" const unsigned char kaldeo_assets_blob[];
extern const kaldeo::host::EmbeddedAssetEntry kaldeoAssetEntries[];
extern const std::size_t kaldeoAssetCount;
