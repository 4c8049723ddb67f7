/*
 * Checks encodeQr, qrSvg and qrSvgDataUrl: the version chosen for a byte count, the format and
 * version bits at their fixed cells, the cut of text beyond 192 bytes, the SVG's quiet zone and
 * colours, and a real reader decoding the drawn symbol. The reader check runs rsvg-convert and
 * zbarimg through a shell, so both tools must be on the path.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "host/lan/qr_code.h"
#include "tests/host/temporary_folder.h"

using namespace kaldeo::host;
using namespace kaldeo::host::lan;

namespace {

// The text a standard reader finds in the symbol: the SVG drawn to PNG, then decoded.
std::string scanned(const QrSymbol& symbol, const TemporaryFolder& folder) {
    const auto svg = folder.path() / "qr.svg";
    const auto png = folder.path() / "qr.png";
    std::ofstream(svg) << qrSvg(symbol, 400);
    // With --raw and -Sbinary, zbarimg prints the decoded bytes alone, with no symbology prefix
    // and no charset conversion, so UTF-8 text compares byte for byte.
    const std::string command = "rsvg-convert -w 400 -h 400 -o '" + png.string() + "' '" + svg.string() + "' && zbarimg --raw -q -Sbinary '" +
                                png.string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string out;
    char buffer[512];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
    // zbarimg ends its output with a newline, which is dropped here so the text compares directly
    // with symbol.encoded.
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

int formatBit(const QrSymbol& symbol, int i) {
    // The first copy of the format word, in column 8 (rows 0 to 5, 7, 8) and row 8 (columns 7, 5 to 0).
    static constexpr int cells[15][2] = {{0, 8}, {1, 8}, {2, 8}, {3, 8}, {4, 8}, {5, 8}, {7, 8}, {8, 8},
                                         {8, 7}, {8, 5}, {8, 4}, {8, 3}, {8, 2}, {8, 1}, {8, 0}};
    return symbol.at(cells[i][0], cells[i][1]);
}

}  // namespace

TEST(QrCode, VersionsFollowTheByteCount) {
    const std::string link = "http://192.168.1.20:47820/rejoindre-equipe?invite=004217";  // 56 bytes
    struct Case { std::string text; int version; };
    const Case cases[] = {
        {"", 1}, {std::string(17, 'a'), 1}, {std::string(18, 'a'), 2}, {link, 4}, {std::string(78, 'a'), 4},
        {std::string(79, 'a'), 5}, {std::string(106, 'a'), 5}, {std::string(154, 'a'), 7}, {std::string(192, 'a'), 8},
    };
    for (const Case& c : cases) {
        const QrSymbol symbol = encodeQr(c.text);
        EXPECT_EQ(symbol.version, c.version) << c.text.size();
        // Each version adds 4 modules per side to a base of 17, so version 4 is 33 by 33.
        EXPECT_EQ(symbol.size, 17 + 4 * c.version);
        // Level L with mask 0: the format word 0x77C4 in every symbol.
        for (int i = 0; i < 15; ++i) EXPECT_EQ(formatBit(symbol, i), (0x77C4 >> i) & 1) << c.text.size() << " bit " << i;
    }
}

TEST(QrCode, VersionsSevenAndEightCarryTheirVersionBlocks) {
    struct Case { std::size_t bytes; int version; int word; };
    for (const Case& c : {Case{154, 7, 0x07C94}, Case{192, 8, 0x085BC}}) {
        const QrSymbol symbol = encodeQr(std::string(c.bytes, 'a'));
        ASSERT_EQ(symbol.version, c.version);
        for (int i = 0; i < 18; ++i) {
            const int bit = (c.word >> i) & 1;
            // Bit i goes to row i / 3 and column size - 11 + i % 3 in the top-right block, and to
            // the transposed cell in the bottom-left block. For example, in version 7 (size 45),
            // bit 4 lands at row 1, column 35.
            EXPECT_EQ(symbol.at(i / 3, symbol.size - 11 + i % 3), bit) << i;
            EXPECT_EQ(symbol.at(symbol.size - 11 + i % 3, i / 3), bit) << i;
        }
    }
}

TEST(QrCode, LongTextIsCutAt192BytesOnACharacterBoundary) {
    const std::string ascii(193, 'b');
    // Comparing the dark-module grids shows that the 193rd byte is really left out of the symbol,
    // not only of the encoded text.
    EXPECT_EQ(encodeQr(ascii).dark, encodeQr(ascii.substr(0, 192)).dark);
    const std::string accented = std::string(191, 'a') + "é";  // the cut would fall inside "é"
    // The two-byte é would take bytes 192 and 193, so the cut moves back to 191 bytes and leaves
    // no partial character.
    EXPECT_EQ(encodeQr(accented).encoded, std::string(191, 'a'));
}

TEST(QrCode, TheSvgDataAddressHasTheQuietZoneAndColours) {
    const std::string url = qrSvgDataUrl("", 200);
    // The empty text gives a version 1 symbol of 21 modules. The viewBox of 29 adds a quiet zone
    // of four modules on every side.
    EXPECT_EQ(url.rfind("data:image/svg+xml;charset=utf-8,%3Csvg%20xmlns%3D%22http%3A%2F%2Fwww.w3.org%2F2000%2Fsvg%22%20width%3D%22200%22"
                        "%20height%3D%22200%22%20viewBox%3D%220%200%2029%2029%22%3E",
                        0),
              0u);
    const std::string svg = qrSvg(encodeQr(""), 200);
    EXPECT_NE(svg.find(R"(<rect width="29" height="29" fill="#FFFFFF"/>)"), std::string::npos);
    EXPECT_NE(svg.find(R"(<path d="M4,4h1v1h-1z)"), std::string::npos);  // the finder's corner
    EXPECT_NE(svg.find(R"(" fill="#111318"/></svg>)"), std::string::npos);
}

TEST(QrCode, AStandardReaderReadsTheTextBack) {
    TemporaryFolder folder;
    const std::string texts[] = {
        "http://192.168.1.20:47820/rejoindre-equipe?invite=004217",
        "Librairie du Fleuve — cahiers, stylos et manuels scolaires à Brazzaville",
        std::string(154, 'x'),
        std::string(150, 'y') + "rentrée scolaire septembre-octobre 2026 !!",
    };
    for (const std::string& text : texts) {
        const QrSymbol symbol = encodeQr(text);
        EXPECT_EQ(scanned(symbol, folder), symbol.encoded) << text;
    }
    // 300 bytes of ASCII are cut to 192 before encoding, so the reader gets back only those.
    EXPECT_EQ(scanned(encodeQr(std::string(300, 'z')), folder), std::string(192, 'z'));
}
