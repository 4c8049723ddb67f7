#pragma once
// QR codes of invitation links: byte mode, error-correction level L, mask pattern 0, versions 1
// to 8 (21 to 49 modules a side), drawn as an SVG image in a data: address.
#include <string>
#include <string_view>
#include <vector>

namespace kaldeo::host::lan {

// Most bytes a symbol holds at version 8, level L.
inline constexpr std::size_t maxQrBytes = 192;

struct QrSymbol {
    int version = 1;
    int size = 21;               // modules a side
    std::vector<bool> dark;      // row by row
    std::string encoded;         // the bytes the symbol carries

    bool at(int row, int column) const { return dark[static_cast<std::size_t>(row * size + column)]; }
};

// The symbol of `text`, cut to its first 192 bytes at a character boundary; never fails.
QrSymbol encodeQr(std::string_view text);

// The SVG document: a 4-module quiet zone, a white background, one path of dark squares.
std::string qrSvg(const QrSymbol& symbol, int sidePixels);

// "data:image/svg+xml;charset=utf-8," followed by the SVG encoded as a URI component.
std::string qrSvgDataUrl(std::string_view text, int sidePixels = 220);

}  // namespace kaldeo::host::lan
