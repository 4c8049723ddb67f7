/*
 * Tests till receipts for thermal rolls. receiptLines lays a sale out as fixed-width text lines
 * for a roll of 48 columns (80mm) or 32 columns (58mm). The same lines then become either an
 * escaped HTML print page or a PDF layout as wide as the roll. receiptSettings reads roll width
 * and closing message from the organisation profile, and receiptDateTime renders a timestamp
 * shifted by a minute offset.
 */
#include <gtest/gtest.h>

#include "core/counter/receipt.h"
#include "core/text_cut.h"
#include "core/text_fold.h"

using namespace kaldeo;

namespace {

// Counts characters rather than bytes by stepping decodeUtf8At through the text; widths must be
// measured this way because é or à take two bytes.
std::size_t characters(const std::string& text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) (void)decodeUtf8At(text, pos);
    return count;
}

// Total 3 × 6000 + 2 × 700 + 1 × 150 = 19 550; recu is the amount handed over, or none. The third
// article is a single word longer than either roll.
Receipt schoolList(std::optional<double> recu) {
    Basket basket{{}, "Parent d'élève / Rentrée scolaire", "Famille Mbemba", "MTN Mobile Money", recu};
    basket.lines = {{"LIV-1", "Manuel Mathématiques CIAM Terminale S (Programme officiel)", 3, 6000},
                    {"CAH-1", "Cahier", 2, 700},
                    {"XXL", "Encyclopédiejeunesseillustréesansaucunespacepossible", 1, 150}};
    return {"VEN-2026-0042", "10/09/2026 08:15", "awa", basket};  // total 19 550
}

const Json profile{{"nomOrganisme", "Librairie du Fleuve"}, {"devise", "FCFA"}, {"mentionsDroite", "République du Congo\nDevise : FCFA (XAF)"}};

bool hasLine(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

TEST(Receipt, EveryLineFitsTheRollAndNamesTheTicket) {
    for (RollWidth width : {RollWidth::Mm80, RollWidth::Mm58}) {
        const std::size_t columns = rollColumns(width);
        const auto lines = receiptLines(schoolList(20000), profile, "Merci de votre visite !", width);
        // Every line, measured in characters, fits the roll's columns.
        for (const std::string& line : lines) EXPECT_LE(characters(line), columns) << "[" << line << "]";
        // Amounts stand at the right edge.
        const std::string total = "19 550 FCFA";
        // At 48 columns: "TOTAL" (5) + 32 spaces + "19 550 FCFA" (11) = 48. The ticket number has
        // 13 characters, and the 23-character closing message gets (48 − 23) / 2 = 12 leading
        // spaces, or 4 at 32 columns.
        EXPECT_TRUE(hasLine(lines, "TOTAL" + std::string(columns - 5 - total.size(), ' ') + total)) << columns;
        EXPECT_TRUE(hasLine(lines, "Ticket" + std::string(columns - 6 - 13, ' ') + "VEN-2026-0042"));
        EXPECT_TRUE(hasLine(lines, std::string((columns - 23) / 2, ' ') + "Merci de votre visite !"));
        // A word longer than the line is cut where the line ends.
        const std::string word = "Encyclopédiejeunesseillustréesansaucunespacepossible";
        // The over-long word is expected cut to exactly the first columns characters, never
        // printed whole.
        EXPECT_TRUE(hasLine(lines, std::string(firstCharacters(word, columns))));
        EXPECT_FALSE(hasLine(lines, word));
    }
    EXPECT_EQ(rollColumns(rollWidthFromSetting("58")), 32u);
    EXPECT_EQ(rollColumns(rollWidthFromSetting("80")), 48u);
}

TEST(Receipt, ChangeOrWhatRemainsToPayClosesTheTicket) {
    struct Case { std::optional<double> recu; const char* label; const char* amount; bool remains; };
    const Case cases[] = {
        {20000, "Monnaie rendue", "450 FCFA", false},
        {std::nullopt, "Monnaie rendue", "0 FCFA", false},
        {15000, "Reste à payer", "4 550 FCFA", true},
    };
    for (const Case& c : cases) {
        const auto lines = receiptLines(schoolList(c.recu), profile, "", RollWidth::Mm80);
        const std::string label = c.label, amount = c.amount;
        // The label is measured in characters because the à in "Reste à payer" takes two bytes.
        EXPECT_TRUE(hasLine(lines, label + std::string(48 - characters(label) - amount.size(), ' ') + amount)) << c.label;
        EXPECT_EQ(hasLine(lines, "État" + std::string(48 - 4 - 13, ' ') + "Acompte versé"), c.remains);
        // With an empty closing line, the ticket ends on the payment method line.
        EXPECT_NE(lines.back().find("MTN Mobile Money"), std::string::npos);  // no closing line set
    }
}

TEST(Receipt, ThePrintedPageIsAsWideAsTheRollAndEscapesTheTexts) {
    const std::string page = receiptPrintDocument({"<b>Cahier & stylo</b>"}, RollWidth::Mm58);
    EXPECT_NE(page.find("size:58mm auto"), std::string::npos);
    EXPECT_NE(page.find("&lt;b&gt;Cahier &amp; stylo&lt;/b&gt;"), std::string::npos);
    EXPECT_EQ(page.find("<b>"), std::string::npos);
}

TEST(Receipt, SettingsComeFromTheProfileAndOlderProfilesGiveAnEightyMillimetreRoll) {
    struct Case { Json profile; RollWidth width; const char* closing; };
    // An empty profile gives the 80mm roll and no closing line. Text settings are read, and the
    // message is trimmed. Numbers in place of texts fall back to the defaults.
    const Case cases[] = {
        {Json::object(), RollWidth::Mm80, ""},
        {{{"largeurRouleau", "58"}, {"messageTicket", "  Merci, à bientôt !  "}}, RollWidth::Mm58, "Merci, à bientôt !"},
        {{{"largeurRouleau", "80"}}, RollWidth::Mm80, ""},
        {{{"largeurRouleau", 58}, {"messageTicket", 12}}, RollWidth::Mm80, ""},  // not texts: the defaults
    };
    for (const Case& c : cases) {
        const ReceiptSettings settings = receiptSettings(c.profile);
        EXPECT_EQ(settings.width, c.width) << c.profile.dump();
        EXPECT_EQ(settings.closingLine, c.closing) << c.profile.dump();
        // rollWidthSetting and rollWidthFromSetting must round-trip each width.
        EXPECT_EQ(rollWidthFromSetting(rollWidthSetting(settings.width)), settings.width);
    }
}

TEST(Receipt, DateAndTimeAreLocal) {
    struct Case { std::int64_t epochMs; int offset; const char* text; };
    // The offset is in minutes added to UTC: 60 moves the clock one hour later, −60 one hour
    // earlier, which here crosses midnight back a day.
    const Case cases[] = {
        {1'789'000'000'000, 0, "10/09/2026 00:26"},
        {1'789'000'000'000, 60, "10/09/2026 01:26"},
        {1'788'999'000'000, -60, "09/09/2026 23:10"},
        {0, 0, "01/01/1970 00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(receiptDateTime(c.epochMs, c.offset), c.text) << c.epochMs << " " << c.offset;
}

TEST(Receipt, ThePdfPageIsAsWideAsTheRoll) {
    // Page width in points is millimetres × 72 / 25.4: 80 gives 226.77 and 58 gives 164.41.
    for (const auto& [width, points] : {std::pair{RollWidth::Mm80, 226.77}, std::pair{RollWidth::Mm58, 164.41}}) {
        const Json layout = receiptPdfLayout({"Ticket", "  1 x 700"}, width);
        EXPECT_NEAR(layout["pageSize"]["width"].get<double>(), points, 0.01);
        // The lines are joined with a newline after each one, the last included.
        EXPECT_EQ(layout["content"][0]["text"], "Ticket\n  1 x 700\n");
    }
}
