#pragma once
// The one kind of printable document of the business modules, as data: a header with the
// organisation's identity, a title, one table and, for most documents, a signature block. The PDF
// layout, the print document and the on-screen A4 sheet are all drawn from an A4Document, which is
// built fresh for each rendering and never stored.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_access.h"
#include "core/wire_texts.h"

namespace kaldeo {

enum class Orientation { Portrait, Landscape };
constexpr std::array<WireText<Orientation>, 2> wireTexts(Orientation) {
    return {{{Orientation::Portrait, "portrait"}, {Orientation::Landscape, "landscape"}}};
}

inline std::string_view orientationValue(Orientation o) { return wireText(o); }
// "Portrait (A4 vertical)" / "Paysage (A4 horizontal)"
inline std::string_view orientationLabel(Orientation o) {
    return o == Orientation::Landscape ? "Paysage (A4 horizontal)" : "Portrait (A4 vertical)";
}
// "Portrait" / "Paysage", as buttons show it
inline std::string_view orientationShortName(Orientation o) { return o == Orientation::Landscape ? "Paysage" : "Portrait"; }
// "A4 Portrait" / "A4 Paysage"
inline std::string_view pageFormatName(Orientation o) { return o == Orientation::Landscape ? "A4 Paysage" : "A4 Portrait"; }
// "portrait" and "landscape"; nothing for any other text.
inline std::optional<Orientation> parseOrientation(std::string_view text) { return fromWireText<Orientation>(text); }

struct PageGeometry {
    double largeurPt;
    double hauteurPt;
    double largeurUtilePt;  // between the side margins: the stripe and the rules
    double margePt;
    double margeCssMm;      // margin of the print document
    int maxColonnes;        // most columns of a register
    int maxChampsVierge;    // most fields of a blank entry form
    double taillePolicePt;  // default text size of the PDF
};
inline constexpr PageGeometry portraitGeometry{595.28, 841.89, 539, 28, 12, 6, 5, 9};
inline constexpr PageGeometry landscapeGeometry{841.89, 595.28, 786, 28, 10, 9, 8, 8.5};
inline const PageGeometry& pageGeometry(Orientation o) { return o == Orientation::Landscape ? landscapeGeometry : portraitGeometry; }

enum class HorizontalAlignment { Left, Center, Right };
constexpr std::array<WireText<HorizontalAlignment>, 3> wireTexts(HorizontalAlignment) {
    return {{{HorizontalAlignment::Left, "left"}, {HorizontalAlignment::Center, "center"}, {HorizontalAlignment::Right, "right"}}};
}
enum class VerticalAlignment { Top, Middle, Bottom };
constexpr std::array<WireText<VerticalAlignment>, 3> wireTexts(VerticalAlignment) {
    return {{{VerticalAlignment::Top, "top"}, {VerticalAlignment::Middle, "middle"}, {VerticalAlignment::Bottom, "bottom"}}};
}
enum class Density { Compact, Normal, Confort };
constexpr std::array<WireText<Density>, 3> wireTexts(Density) {
    return {{{Density::Compact, "compact"}, {Density::Normal, "normal"}, {Density::Confort, "confort"}}};
}

inline std::string_view alignmentValue(HorizontalAlignment value) { return wireText(value); }
inline std::string_view alignmentValue(VerticalAlignment value) { return wireText(value); }
inline std::string_view densityValue(Density value) { return wireText(value); }
inline std::optional<HorizontalAlignment> parseHorizontalAlignment(std::string_view text) { return fromWireText<HorizontalAlignment>(text); }
inline std::optional<VerticalAlignment> parseVerticalAlignment(std::string_view text) { return fromWireText<VerticalAlignment>(text); }
inline std::optional<Density> parseDensity(std::string_view text) { return fromWireText<Density>(text); }

// The layout of one table cell; a member left empty is decided by the column, then the document.
struct CellAlignment {
    std::optional<HorizontalAlignment> h;
    std::optional<VerticalAlignment> v;
    std::optional<Density> pad;
    bool operator==(const CellAlignment&) const = default;
};

enum class DocumentKind { Fiche, Liste };

// The record id that stands for a column's header cell where cells are named by record and field.
inline constexpr std::string_view headerRecordId = "__header__";

struct A4Document {
    std::string titre;          // printed in capitals
    std::string reference;      // "Réf. : {reference}" when not empty
    std::string dateDocument;   // JJ/MM/AAAA
    Json structure;             // the organisation profile, merged over its defaults
    std::vector<std::string> entetes;
    std::vector<std::vector<std::string>> lignes;
    std::vector<std::string> ligneTotaux;                            // none when empty
    std::vector<HorizontalAlignment> alignements;                    // one per column, or none
    std::vector<CellAlignment> alignementsEntetes;                   // one per header cell, or none
    std::vector<std::vector<CellAlignment>> alignementsCellules;     // [row][column], or none
    std::vector<std::string> largeursColonnes;                       // "34%"…; used only when one per column
    Density densiteTableau = Density::Normal;
    bool signable = false;
    Orientation orientation = Orientation::Portrait;
    std::optional<DocumentKind> typeDocument;  // a blank entry form has none
};

}  // namespace kaldeo
