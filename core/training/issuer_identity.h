#pragma once
// The issuer printed on certificates and shown on the About screen: its lines of text and three
// drawings (logo, signature, stamp) as SVG text, supplied with the application.
#include <string>
#include <string_view>

namespace kaldeo {

struct IssuerIdentity {
    std::string_view slogan;
    std::string_view contact;
    std::string_view titre;       // the signatory's title
    std::string_view signataire;  // the signatory's name
    std::string_view logoSvg;
    std::string_view signatureSvg;
    std::string_view cachetSvg;
};

const IssuerIdentity& issuerIdentity();

// "data:image/svg+xml;base64,…", for an <img> of the interface.
std::string svgDataUrl(std::string_view svg);

}  // namespace kaldeo
