/*
 * Holds the issuer's fixed lines of text and three SVG drawings built into the program, handed out
 * through one shared IssuerIdentity. It also provides a helper that wraps SVG text as a base64
 * data URL for images of the interface. The logo and signature are made only of paths, lines and
 * an ellipse, so they render without any font. The stamp sets its lettering in sans-serif, with
 * the top and bottom lines following the two arc paths it names by id, and the whole stamp is
 * rotated about its centre.
 */
#include "core/training/issuer_identity.h"

#include "core/base64.h"

namespace kaldeo {

namespace {

// An open book under a pencil above the word KALDEO, drawn with strokes so that it needs no font.
constexpr std::string_view logo =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="240" height="120" viewBox="0 0 240 120">)svg"
    R"svg(<path d="M118 26C102 14 82 11 62 15V55C82 51 102 54 118 66Z" fill="#1D3F91"/>)svg"
    R"svg(<path d="M122 26C138 14 158 11 178 15V55C158 51 138 54 122 66Z" fill="#2F5BC4"/>)svg"
    R"svg(<path d="M171 4l9 7-31 42-11 5 2-12z" fill="#E8A808"/><path d="M140 46l9 7-11 5z" fill="#7A5A04"/>)svg"
    R"svg(<g fill="none" stroke="#1D3F91" stroke-width="5" stroke-linecap="round" stroke-linejoin="round">)svg"
    R"svg(<path d="M48 76V102M64 76L49 89L64 102"/><path d="M72 102L81 76L90 102M75.5 93H86.5"/><path d="M98 76V102H114"/>)svg"
    R"svg(<path d="M124 76V102H131C138 102 142 96 142 89C142 82 138 76 131 76Z"/><path d="M166 76H150V102H166M150 89H162"/>)svg"
    R"svg(<ellipse cx="185" cy="89" rx="9" ry="13"/></g>)svg"
    R"svg(<path d="M46 112H194" stroke="#E8A808" stroke-width="3" stroke-linecap="round"/></svg>)svg";

// A handwritten-looking signature: one flowing stroke, a crossing bar and an underline.
constexpr std::string_view signature =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="236" height="152" viewBox="0 0 236 152">)svg"
    R"svg(<g fill="none" stroke="#1B2F6E" stroke-width="3.2" stroke-linecap="round" stroke-linejoin="round">)svg"
    R"svg(<path d="M16 106C30 72 50 26 62 32C74 38 56 94 44 112C58 84 76 60 88 68C97 74 84 100 93 102C103 104 111 78 121 80)svg"
    R"svg(C129 82 121 104 131 104C143 104 149 76 159 78C167 80 161 102 171 100C183 98 193 70 206 72"/>)svg"
    R"svg(<path d="M40 70C52 64 66 62 78 64"/><path d="M26 128C86 112 158 110 222 120"/></g></svg>)svg";

// A round stamp, slightly askew: two rings, the issuer's name along the top, its city along the
// bottom, a star and "CERTIFIÉ" in the middle.
constexpr std::string_view stamp =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="188" height="188" viewBox="0 0 188 188">)svg"
    R"svg(<g transform="rotate(-8 94 94)" fill="#1D3F91">)svg"
    R"svg(<circle cx="94" cy="94" r="88" fill="none" stroke="#1D3F91" stroke-width="4"/>)svg"
    R"svg(<circle cx="94" cy="94" r="60" fill="none" stroke="#1D3F91" stroke-width="2"/>)svg"
    R"svg(<path id="haut" d="M26 94A68 68 0 0 1 162 94" fill="none"/><path id="bas" d="M16 94A78 78 0 0 0 172 94" fill="none"/>)svg"
    R"svg(<text font-family="sans-serif" font-size="15" font-weight="bold" text-anchor="middle">)svg"
    R"svg(<textPath xlink:href="#haut" startOffset="50%">KALDEO · FORMATION</textPath></text>)svg"
    R"svg(<text font-family="sans-serif" font-size="12" font-weight="bold" text-anchor="middle">)svg"
    R"svg(<textPath xlink:href="#bas" startOffset="50%">BRAZZAVILLE</textPath></text>)svg"
    R"svg(<path d="M94 56l9.4 19.1 21.1 3.1-15.3 14.9 3.6 21-18.8-9.9-18.8 9.9 3.6-21-15.3-14.9 21.1-3.1z" fill="#E8A808"/>)svg"
    R"svg(<text x="94" y="136" font-family="sans-serif" font-size="13" font-weight="bold" text-anchor="middle">CERTIFIÉ</text>)svg"
    R"svg(</g></svg>)svg";

}  // namespace

// The identity is built once, on the first call, as a function-local static, so the returned
// reference stays valid for the rest of the program. Every field is a string_view over a string
// literal or one of the constants above, and these live just as long, so the views never dangle.
const IssuerIdentity& issuerIdentity() {
    // Designated initializers must follow the declaration order of IssuerIdentity's fields, or the
    // build fails, so a new field has to be added here in the same position.
    static const IssuerIdentity identity{
        .slogan = "Former et certifier les commerces de proximité",
        .contact = "formation@kaldeo.example · +242 06 000 00 00",
        .titre = "Responsable de la formation",
        .signataire = "Aurore Mavoungou-Kessi",
        .logoSvg = logo,
        .signatureSvg = signature,
        .cachetSvg = stamp,
    };
    return identity;
}

// The whole SVG is base64-encoded rather than percent-escaped, so its quotes, '#' colours and
// non-ASCII letters need no escaping. The cost is size: 900 bytes of SVG become 1,200 characters
// after the prefix.
std::string svgDataUrl(std::string_view svg) { return "data:image/svg+xml;base64," + toBase64(svg); }

}  // namespace kaldeo
