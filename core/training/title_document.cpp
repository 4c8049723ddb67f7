/*
 * Builds the certificate of one passed module and the diploma of the whole course, along with
 * their on-screen and printed texts, their file name and a one-page pdfmake document definition.
 * certificateOf and diplomaOf fill a TitleDocument, and every other public function reads only
 * that value. The small helpers in the anonymous namespace each take a Json node by value, set one
 * key and return it, so they nest, as in coloured(bold(text(...)), kBlue). titlePdfLayout stacks
 * the band, the header, the rules, the headline, the learner's name, the statement, the details
 * table and the signature block, and adds the footer.
 */
#include "core/training/title_document.h"

#include "core/app_info.h"
#include "core/text_cut.h"
#include "core/text_fold.h"
#include "core/training/issuer_identity.h"

namespace kaldeo {

namespace {

// The cap printedLearnerName applies before it adds the ellipsis; the header comment ties it to
// keeping the title on one page.
constexpr std::size_t printedNameCharacters = 120;

constexpr std::string_view kBlue = "#1D3F91";
constexpr std::string_view kGold = "#E8A808";
constexpr std::string_view kInk = "#111318";
constexpr std::string_view kMuted = "#5A6070";
constexpr std::string_view kSlate = "#334155";
constexpr std::string_view kGrey = "#475569";
constexpr std::string_view kRule = "#94A3B8";

// Content width of an A4 portrait page within its 36 pt side margins.
constexpr double kWidth = 523;
// Inset on both sides of the statement and the details table, which leaves them 523 − 2 × 24 = 475
// pt.
constexpr double kIndent = 24;
// The right-hand column holding the signature; the empty "*" column beside it takes the rest of
// the width, which pushes the block to the right edge.
constexpr double kSignatureWidth = 270;

std::string appName() { return std::string(app_info::nom); }
// "{app} (v{version})".
std::string appWithVersion() { return appName() + " (v" + std::string(app_info::version) + ")"; }

// [left, top, right, bottom]
Json margin(double left, double top, double right, double bottom) { return Json::array({left, top, right, bottom}); }

Json text(std::string_view content, double size) { return Json{{"text", std::string(content)}, {"fontSize", size}}; }

Json coloured(Json node, std::string_view colour) {
    node["color"] = std::string(colour);
    return node;
}

Json bold(Json node) {
    node["bold"] = true;
    return node;
}

Json italic(Json node) {
    node["italics"] = true;
    return node;
}

Json centred(Json node) {
    node["alignment"] = "center";
    return node;
}

Json spaced(Json node, double below) {
    node["margin"] = margin(0, 0, 0, below);
    return node;
}

// pdfmake's "fit" scales the drawing to fit inside the width × height box and keeps its
// proportions, so a logo wider than 2:1 fills the 120 pt width and ends up shorter than 60 pt.
Json drawing(std::string_view svg, double width, double height) {
    return Json{{"svg", std::string(svg)}, {"fit", Json::array({width, height})}, {"alignment", "center"}};
}

// A blue bar and a gold bar, 390 + 133 = 523 pt, together span exactly the content width.
Json band() {
    return Json{{"canvas", Json::array({Json{{"type", "rect"}, {"x", 0}, {"y", 0}, {"w", 390}, {"h", 8}, {"color", kBlue}},
                                        Json{{"type", "rect"}, {"x", 390}, {"y", 0}, {"w", 133}, {"h", 8}, {"color", kGold}}})},
                {"margin", margin(0, 0, 0, 16)}};
}

// The centre column is 130 pt and the two gaps are 10 pt each, so each "*" column gets (523 − 130
// − 20) / 2 = 186.5 pt.
Json header(const TitleDocument& title, const IssuerIdentity& issuer) {
    Json left{{"width", "*"},
              {"stack", Json::array({coloured(bold(text("KALDEO", 16)), kBlue), coloured(italic(text(issuer.slogan, 8.5)), kGrey),
                                     coloured(text(issuer.contact, 8.5), kSlate)})}};
    Json centre{{"width", 130}, {"stack", Json::array({drawing(issuer.logoSvg, 120, 60)})}};
    Json right{{"width", "*"},
               {"alignment", "right"},
               {"stack", Json::array({bold(text("Réf. : " + title.reference, 9)),
                                      coloured(text("Réussite : " + title.dateReussite, 8.5), kSlate),
                                      coloured(text("Délivré le : " + title.dateDelivrance, 8.5), kSlate)})}};
    return Json{{"columns", Json::array({std::move(left), std::move(centre), std::move(right)})}, {"columnGap", 10}, {"margin", margin(0, 0, 0, 14)}};
}

Json rules() {
    const auto line = [](double y, double width, std::string_view colour) {
        return Json{{"type", "line"}, {"x1", 0}, {"y1", y}, {"x2", kWidth}, {"y2", y}, {"lineWidth", width}, {"lineColor", colour}};
    };
    return Json{{"canvas", Json::array({line(0, 1.8, kBlue), line(3, 0.9, kGold)})}, {"margin", margin(0, 0, 0, 26)}};
}

// Three rows in two equal columns; only the second row depends on the kind, for example "Module
// validé | Gestion des stocks — Note 16/20" for a certificate.
Json detailsTable(const TitleDocument& title) {
    const auto row = [](std::string_view label, std::string value) {
        Json left = bold(text(label, 10));
        // Shades only the label cells so they stand apart from the values.
        left["fillColor"] = "#F8FAFC";
        return Json::array({std::move(left), Json{{"text", std::move(value)}}});
    };
    const bool certificate = title.kind == TitleKind::Certificat;
    Json body = Json::array({row("Application métier", appWithVersion()),
                             certificate ? row("Module validé", title.module + " — Note " + std::to_string(title.note) + "/20")
                                         : row("Parcours validé", "Intégralité des 5 modules métier"),
                             row("Date de réussite / Date de délivrance", title.dateReussite + " / " + title.dateDelivrance)});
    return Json{{"table", Json{{"widths", Json::array({"50%", "50%"})}, {"body", std::move(body)}}},
                {"layout", Json{{"kaldeoGrille", Json{{"bord", 0.75},
                                                      {"interieur", 0.75},
                                                      {"couleurBord", kRule},
                                                      {"couleurInterieure", kRule},
                                                      {"espacementH", 8},
                                                      {"espacementV", 6}}}}},
                {"margin", margin(kIndent, 0, kIndent, 28)}};
}

// The whole stack is marked unbreakable so that pdfmake never splits the signature, the drawings
// and the signatory's name across pages.
Json signatureBlock(const TitleDocument& title, const IssuerIdentity& issuer) {
    // The two drawings side by side, centred in the block by the empty columns around them.
    Json drawings{{"columns", Json::array({Json{{"width", "*"}, {"text", ""}},
                                           Json{{"width", 118}, {"stack", Json::array({drawing(issuer.signatureSvg, 118, 76)})}},
                                           Json{{"width", 94}, {"stack", Json::array({drawing(issuer.cachetSvg, 94, 94)})}},
                                           Json{{"width", "*"}, {"text", ""}}})},
                  {"columnGap", 10},
                  {"margin", margin(0, 4, 0, 4)}};
    // Runs from x 20 to 250 inside the 270 pt block, which leaves 20 pt at each end.
    Json rule{{"canvas", Json::array({Json{{"type", "line"}, {"x1", 20}, {"y1", 0}, {"x2", 250}, {"y2", 0}, {"lineWidth", 1.2}, {"lineColor", kGold}}})},
              {"margin", margin(0, 0, 0, 6)}};
    Json lines = Json::array({spaced(coloured(text("Fait à Brazzaville, le " + title.dateDelivrance, 9), kGrey), 4),
                              spaced(coloured(bold(text("POUR KALDEO", 8.5)), kBlue), 2),
                              bold(text(issuer.titre, 12)),
                              std::move(drawings),
                              std::move(rule),
                              coloured(bold(text(issuer.signataire, 11.5)), kBlue)});
    Json block{{"width", kSignatureWidth}, {"alignment", "center"}, {"stack", std::move(lines)}};
    return Json{{"unbreakable", true},
                {"stack", Json::array({Json{{"columns", Json::array({Json{{"width", "*"}, {"text", ""}}, std::move(block)})}}})}};
}

// The 36 pt side margins match the page margins, so the footer lines up with the content. "Page 1
// / 1" is fixed text because the layout is built to fit one page.
Json footer(const TitleDocument& title, const IssuerIdentity& issuer) {
    const auto line = [](std::string content) { return coloured(text(content, 7.5), kMuted); };
    Json left = line("KALDEO — " + std::string(issuer.slogan) + " · " + std::string(issuer.contact));
    left["width"] = "*";
    Json right = line("Réf. " + title.reference + " · Page 1 / 1");
    right["width"] = "auto";
    right["alignment"] = "right";
    return Json{{"columns", Json::array({std::move(left), std::move(right)})}, {"columnGap", 10}, {"margin", margin(36, 8, 36, 14)}};
}

}  // namespace

// The missing dates of a result that never passed become empty strings. The note is the stored
// best score, not the last attempt's.
TitleDocument certificateOf(const TrainingResult& result, const ModuleDefinition& module) {
    return TitleDocument{.kind = TitleKind::Certificat,
                         .apprenant = result.apprenantId,
                         .module = module.nom,
                         .note = result.note,
                         .dateReussite = result.dateReussite.value_or(""),
                         .dateDelivrance = result.dateDelivrance.value_or(""),
                         .reference = result.reference};
}

// A diploma always shows 20, both of its dates are today, and its reference is drawn from the
// clock at the time of issue.
TitleDocument diplomaOf(std::string_view apprenant, std::string_view today, std::int64_t nowMs) {
    return TitleDocument{.kind = TitleKind::Diplome,
                         .apprenant = std::string(apprenant),
                         .module = "",
                         .note = 20,
                         .dateReussite = std::string(today),
                         .dateDelivrance = std::string(today),
                         .reference = diplomaReference(nowMs)};
}

std::string titleDialogHeading(TitleKind kind) {
    return kind == TitleKind::Certificat ? "Certificat de réussite KALDEO" : "Diplôme officiel KALDEO";
}

std::string titleHeadline(TitleKind kind) {
    return kind == TitleKind::Certificat ? "CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE" : "DIPLÔME OFFICIEL KALDEO DE FIN DE FORMATION";
}

std::string previewStatement(const TitleDocument& title) {
    if (title.kind == TitleKind::Diplome)
        return "KALDEO certifie que " + title.apprenant + " a réussi l'intégralité des 5 modules de formation à l'utilisation de " + appName() + ".";
    return "KALDEO certifie que " + title.apprenant + " a réussi le module « " + title.module + " » de " + appName() +
           " avec la note vérifiée de " + std::to_string(title.note) + "/20.";
}

// Longer than previewStatement: it names the application with its version for a diploma, and for a
// certificate it adds the pass mark, e.g. "... la note vérifiée de 16/20 (seuil requis : 14/20)."
std::string printedStatement(const TitleDocument& title) {
    if (title.kind == TitleKind::Diplome)
        return "KALDEO certifie que " + title.apprenant +
               " a complété et réussi avec succès l'ensemble des 5 modules de la formation officielle à l'utilisation de "
               "l'application métier " +
               appWithVersion() + ".";
    return "KALDEO certifie que " + title.apprenant + " a réussi avec succès le module « " + title.module +
           " » de la formation officielle à l'utilisation de " + appName() + ", avec la note vérifiée de " + std::to_string(title.note) +
           "/20 (seuil requis : " + std::to_string(trainingPassMark) + "/20).";
}

std::string titleFileName(const TitleDocument& title) {
    return (title.kind == TitleKind::Certificat ? "Certificat-KALDEO-" : "Diplome-KALDEO-") + title.reference + ".pdf";
}

// Surrounding white space is removed first. A name that still fits is returned unchanged, even at
// exactly 120 characters; a longer one keeps its first 120 characters and gets "…". An empty or
// blank name gives an empty string.
std::string printedLearnerName(std::string_view apprenant) {
    const std::string_view name = trimWhiteSpace(apprenant);
    const std::string_view kept = firstCharacters(name, printedNameCharacters);
    if (kept.size() == name.size()) return std::string(name);
    return std::string(kept) + "…";
}

// Only the copy with the shortened name feeds the name line and the statement; the header, table
// and footer read the original title, which they use only for its dates, note, module and
// reference.
Json titlePdfLayout(const TitleDocument& title) {
    const IssuerIdentity& issuer = issuerIdentity();
    TitleDocument printed = title;
    printed.apprenant = printedLearnerName(title.apprenant);

    Json statement = centred(text(printedStatement(printed), 11.5));
    statement["lineHeight"] = 1.5;
    statement["margin"] = margin(kIndent, 0, kIndent, 12);

    Json content = Json::array({band(),
                                header(title, issuer),
                                rules(),
                                spaced(centred(coloured(bold(text(titleHeadline(title.kind), 17)), kBlue)), 14),
                                centred(coloured(text("Décerné à", 11), kMuted)),
                                spaced(centred(coloured(bold(text(printed.apprenant, 20)), kInk)), 18),
                                std::move(statement),
                                detailsTable(title),
                                signatureBlock(title, issuer)});
    // Roboto is named as the default font here, so the pdfmake side must provide it.
    return Json{{"pageSize", "A4"},
                {"pageOrientation", "portrait"},
                {"pageMargins", margin(36, 32, 36, 40)},
                {"defaultStyle", Json{{"font", "Roboto"}, {"fontSize", 10}, {"color", kInk}}},
                {"footer", footer(title, issuer)},
                {"content", std::move(content)}};
}

}  // namespace kaldeo
