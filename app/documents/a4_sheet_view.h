#pragma once
// One screen page of an A4Document drawn as an HTML sheet at its natural size (794 × at least 1123
// pixels in portrait, 1123 × at least 794 in landscape): stripe, header, title, subtitle, the rows
// of the page under the table header, then on the last page the totals row and the signature block,
// and the footer at the bottom.
#include <cstddef>
#include <string_view>

#include "app/ui/html.h"
#include "core/documents/a4_document.h"

namespace kaldeo::documents {

struct SheetPage {
    std::size_t index = 0;  // from 0
    std::size_t count = 1;
    std::string_view today;  // JJ/MM/AAAA, for a document without a date
};

void viewA4Sheet(ui::Html& html, const A4Document& document, const SheetPage& page);

}  // namespace kaldeo::documents
