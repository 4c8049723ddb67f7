/*
 * Renders the title dialog: a modal holding a preview of the certificate or diploma laid out as
 * its printed page, a status line for the last save, and the PDF download button. viewTitleDialog
 * builds the frame and the page body, and hands the page header (issuer brand, logo, reference and
 * dates) and the signature block to helpers. viewIssuerSignatory is public so another screen can
 * reuse the same signatory block. Each function closes every element it opens, so the element tree
 * stays balanced across the helpers.
 */
#include "app/training/title_view.h"

namespace kaldeo::training {

using ui::Html;

namespace {

// The band and rules are empty decorative divs hidden from assistive technology. Issuer images are
// embedded through svgDataUrl.
void viewPreviewHeader(Html& html, const TitleDocument& title, const IssuerIdentity& issuer) {
    html.element("div", {{"class", "titre-bande"}, {"aria-hidden", "true"}}, "");
    html.open("div", {{"class", "titre-entete"}});
    html.open("div", {{"class", "titre-emetteur"}});
    html.element("strong", {{"class", "titre-marque"}}, "KALDEO");
    html.element("em", {}, issuer.slogan);
    html.element("span", {}, issuer.contact);
    html.close("div");
    html.single("img", {{"class", "titre-logo"}, {"src", svgDataUrl(issuer.logoSvg)}, {"alt", "Logo KALDEO"}});
    html.open("div", {{"class", "titre-references"}});
    html.element("strong", {ui::testId("titre-reference")}, "Réf. : " + title.reference);
    html.element("span", {}, "Réussite : " + title.dateReussite);
    html.element("span", {}, "Délivré le : " + title.dateDelivrance);
    html.close("div");
    html.close("div");
    html.element("div", {{"class", "titre-filets"}, {"aria-hidden", "true"}}, "");
}

// The place and issue date come first, then the shared signatory block with its rule classed
// titre-trait.
void viewSignature(Html& html, const TitleDocument& title, const IssuerIdentity& issuer) {
    html.open("div", {{"class", "titre-signature"}});
    html.element("span", {{"class", "titre-lieu"}}, "Fait à Brazzaville, le " + title.dateDelivrance);
    viewIssuerSignatory(html, issuer, "titre-trait");
    html.close("div");
}

}  // namespace

void viewIssuerSignatory(Html& html, const IssuerIdentity& issuer, std::string_view ruleClass) {
    html.element("strong", {{"class", "titre-pour"}}, "POUR KALDEO");
    html.element("strong", {{"class", "titre-fonction"}}, issuer.titre);
    html.open("div", {{"class", "titre-images"}});
    html.single("img", {{"class", "titre-paraphe"}, {"src", svgDataUrl(issuer.signatureSvg)}, {"alt", "Signature"}});
    html.single("img", {{"class", "titre-cachet"}, {"src", svgDataUrl(issuer.cachetSvg)}, {"alt", "Cachet"}});
    html.close("div");
    // The rule's class comes from the caller, so each host styles its own line.
    html.element("span", {{"class", std::string(ruleClass)}, {"aria-hidden", "true"}}, "");
    html.element("strong", {{"class", "titre-signataire"}}, issuer.signataire);
}

void viewTitleDialog(Html& html, const TitleDialog& dialog, bool compactScreen) {
    const TitleDocument& title = dialog.title;
    const IssuerIdentity& issuer = issuerIdentity();
    html.open("div", {{"class", "voile-modal"}});
    // On a compact screen the dialog gets plein-ecran as an extra class.
    html.open("div", {{"class", compactScreen ? "modal modal-titre-officiel plein-ecran" : "modal modal-titre-officiel"}, {"role", "dialog"},
                      {"aria-modal", "true"}, {"aria-label", "Titre officiel KALDEO"}, ui::testId("modal-titre-officiel")});
    html.open("div", {{"class", "modal-entete"}});
    html.element("h2", {{"class", "modal-titre"}}, titleDialogHeading(title.kind));
    // Closing is disabled while saving, which matches updateTraining ignoring CloseTitleMsg during
    // a save, so the dialog stays until TitleSavedMsg arrives.
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, ui::attrIf(dialog.saving, "disabled"), ui::onClick(CloseTitleMsg{}),
                            ui::testId("fermer-titre")},
                 "Fermer");
    html.close("div");
    html.open("div", {{"class", "apercu-titre"}, ui::testId("apercu-titre")});
    viewPreviewHeader(html, title, issuer);
    html.element("p", {{"class", "titre-intitule"}}, titleHeadline(title.kind));
    html.element("p", {{"class", "titre-decerne"}}, "Décerné à");
    html.element("p", {{"class", "titre-apprenant"}, ui::testId("titre-apprenant")}, printedLearnerName(title.apprenant));
    html.element("p", {{"class", "titre-enonce"}}, previewStatement(title));
    viewSignature(html, title, issuer);
    html.close("div");
    // The save message shows only once a save has produced one. Its error flag picks the alert or
    // the success style.
    if (!dialog.saved.empty())
        html.element("p", {{"class", dialog.saved.isError ? "info-boite alerte" : "info-boite succes"}, {"role", "status"}, ui::testId("message-titre")},
                     dialog.saved.text);
    html.open("div", {{"class", "modal-actions"}});
    // While saving, the button is disabled, marked aria-busy and relabelled, so no second download
    // can start. downloadTitle refuses one as well.
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-principal"}, ui::attrIf(dialog.saving, "disabled"),
                            ui::attrIf(dialog.saving, "aria-busy", "true"), ui::onClick(DownloadTitleMsg{}), ui::testId("telecharger-titre-pdf")},
                 dialog.saving ? "Génération du PDF…" : "Télécharger en PDF officiel");
    html.close("div");
    html.close("div");
    html.close("div");
}

}  // namespace kaldeo::training
