/*
 * Finds an embedded file by a linear scan of the generated index, then inflates its zlib stream
 * into a buffer sized from the recorded decompressed length.
 */
#include "host/assets/embedded_assets.h"

#include <zlib.h>

namespace kaldeo::host {

namespace {

const EmbeddedAssetEntry* findEntry(std::string_view path) {
    for (std::size_t i = 0; i < kaldeoAssetCount; ++i)
        if (path == kaldeoAssetEntries[i].path) return &kaldeoAssetEntries[i];
    return nullptr;
}

}  // namespace

std::optional<std::string> readEmbeddedAsset(std::string_view path) {
    const EmbeddedAssetEntry* entry = findEntry(path);
    if (!entry) return std::nullopt;
    std::string content(entry->size, '\0');
    uLongf length = entry->size;
    // A failed stream, or one that inflates to a length other than the recorded size, gives
    // nullopt, the same answer as an unknown path.
    if (uncompress(reinterpret_cast<Bytef*>(content.data()), &length, kaldeo_assets_blob + entry->offset,
                   entry->compressedSize) != Z_OK ||
        length != entry->size)
        return std::nullopt;
    return content;
}

}  // namespace kaldeo::host
