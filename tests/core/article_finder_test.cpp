/*
 * Tests an ArticleFinder built once from a catalogue table and queried with typed text. A query
 * matches a row by its code, folded for case and accents with spaces trimmed; by the other ISBN
 * form of a barcode; or by words of the designation. find returns a kind and the matching row
 * indexes; only for Unknown does it give the trimmed typed code and a message. A barcode with a
 * bad check digit gets its own kind and a message naming the digit due.
 */
#include <gtest/gtest.h>

#include "core/counter/article_finder.h"

using namespace kaldeo;

namespace {

// Rows are indexed 0 to 6; the last has no code, so only its designation can find it.
RecordTable catalogue() {
    return *RecordTable::parse(R"json([
        {"code_article": "LIV-LBR-001", "designation": "Manuel Mathématiques Terminale"},
        {"code_article": "9782070360024", "designation": "L'Étranger (poche)"},
        {"code_article": "0-306-40615-2", "designation": "Physique générale"},
        {"code_article": "CAH-200", "designation": "Cahier 200 pages Seyès"},
        {"code_article": "CAH-100", "designation": "Cahier 100 pages Seyès"},
        {"code_article": "ÉCO-1", "designation": "Équerre 30 cm"},
        {"designation": "Article sans code"}
    ])json");
}

}  // namespace

// "cahier" matches rows 4 and 3, ordered by designation: "Cahier 100" before "Cahier 200".
TEST(ArticleFinder, FindsByCodeByOtherIsbnFormOrByDesignation) {
    using K = ArticleMatch::Kind;
    struct Case { const char* typed; K kind; std::vector<std::size_t> rows; const char* code; };
    const Case cases[] = {
        {"liv-lbr-001", K::Found, {0}, ""},
        {" eco-1 ", K::Found, {5}, ""},                   // codes compare folded
        {"9782070360024", K::Found, {1}, ""},
        {"2070360024", K::Found, {1}, ""},                // ISBN-10 finds the ISBN-13
        {"2-07-036002-4", K::Found, {1}, ""},
        {"9780306406157", K::Found, {2}, ""},             // ISBN-13 finds the ISBN-10, stored with hyphens
        {"0306406152", K::Found, {2}, ""},
        {"9780804429573", K::Unknown, {}, "9780804429573"},
        {"cahier", K::Several, {4, 3}, ""},                // French order of the designations
        {"SEYES", K::Several, {4, 3}, ""},
        {"equerre", K::Found, {5}, ""},
        {"sans code", K::Found, {6}, ""},
        {" Stylo bleu ", K::Unknown, {}, "Stylo bleu"},
        {"   ", K::Empty, {}, ""},
    };
    const ArticleFinder finder = ArticleFinder::build(catalogue());
    for (const Case& c : cases) {
        const ArticleMatch match = finder.find(c.typed);
        EXPECT_EQ(match.kind, c.kind) << c.typed;
        EXPECT_EQ(match.rows, c.rows) << c.typed;
        EXPECT_EQ(match.code, c.code) << c.typed;
        // A message comes only with Unknown.
        EXPECT_EQ(match.message.empty(), c.kind != K::Unknown) << c.typed;
    }
}

TEST(ArticleFinder, AWrongCheckDigitIsRefusedWithTheDigitDue) {
    const ArticleFinder finder = ArticleFinder::build(catalogue());
    // One digit off row 1's ISBN, this barcode fails its check, and no row is returned.
    const ArticleMatch match = finder.find("9782070360025");
    EXPECT_EQ(match.kind, ArticleMatch::Kind::WrongCheckDigit);
    EXPECT_TRUE(match.rows.empty());
    EXPECT_NE(match.message.find("chiffre de contrôle devrait être 4"), std::string::npos) << match.message;
}

TEST(ArticleFinder, AnArticleStoredUnderAnInvalidBarcodeIsStillFoundByItsCode) {
    // A code that would fail the barcode check is still found by exact code.
    const ArticleFinder finder = ArticleFinder::build(*RecordTable::parse(R"([{"code_article": "1234567890123"}])"));
    EXPECT_EQ(finder.find("1234567890123").kind, ArticleMatch::Kind::Found);
}

TEST(ArticleFinder, ADesignationSearchReturnsAtMostTheChoicesAsked) {
    const ArticleFinder finder = ArticleFinder::build(catalogue());
    // The second argument caps the choices, keeping the first in designation order.
    EXPECT_EQ(finder.find("cahier", 1).rows, (std::vector<std::size_t>{4}));
}
