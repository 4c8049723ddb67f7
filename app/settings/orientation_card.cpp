/*
 * Builds the settings card for default print and PDF orientations, and the confirmation text shown
 * after a choice, both from one fixed table of rows. Each row names a document kind, the label
 * shown beside its selector, the selector's id prefix and the phrase used in the message. A click
 * in a selector sends ChooseDefaultOrientationMsg with the row's kind and the clicked orientation,
 * and the card's button sends ResetOrientationsMsg; the settings screen's update handles both.
 */
#include "app/settings/orientation_card.h"

#include "app/documents/orientation_selector.h"

namespace kaldeo::settings {

namespace {

// One row per kind of document on the card; the order of the table is the order of the rows on the
// page.
struct OrientationRow {
    OrientationKind kind;
    const char* label;
    const char* prefix;
    const char* subject;  // of the message after a choice
};

// Only Fiche, Liste and Vierge have rows, so Contrat gets no selector on this card and no chosen
// message.
constexpr OrientationRow orientationRows[] = {
    {OrientationKind::Fiche, "Fiches individuelles", "param-orientation-fiche", "des fiches individuelles"},
    {OrientationKind::Liste, "États récapitulatifs & tableaux", "param-orientation-liste", "des états récapitulatifs"},
    {OrientationKind::Vierge, "Fiches vierges terrain (PDF)", "param-orientation-vierge", "des fiches vierges"},
};

}  // namespace

// Finds the row of the kind and builds the sentence from its subject; for Fiche and Paysage it
// reads "Orientation des fiches individuelles enregistrée : " followed by orientationShortName's
// text and a full stop.
std::string orientationChosenMessage(OrientationKind kind, Orientation orientation) {
    for (const OrientationRow& row : orientationRows)
        if (row.kind == kind)
            return "Orientation " + std::string(row.subject) + " enregistrée : " + std::string(orientationShortName(orientation)) + ".";
    // A kind with no row, such as Contrat, gives an empty string.
    return {};
}

void viewOrientationCard(ui::Html& html, const OrientationPrefs& prefs) {
    html.open("section", {{"class", "carte"}, {"id", "param-orientation"}, ui::testId("bloc-orientation-parametres")});
    html.element("h3", {{"class", "carte-titre"}}, "Orientation par défaut des impressions et exports PDF");
    html.element("p", {{"class", "carte-texte"}},
                 "Choisissez l'orientation mémorisée (Portrait ou Paysage) pour vos impressions directes et fichiers PDF. "
                 "Vous pouvez aussi la modifier à tout moment juste avant d'imprimer ou d'exporter.");
    for (const OrientationRow& row : orientationRows) {
        html.open("div", {{"class", "ligne-orientation"}});
        html.element("span", {{"class", "libelle-orientation"}}, row.label);
        // Each selector shows the orientation currently stored for its kind, and each of its
        // buttons is wired to choose that orientation for that kind.
        documents::viewOrientationSelector(html, {row.prefix, row.kind, prefs.of(row.kind), documents::SelectorForm::Full},
                                           [&](Orientation orientation) { return ui::onClick(ChooseDefaultOrientationMsg{row.kind, orientation}); });
        html.close("div");
    }
    html.open("div", {{"class", "carte-actions"}});
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, ui::onClick(ResetOrientationsMsg{}),
                            ui::testId("btn-reset-orientation")},
                 "Rétablir les recommandations (Portrait / Paysage)");
    html.close("div");
    html.close("section");
}

}  // namespace kaldeo::settings
