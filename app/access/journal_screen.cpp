/*
 * Drives the audit journal screen. openJournal marks the screen as loading and asks the host for
 * the journal. updateJournal turns the host's answers into rows or a verdict, and viewJournal
 * draws the JournalScreen state as HTML. Listing and verifying are separate round trips, each with
 * its own flag (loading, verifying), so one can be pending while the other's result is shown.
 * openJournal clears the error but leaves the verdict untouched; only a new verification answer
 * replaces the verdict.
 */
#include "app/access/journal_screen.h"

#include "core/host_commands.h"
#include "core/overloaded.h"

namespace kaldeo::journal {

using ui::Html;

// Clearing the error first means no stale alert is shown beside the loading line; the host's
// answer comes back as a ListedMsg.
ui::Effects openJournal(JournalScreen& screen) {
    screen.loading = true;
    screen.error.clear();
    return {ui::NativeCommand{commands::listJournal, Json::object(), ui::resultAs<ListedMsg>()}};
}

ui::Effects updateJournal(JournalScreen& screen, const RolePermissions& rights, const JournalMsg& message) {
    return std::visit(
        Overloaded{
            [&](const ListedMsg& m) -> ui::Effects {
                // The old rows are dropped before the answer is checked, so a failed read shows
                // only the error, without stale rows or the empty-journal line.
                screen.loading = false;
                screen.entries.clear();
                // A successful answer whose result is not an array is treated as a failure too,
                // with the answer's erreur appended to the sentence.
                if (!m.answer.ok || !m.answer.resultat.is_array()) {
                    screen.error = "Lecture du journal impossible : " + m.answer.erreur;
                    return {};
                }
                // Entries are not filtered: every element of the array becomes one row, read field
                // by field with textOr.
                for (const Json& entry : m.answer.resultat)
                    screen.entries.push_back(JournalRow{textOr(entry, "horodatage"), textOr(entry, "utilisateur"), textOr(entry, "action"),
                                                        textOr(entry, "cible"), textOr(entry, "details"),
                                                        textOr(entry, "hash_courant")});
                return {};
            },
            [&](const VerifyMsg&) -> ui::Effects {
                // Ignored without the audit right or while a verification is pending, so repeated
                // clicks send only one verifyJournal command. The button stays visible without the
                // right; the press is just dropped here.
                if (!rights.peutVoirAudit || screen.verifying) return {};
                screen.verifying = true;
                return {ui::NativeCommand{commands::verifyJournal, Json::object(), ui::resultAs<VerifiedMsg>()}};
            },
            [&](const VerifiedMsg& m) -> ui::Effects {
                // verifying is reset first, so the button becomes usable again whatever the
                // answer.
                screen.verifying = false;
                if (!m.answer.ok) {
                    screen.verdict = "Vérification impossible : " + m.answer.erreur;
                    // A failed request is shown in the alert style, the same as a broken chain.
                    screen.verdictIntact = false;
                    return {};
                }
                // booleanOr's false fallback makes an answer without "intact" count as broken. An
                // intact chain reports "total", a broken one "anomalieIndex", each shown as 0 when
                // absent. For example, {"intact":true,"total":80} gives "Chaîne SHA-256 intacte
                // (80 entrées)."
                screen.verdictIntact = booleanOr(m.answer.resultat, "intact", false);
                screen.verdict = screen.verdictIntact
                                     ? "Chaîne SHA-256 intacte (" + std::to_string(integerAt(m.answer.resultat, "total").value_or(0)) + " entrées)."
                                     : "Anomalie détectée à l'index " +
                                           std::to_string(integerAt(m.answer.resultat, "anomalieIndex").value_or(0)) + ".";
                return {};
            },
        },
        message);
}

// Keeps the first 19 characters, which is the date and the time to the second, and swaps the 'T'
// at index 10 for a space. Shorter texts are only cut: "2026-12-01" has no index 10 and comes out
// unchanged.
std::string journalTimeText(std::string_view horodatage) {
    std::string text(horodatage.substr(0, 19));
    if (text.size() > 10 && text[10] == 'T') text[10] = ' ';
    return text;
}

void viewJournal(Html& html, const JournalScreen& screen) {
    html.open("section", {{"class", "ecran"}, ui::testId("ecran-journal"), {"aria-labelledby", "titre-ecran"}});
    html.open("div", {{"class", "carte"}});
    html.open("div", {{"class", "carte-entete"}});
    html.element("h2", {{"id", "titre-ecran"}, {"class", "carte-titre"}}, "Journal d'audit chaîné (SHA-256)");
    // Disabled and marked busy while a verification is pending, matching the guard in
    // updateJournal.
    html.open("button", {{"type", "button"}, {"class", "bouton bouton-principal"}, ui::onClick(VerifyMsg{}),
                         ui::testId("btn-verifier-journal"), ui::attrIf(screen.verifying, "disabled"),
                         ui::attrIf(screen.verifying, "aria-busy", "true")});
    html.icon("audit").element("span", {}, screen.verifying ? "Vérification en cours..." : "Vérifier l'intégrité SHA-256").close("button");
    html.close("div");
    // role status gets the new sentence announced; the paragraph's class follows verdictIntact.
    if (screen.verdict)
        html.element("p", {{"class", screen.verdictIntact ? "info-boite succes" : "info-boite alerte"}, {"role", "status"},
                           ui::testId("resultat-journal")},
                     *screen.verdict);
    if (!screen.error.empty()) html.element("p", {{"class", "info-boite alerte"}, {"role", "alert"}}, screen.error);
    // At most one of three blocks follows: the loading line, the empty-journal line (only when
    // there is no error), or the table. An error with no rows shows nothing more.
    if (screen.loading) {
        html.element("p", {{"class", "texte-attenue"}, {"aria-busy", "true"}}, "Chargement du journal...");
    } else if (screen.entries.empty() && screen.error.empty()) {
        html.element("p", {{"class", "texte-attenue"}}, "Aucune entrée dans le journal pour le moment.");
    } else if (!screen.entries.empty()) {
        html.open("div", {{"class", "tableau-defilant"}});
        html.open("table", {{"class", "tableau"}, ui::testId("table-journal")});
        html.open("thead").open("tr");
        // Five headings for the five cells of each row; details is not a column but the action
        // cell's title.
        for (const char* heading : {"Horodatage UTC", "Utilisateur", "Action", "Cible", "Empreinte"}) html.element("th", {{"scope", "col"}}, heading);
        html.close("tr").close("thead").open("tbody");
        for (const JournalRow& row : screen.entries) {
            html.open("tr");
            html.element("td", {{"class", "nowrap"}}, journalTimeText(row.horodatage));
            html.element("td", {}, row.utilisateur);
            html.element("td", {{"title", row.details}}, row.action);
            html.element("td", {{"class", "cellule-cible"}}, row.cible);
            // Only the first 12 characters of the current hash are shown; substr returns the whole
            // text when it is shorter.
            html.element("td", {{"class", "monospace"}}, row.hashCourant.substr(0, 12));
            html.close("tr");
        }
        html.close("tbody").close("table").close("div");
    }
    html.close("div");
    html.close("section");
}

}  // namespace kaldeo::journal
