/*
 * Decides whether a data URL holds an image. It first checks the image MIME prefix and the Base64
 * marker, then decodes only the first 16 Base64 characters. It compares those bytes with the PNG,
 * JPEG, GIF and WebP signatures.
 */
#include "core/image_data_url.h"

#include <array>

#include "core/base64.h"

namespace kaldeo {

bool hasImageSignature(std::string_view dataUrl) {
    constexpr std::string_view prefix = "data:image/";
    constexpr std::string_view marker = ";base64,";
    if (!dataUrl.starts_with(prefix)) return false;
    const std::size_t at = dataUrl.find(marker);
    // The first comma must belong to ";base64,", so a comma anywhere before the marker rejects the
    // URL.
    if (at == std::string_view::npos || dataUrl.find(',') < at) return false;
    // 16 Base64 characters give the first 12 bytes, enough for every signature below.
    const auto head = decodeBase64(dataUrl.substr(at + marker.size(), 16));
    if (!head.ok()) return false;
    const std::string_view bytes = head.value();
    constexpr std::array<std::string_view, 4> signatures = {std::string_view("\x89PNG\r\n\x1a\n", 8), "\xFF\xD8\xFF", "GIF8", "RIFF"};
    for (std::string_view signature : signatures) {
        if (!bytes.starts_with(signature)) continue;
        // RIFF on its own opens other formats too, so it counts only with "WEBP" at bytes 8 to 11;
        // a decoded head shorter than 12 bytes fails.
        return signature != "RIFF" || (bytes.size() >= 12 && bytes.substr(8, 4) == "WEBP");
    }
    return false;
}

}  // namespace kaldeo
