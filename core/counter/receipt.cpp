/*
 * Lays out a ticket as fixed-width text lines for a roll printer, then wraps those lines in an
 * HTML print page or a PDF layout description. Widths are counted in UTF-8 characters rather than
 * bytes, through characterCount and splitAtCharacter. The wrapping, right-aligning and centring
 * helpers all build on those two, so accented text keeps its columns. receiptLines stacks the
 * profile header, the ticket details, two or more lines per article, the totals from basketTotals
 * and an optional closing line. The print and PDF functions take only those finished lines and the
 * roll width.
 */
#include "core/counter/receipt.h"

#include <algorithm>

#include "core/amounts.h"
#include "core/calendar.h"
#include "core/html_escape.h"
#include "core/text_fold.h"

namespace kaldeo {

namespace {

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    // Counts calls to decodeUtf8At, each of which is relied on to move pos past one character.
    for (std::size_t pos = 0; pos < text.size(); ++count) (void)decodeUtf8At(text, pos);
    return count;
}

// The first `count` characters of `text` and the rest.
std::pair<std::string_view, std::string_view> splitAtCharacter(std::string_view text, std::size_t count) {
    std::size_t pos = 0;
    // Stops early on a shorter text, which gives the whole text and an empty rest.
    for (std::size_t i = 0; i < count && pos < text.size(); ++i) (void)decodeUtf8At(text, pos);
    return {text.substr(0, pos), text.substr(pos)};
}

// `text` in lines of at most `columns` characters, broken at spaces where it can be.
void appendWrapped(std::vector<std::string>& out, std::string_view text, std::size_t columns) {
    text = trimWhiteSpace(text);
    while (characterCount(text) > columns) {
        // columns + 1 characters are taken so that a space just after the last fitting character
        // can be the break. Example: with columns 5, "abcde fg" gives the line "abcde", then "fg".
        auto [head, tail] = splitAtCharacter(text, columns + 1);
        const std::size_t space = head.rfind(' ');
        // With no usable space, the word is cut hard at columns characters and the loop goes on
        // with the rest.
        if (space != std::string_view::npos && space > 0) {
            out.emplace_back(trimWhiteSpace(text.substr(0, space)));
            text = trimWhiteSpace(text.substr(space + 1));
        } else {
            auto [cut, rest] = splitAtCharacter(text, columns);
            out.emplace_back(cut);
            text = trimWhiteSpace(rest);
        }
    }
    // Empty or blank text adds no line.
    if (!text.empty()) out.emplace_back(text);
}

// `left` then `right` at the end of the line, at least one space between them.
std::string spread(std::string_view left, std::string_view right, std::size_t columns) {
    const std::size_t rightSize = characterCount(right);
    // A right part as wide as the line fills it alone, cut to columns, and the left part is
    // dropped.
    if (rightSize >= columns) return std::string(splitAtCharacter(right, columns).first);
    // room leaves one space before the right part. Example: columns 32 and a right part of 10 give
    // room 21. When the right part is columns − 1 wide, room is 0 and the left part disappears.
    const std::size_t room = columns > rightSize + 1 ? columns - rightSize - 1 : 0;
    std::string line(splitAtCharacter(left, room).first);
    // The padding brings the line to exactly columns characters.
    line.append(columns - characterCount(line) - rightSize, ' ');
    line.append(right);
    return line;
}

std::string centred(std::string_view text, std::size_t columns) {
    const std::size_t size = characterCount(text);
    // Only the left side is padded; the odd leftover space is left off. Example: 5 characters in
    // 32 columns get 13 spaces.
    return size >= columns ? std::string(text) : std::string((columns - size) / 2, ' ') + std::string(text);
}

}  // namespace

// Any width other than Mm58 gives 48.
std::size_t rollColumns(RollWidth width) { return width == RollWidth::Mm58 ? 32 : 48; }

RollWidth rollWidthFromSetting(std::string_view setting) { return setting == "58" ? RollWidth::Mm58 : RollWidth::Mm80; }

std::string_view rollWidthSetting(RollWidth width) { return width == RollWidth::Mm58 ? "58" : "80"; }

ReceiptSettings receiptSettings(const Json& profile) {
    return {rollWidthFromSetting(textOr(profile, "largeurRouleau")), std::string(trimWhiteSpace(textOr(profile, "messageTicket")))};
}

std::string receiptDateTime(std::int64_t epochMs, int utcOffsetMinutes) {
    constexpr std::int64_t msPerDay = 24 * 3'600'000;
    const std::int64_t localMs = epochMs + static_cast<std::int64_t>(utcOffsetMinutes) * 60'000;
    // % gives a negative remainder for moments before the epoch; adding msPerDay and taking %
    // again keeps the minute in the range 0 to 1439.
    const std::int64_t minuteOfDay = ((localMs % msPerDay) + msPerDay) % msPerDay / 60'000;
    const auto twoDigits = [](std::int64_t n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
    return formatDdMmYyyy(civilDateFromEpochMs(epochMs, utcOffsetMinutes)) + " " + twoDigits(minuteOfDay / 60) + ":" + twoDigits(minuteOfDay % 60);
}

std::vector<std::string> receiptLines(const Receipt& receipt, const Json& profile, std::string_view closingLine, RollWidth width) {
    const std::size_t columns = rollColumns(width);
    const std::string devise = textOr(profile, "devise", "FCFA");
    const std::string rule(columns, '-');
    std::vector<std::string> lines;
    std::vector<std::string> header;
    appendWrapped(header, textOr(profile, "nomOrganisme"), columns);
    const std::string mentions = textOr(profile, "mentionsDroite");
    // end + 1 steps over each newline. Every segment is visited, an empty last one included. An
    // empty mentions string runs once and adds nothing.
    for (std::size_t start = 0; start <= mentions.size();) {
        const std::size_t end = std::min(mentions.find('\n', start), mentions.size());
        appendWrapped(header, std::string_view(mentions).substr(start, end - start), columns);
        start = end + 1;
    }
    // Each header line is wrapped first, then centred.
    for (const std::string& line : header) lines.push_back(centred(line, columns));
    lines.push_back(rule);
    lines.push_back(spread("Ticket", receipt.numero, columns));
    lines.push_back(spread("Date", receipt.dateHeure, columns));
    lines.push_back(spread("Vendeur", receipt.vendeur, columns));
    appendWrapped(lines, "Client : " + receipt.basket.nomClient, columns);
    lines.push_back(rule);
    for (const BasketLine& line : receipt.basket.lines) {
        appendWrapped(lines, line.designation, columns);
        // The quantity is printed as a whole number by truncation and indented two spaces under
        // its designation.
        const std::string quantity = "  " + std::to_string(static_cast<long long>(line.quantite)) + " x " + formatAmount(line.prixUnitaire, devise);
        lines.push_back(spread(quantity, formatAmount(lineTotal(line), devise), columns));
    }
    lines.push_back(rule);
    const BasketTotals totals = basketTotals(receipt.basket);
    lines.push_back(spread("TOTAL", formatAmount(totals.total, devise), columns));
    lines.push_back(spread("Payé", formatAmount(totals.verse, devise), columns));
    // While something remains to pay, the receipt shows that amount and the status; otherwise it
    // shows the amount received and the change.
    if (totals.reste > 0) {
        lines.push_back(spread("Reste à payer", formatAmount(totals.reste, devise), columns));
        lines.push_back(spread("État", totals.statut, columns));
    } else {
        lines.push_back(spread("Reçu", formatAmount(totals.recu, devise), columns));
        lines.push_back(spread("Monnaie rendue", formatAmount(totals.monnaie, devise), columns));
    }
    lines.push_back(spread("Paiement", receipt.basket.modePaiement, columns));
    // A blank closing line adds neither the rule nor any text.
    if (!trimWhiteSpace(closingLine).empty()) {
        lines.push_back(rule);
        std::vector<std::string> closing;
        appendWrapped(closing, closingLine, columns);
        for (const std::string& line : closing) lines.push_back(centred(line, columns));
    }
    return lines;
}

std::string receiptPrintDocument(const std::vector<std::string>& lines, RollWidth width) {
    const std::string millimetres = width == RollWidth::Mm58 ? "58mm" : "80mm";
    std::string text;
    for (const std::string& line : lines) {
        // Each line is escaped and ended with a newline, so the pre block keeps the padded
        // columns.
        appendEscapedHtml(text, line);
        text += "\n";
    }
    // The page is as wide as the roll, with automatic height and no margin. white-space:pre keeps
    // the padding spaces.
    return "<!DOCTYPE html><html lang=\"fr\"><head><meta charset=\"utf-8\"><title>Ticket de caisse</title><style>"
           "@page{size:" + millimetres + " auto;margin:0}body{margin:0;width:" + millimetres + "}"
           "pre{margin:2mm;font:12px/1.25 monospace;white-space:pre}</style></head><body><pre>" + text + "</pre></body></html>";
}

Json receiptPdfLayout(const std::vector<std::string>& lines, RollWidth width) {
    constexpr double pointsPerMm = 72 / 25.4;
    // Example: 80 mm is about 226.8 pt and 58 mm about 164.4 pt.
    const double widthPt = (width == RollWidth::Mm58 ? 58 : 80) * pointsPerMm;
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    // 48 or 32 characters across the roll, less its 2 mm margins, at about 0.6 em per character.
    const double fontSize = (widthPt - 4 * pointsPerMm) / (static_cast<double>(rollColumns(width)) * 0.6);
    return Json{{"pageSize", {{"width", widthPt}, {"height", "auto"}}},
                {"pageMargins", Json::array({2 * pointsPerMm, 2 * pointsPerMm, 2 * pointsPerMm, 2 * pointsPerMm})},
                {"content", Json::array({Json{{"text", text}, {"fontSize", fontSize}, {"preserveLeadingSpaces", true}}})}};
}

}  // namespace kaldeo
