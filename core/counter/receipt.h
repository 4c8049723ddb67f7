#pragma once
// The receipt of a ticket for a roll printer: lines of fixed width in a monospaced font, 48
// characters on an 80 mm roll and 32 on a 58 mm one (the printers' usual font at 203 dpi).
// From the top: the shop's name and header mentions, the ticket number, date and time, seller and
// client; each article on its own line, then "quantity x unit price" with the line total on the
// right; the total, the amount paid, the change or what remains to pay, the payment mode; and the
// closing line of the settings.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/counter/basket.h"
#include "core/json_access.h"

namespace kaldeo {

enum class RollWidth { Mm80, Mm58 };

// Characters per line.
std::size_t rollColumns(RollWidth width);
// "80" (or anything else) gives 80 mm; "58" gives 58 mm.
RollWidth rollWidthFromSetting(std::string_view setting);
std::string_view rollWidthSetting(RollWidth width);

// The receipt's settings, kept in the organisation profile beside the documents' other settings:
// "largeurRouleau" ("80" or "58") and "messageTicket", the closing line. A profile saved before
// they existed gives an 80 mm roll and no closing line.
struct ReceiptSettings {
    RollWidth width = RollWidth::Mm80;
    std::string closingLine;
};
ReceiptSettings receiptSettings(const Json& profile);

// "10/09/2026 08:15": the local date and time of a moment on the clock, as the receipt prints it.
std::string receiptDateTime(std::int64_t epochMs, int utcOffsetMinutes);

struct Receipt {
    std::string numero;
    std::string dateHeure;  // "10/09/2026 08:15"
    std::string vendeur;
    Basket basket;  // as it was validated
};

// Every line at most rollColumns(width) characters; texts too long are wrapped between words, or
// cut where a word alone is too long.
std::vector<std::string> receiptLines(const Receipt& receipt, const Json& profile, std::string_view closingLine, RollWidth width);

// The page the print path sends to the printer: the lines in a monospaced block on a page as wide
// as the roll, every text escaped.
std::string receiptPrintDocument(const std::vector<std::string>& lines, RollWidth width);

// The same lines as a PDF page layout as wide as the roll, for a print service that takes PDF files.
Json receiptPdfLayout(const std::vector<std::string>& lines, RollWidth width);

}  // namespace kaldeo
