#pragma once
// The PDF page description of an A4Document, as a pdfmake document definition.
//
// Two parts of it are JavaScript functions in pdfmake; the layout describes them as data and the
// runtime turns them into functions before rendering:
// - "footer": {"kaldeoPied": {"format", "margin", "fontSize", "color"}}: on every page two equal
//   columns, the left empty, the right "{format} · Page {x} sur {y}" right-aligned.
// - a table's "layout": {"kaldeoGrille": {"bord", "interieur", "couleurBord", "couleurInterieure",
//   "espacementH", "espacementV"}}: the first, second and last horizontal lines and the outer
//   vertical lines `bord` wide, the others `interieur`; the outermost lines in `couleurBord`, every
//   other line in `couleurInterieure`; cell padding espacementH left and right, espacementV above
//   and below.
// Images stay data URLs; the runtime drops one it cannot decode.
#include "core/documents/a4_document.h"
#include "core/json_access.h"

namespace kaldeo {

Json pdfLayout(const A4Document& document);

}  // namespace kaldeo
