/*
 * Encodes text as a QR symbol with the qrcodegen library and draws it as SVG. encodeQr cuts the
 * text to what version 8 at level L holds and copies the modules row by row. qrSvg shifts each
 * dark module by the quiet zone into one path. qrSvgDataUrl chains both and percent-encodes the
 * result.
 */
#include "host/lan/qr_code.h"

#include <qrcodegen/qrcodegen.hpp>

#include "core/percent_encoding.h"
#include "core/text_cut.h"

namespace kaldeo::host::lan {

namespace {

constexpr int quietZone = 4;

}  // namespace

QrSymbol encodeQr(std::string_view text) {
    const std::string_view kept = prefixWithinBytes(text, maxQrBytes);
    const std::vector<std::uint8_t> bytes(kept.begin(), kept.end());
    // The level stays L (no boost) and the mask 0, whatever the symbol; 192 bytes always fit
    // version 8, so the encoder never runs out of room.
    using qrcodegen::QrCode;
    // Versions 1 to 8, mask 0 and no boost; qrcodegen picks the smallest version in that range the
    // bytes fit.
    const QrCode code = QrCode::encodeSegments({qrcodegen::QrSegment::makeBytes(bytes)}, QrCode::Ecc::LOW, 1, 8, 0, false);
    QrSymbol symbol{code.getVersion(), code.getSize(), {}, std::string(kept)};
    symbol.dark.reserve(static_cast<std::size_t>(symbol.size * symbol.size));
    for (int row = 0; row < symbol.size; ++row)
        for (int column = 0; column < symbol.size; ++column) symbol.dark.push_back(code.getModule(column, row));
    return symbol;
}

std::string qrSvg(const QrSymbol& symbol, int sidePixels) {
    // The viewBox counts modules: version 1 gives 21 + 2 × 4 = 29 units, scaled to sidePixels.
    const std::string box = std::to_string(symbol.size + 2 * quietZone);
    const std::string side = std::to_string(sidePixels);
    std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" + side + R"(" height=")" + side + R"(" viewBox="0 0 )" + box +
                      " " + box + R"("><rect width=")" + box + R"(" height=")" + box + R"(" fill="#FFFFFF"/><path d=")";
    for (int row = 0; row < symbol.size; ++row)
        for (int column = 0; column < symbol.size; ++column)
            if (symbol.at(row, column))
                svg += "M" + std::to_string(column + quietZone) + "," + std::to_string(row + quietZone) + "h1v1h-1z";
    svg += R"(" fill="#111318"/></svg>)";
    return svg;
}

std::string qrSvgDataUrl(std::string_view text, int sidePixels) {
    return "data:image/svg+xml;charset=utf-8," + encodeUriComponent(qrSvg(encodeQr(text), sidePixels));
}

}  // namespace kaldeo::host::lan
