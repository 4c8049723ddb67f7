#pragma once
// The self-contained HTML page that the print dialog receives for an A4Document.
#include <string>

#include "core/documents/a4_document.h"

namespace kaldeo {

// A complete HTML document in French, UTF-8, whose every inserted text is escaped. It ends with the
// closing line "{format} · Page 1 / 1", written once however many pages the printer makes of it.
std::string printDocument(const A4Document& document);

}  // namespace kaldeo
