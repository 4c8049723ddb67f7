/*
 * Tests the training titles, meaning module certificates and end-of-course diplomas. It covers
 * their headings, statements and file names, and the cleaning of the printed learner name. It then
 * walks the JSON page description from titlePdfLayout: page setup, colour band, rules, footer,
 * details table and issuer drawings. Finally it checks that the issuer's SVG drawings are
 * self-contained and survive a base64 data URL round trip. The certificate helper builds one
 * module-1 certificate at 16/20, and textsOf flattens a layout into its strings for presence
 * checks.
 */
#include <gtest/gtest.h>

#include "core/base64.h"
#include "core/training/issuer_identity.h"
#include "core/training/title_document.h"
#include "tests/core/layout_texts.h"

using namespace kaldeo;
using kaldeo::testing::textsOf;

namespace {

const std::string app = "KALDEO Librairie Papeterie Pro";

// The TrainingResult fields are learner, module id, note 16, pass date, delivery date and
// reference.
TitleDocument certificate(std::string apprenant = "Awa Nkounkou") {
    ModuleDefinition module;
    module.id = "module1";
    module.nom = "Catalogue manuels scolaires, livres et papeterie";
    return certificateOf(TrainingResult{std::move(apprenant), "module1", 16, "02/03/2027", "04/03/2027", "CERT-LBR-MODULE1-3262"}, module);
}

// This is exact string equality, so a text only counts if a node holds exactly that string.
bool hasText(const std::vector<std::string>& texts, std::string_view wanted) {
    return std::find(texts.begin(), texts.end(), wanted) != texts.end();
}

// Every "svg" node of the layout.
void collectDrawings(const Json& node, std::vector<Json>& out) {
    // The node is pushed before its children are visited, so drawings come out in document order.
    // The fixed logo, signature and stamp order checked below depends on this.
    if (node.is_object() && node.contains("svg")) out.push_back(node);
    // is_structured covers both objects and arrays, so drawings nested inside arrays of columns or
    // stacks are found too.
    if (node.is_structured())
        for (const Json& child : node) collectDrawings(child, out);
}

}  // namespace

TEST(TitleDocument, CertificateAndDiplomaCarryTheirTextsAndFileNames) {
    // The clock 1767225618131 ends in 8131, which gives the reference DIPL-LBR-8131. A diploma
    // always carries 20 and uses the given date as both pass and delivery date.
    const TitleDocument diploma = diplomaOf("Awa Nkounkou", "05/03/2027", 1767225618131);
    EXPECT_EQ(diploma.note, 20);
    EXPECT_EQ(diploma.dateReussite, "05/03/2027");
    EXPECT_EQ(diploma.dateDelivrance, "05/03/2027");

    // The preview is the short statement. The printed statement adds the official course wording,
    // the 14/20 pass mark for certificates and the version for diplomas.
    struct Case { TitleDocument title; const char* heading; const char* headline; std::string preview, printed; const char* file; };
    const Case cases[] = {
        {certificate(), "Certificat de réussite KALDEO", "CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE",
         "KALDEO certifie que Awa Nkounkou a réussi le module « Catalogue manuels scolaires, livres et papeterie » de " + app +
             " avec la note vérifiée de 16/20.",
         "KALDEO certifie que Awa Nkounkou a réussi avec succès le module « Catalogue manuels scolaires, livres et papeterie » de la "
         "formation officielle à l'utilisation de " + app + ", avec la note vérifiée de 16/20 (seuil requis : 14/20).",
         "Certificat-KALDEO-CERT-LBR-MODULE1-3262.pdf"},
        {diploma, "Diplôme officiel KALDEO", "DIPLÔME OFFICIEL KALDEO DE FIN DE FORMATION",
         "KALDEO certifie que Awa Nkounkou a réussi l'intégralité des 5 modules de formation à l'utilisation de " + app + ".",
         "KALDEO certifie que Awa Nkounkou a complété et réussi avec succès l'ensemble des 5 modules de la formation officielle à "
         "l'utilisation de l'application métier " + app + " (v1.0.1).",
         "Diplome-KALDEO-DIPL-LBR-8131.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        EXPECT_EQ(titleDialogHeading(c.title.kind), c.heading);
        EXPECT_EQ(titleHeadline(c.title.kind), c.headline);
        EXPECT_EQ(previewStatement(c.title), c.preview);
        EXPECT_EQ(printedStatement(c.title), c.printed);
        EXPECT_EQ(titleFileName(c.title), c.file);
    }
}

TEST(TitleDocument, PrintedLearnerNameIsTrimmedAndCutAfter120Characters) {
    std::string emoji;
    // Each 🎓 is one code point of four UTF-8 bytes, so 130 of them exceed the limit while staying
    // far under 1000 bytes.
    for (int i = 0; i < 130; ++i) emoji += "🎓";
    struct Case { const char* name; std::string apprenant, printed; };
    // The cut counts code points, not bytes. 120 "é" (240 bytes) are kept whole, 121 ASCII letters
    // become 120 plus "…", and the emoji keep 120 × 4 bytes. Surrounding spaces and tabs are
    // trimmed first.
    const Case cases[] = {
        {"short", "  Awa Nkounkou\t", "Awa Nkounkou"},
        {"exactly 120", std::string(120, 'a'), std::string(120, 'a')},
        {"accented 120", [] { std::string s; for (int i = 0; i < 120; ++i) s += "é"; return s; }(),
         [] { std::string s; for (int i = 0; i < 120; ++i) s += "é"; return s; }()},
        {"121", std::string(121, 'a'), std::string(120, 'a') + "…"},
        {"300", std::string(300, 'N'), std::string(120, 'N') + "…"},
        {"emoji", emoji, emoji.substr(0, 120 * 4) + "…"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(printedLearnerName(c.apprenant), c.printed);
    }
}

TEST(TitlePdfLayout, OnePortraitA4PageWithItsBandRulesAndStaticFooter) {
    const Json layout = titlePdfLayout(certificate());
    EXPECT_EQ(layout["pageSize"], "A4");
    EXPECT_EQ(layout["pageOrientation"], "portrait");
    // The margins are 36 on each side, so on an A4 page 595 points wide the content is 523 wide.
    // That is the width of the band and the rules.
    EXPECT_EQ(layout["pageMargins"], Json::array({36, 32, 36, 40}));
    EXPECT_EQ(layout["defaultStyle"]["fontSize"], 10);
    EXPECT_EQ(layout["defaultStyle"]["color"], "#111318");

    const Json& band = layout["content"][0];
    // The band is two 8-high rectangles: blue from 0 to 390, then gold from 390 for 133, which
    // ends at 523.
    EXPECT_EQ(band["canvas"][0]["w"], 390);
    EXPECT_EQ(band["canvas"][0]["h"], 8);
    EXPECT_EQ(band["canvas"][0]["color"], "#1D3F91");
    EXPECT_EQ(band["canvas"][1]["x"], 390);
    EXPECT_EQ(band["canvas"][1]["w"], 133);
    EXPECT_EQ(band["canvas"][1]["color"], "#E8A808");

    // The third content node holds two full-width rules 3 points apart: a thick blue one over a
    // thin gold one.
    const Json& rules = layout["content"][2]["canvas"];
    EXPECT_EQ(rules[0], (Json{{"type", "line"}, {"x1", 0}, {"y1", 0}, {"x2", 523}, {"y2", 0}, {"lineWidth", 1.8}, {"lineColor", "#1D3F91"}}));
    EXPECT_EQ(rules[1], (Json{{"type", "line"}, {"x1", 0}, {"y1", 3}, {"x2", 523}, {"y2", 3}, {"lineWidth", 0.9}, {"lineColor", "#E8A808"}}));

    // A plain node: the same on the only page, with nothing for the PDF worker to turn into a function.
    const Json& footer = layout["footer"];
    EXPECT_EQ(footer["margin"], Json::array({36, 8, 36, 14}));
    EXPECT_FALSE(footer.contains("kaldeoPied"));
    const IssuerIdentity& issuer = issuerIdentity();
    // The footer has two lines: the issuer's slogan and contact, then the reference with a fixed
    // "Page 1 / 1".
    EXPECT_EQ(textsOf(footer), (std::vector<std::string>{"KALDEO — " + std::string(issuer.slogan) + " · " + std::string(issuer.contact),
                                                         "Réf. CERT-LBR-MODULE1-3262 · Page 1 / 1"}));
}

TEST(TitlePdfLayout, PrintsHeadlineLearnerStatementDetailsAndSignature) {
    const IssuerIdentity& issuer = issuerIdentity();
    const std::string longName(300, 'N');
    const std::string cutName = std::string(120, 'N') + "…";
    // The expected diploma statement is built from the already-cut name, because a 300-character
    // name must print exactly as that cut name would.
    TitleDocument printedDiploma = diplomaOf(cutName, "05/03/2027", 1767225618131);
    struct Case { const char* name; TitleDocument title; std::string learner; std::vector<std::string> texts; };
    const Case cases[] = {
        {"certificate", certificate(), "Awa Nkounkou",
         {"CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE", "Réf. : CERT-LBR-MODULE1-3262", "Réussite : 02/03/2027", "Délivré le : 04/03/2027",
          printedStatement(certificate()), "Application métier", app + " (v1.0.1)", "Module validé",
          "Catalogue manuels scolaires, livres et papeterie — Note 16/20", "Date de réussite / Date de délivrance", "02/03/2027 / 04/03/2027",
          "Fait à Brazzaville, le 04/03/2027"}},
        {"certificate of a long name", certificate("  " + longName), cutName, {printedStatement(certificate(cutName))}},
        {"diploma of a long name", diplomaOf(longName, "05/03/2027", 1767225618131), cutName,
         {"DIPLÔME OFFICIEL KALDEO DE FIN DE FORMATION", "Réf. : DIPL-LBR-8131", printedStatement(printedDiploma), "Parcours validé",
          "Intégralité des 5 modules métier", "05/03/2027 / 05/03/2027", "Fait à Brazzaville, le 05/03/2027"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Json layout = titlePdfLayout(c.title);
        const std::vector<std::string> texts = textsOf(layout["content"]);
        // The learner name is expected as the very next text after the "Décerné à" label. The
        // second assertion guards the dereference below.
        const auto decerne = std::find(texts.begin(), texts.end(), "Décerné à");
        ASSERT_NE(decerne, texts.end());
        ASSERT_NE(decerne + 1, texts.end());
        EXPECT_EQ(*(decerne + 1), c.learner);
        for (const std::string& wanted : c.texts) EXPECT_TRUE(hasText(texts, wanted)) << wanted;
        // The issuer fields are string_views, so they go straight into hasText. These texts must
        // appear for both kinds of title.
        for (const std::string_view wanted : {std::string_view("KALDEO"), issuer.slogan, issuer.contact, std::string_view("POUR KALDEO"), issuer.titre, issuer.signataire})
            EXPECT_TRUE(hasText(texts, wanted)) << wanted;
        // No content text may contain the full 300-character name, which proves the cut is applied
        // everywhere the name is printed.
        for (const std::string& text : texts) EXPECT_EQ(text.find(longName), std::string::npos);
    }
}

TEST(TitlePdfLayout, DetailsTableUsesTheSharedGridWithShadedBoldLabels) {
    const Json layout = titlePdfLayout(certificate());
    const Json* table = nullptr;
    // The loop keeps the last node with a table; the layout is expected to hold just one.
    for (const Json& node : layout["content"])
        if (node.contains("table")) table = &node;
    ASSERT_TRUE(table);
    // The table uses the kaldeoGrille layout key with equal 0.75 outer and inner lines in one
    // grey, 8 horizontal and 6 vertical spacing.
    EXPECT_EQ((*table)["layout"], (Json{{"kaldeoGrille", {{"bord", 0.75}, {"interieur", 0.75}, {"couleurBord", "#94A3B8"}, {"couleurInterieure", "#94A3B8"},
                                                        {"espacementH", 8}, {"espacementV", 6}}}}));
    EXPECT_EQ((*table)["margin"], Json::array({24, 0, 24, 28}));
    const Json& body = (*table)["table"]["body"];
    // There are three label/value rows. In every row only the label cell is shaded and bold, and
    // the value cell has no fill.
    ASSERT_EQ(body.size(), 3u);
    for (const Json& row : body) {
        EXPECT_EQ(row[0]["fillColor"], "#F8FAFC");
        EXPECT_EQ(row[0]["bold"], true);
        EXPECT_FALSE(row[1].contains("fillColor"));
    }
}

TEST(TitlePdfLayout, IssuerDrawingsAreSvgNodesFittedToTheirBoxes) {
    const IssuerIdentity& issuer = issuerIdentity();
    std::vector<Json> drawings;
    collectDrawings(titlePdfLayout(certificate()), drawings);
    // The whole layout holds exactly three SVG nodes, found anywhere in the tree.
    ASSERT_EQ(drawings.size(), 3u);
    const std::pair<std::string_view, Json> expected[] = {
        {issuer.logoSvg, {120, 60}}, {issuer.signatureSvg, {118, 76}}, {issuer.cachetSvg, {94, 94}}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(drawings[i]["svg"], std::string(expected[i].first));
        EXPECT_EQ(drawings[i]["fit"], expected[i].second);
    }
}

TEST(TitleIssuer, DrawingsAreSelfContainedSvgAndTravelAsDataUrls) {
    const IssuerIdentity& issuer = issuerIdentity();
    for (const std::string_view svg : {issuer.logoSvg, issuer.signatureSvg, issuer.cachetSvg}) {
        SCOPED_TRACE(svg.substr(0, 120));
        EXPECT_EQ(svg.substr(0, 4), "<svg");
        // Each drawing must declare its own viewBox, width and height.
        for (const char* attribute : {" viewBox=\"", " width=\"", " height=\""}) EXPECT_NE(svg.find(attribute), std::string_view::npos) << attribute;
        // Nothing fetched from elsewhere: references point inside the drawing only.
        for (const char* outside : {"href=\"http", "href=\"data:", "url(", "<image", "@import"}) EXPECT_EQ(svg.find(outside), std::string_view::npos) << outside;
        // Each drawing stays under 4096 bytes.
        EXPECT_LT(svg.size(), 4096u);

        // svgDataUrl base64-encodes the drawing after the SVG prefix. Decoding must give back the
        // exact same bytes.
        const std::string url = svgDataUrl(svg);
        const std::string_view prefix = "data:image/svg+xml;base64,";
        ASSERT_EQ(url.substr(0, prefix.size()), prefix);
        const Result<std::string> decoded = decodeBase64(std::string_view(url).substr(prefix.size()));
        ASSERT_TRUE(decoded.ok());
        EXPECT_EQ(decoded.value(), svg);
    }
}
