/*
 * Turns the closure figures into an A4 list document and into CSV text, with file names taken from
 * the figures' date. Both outputs follow the same rules: a payment mode whose three amounts are
 * all zero is skipped, a missing amount reads as 0, and the TOTAL row takes the day's totals from
 * the figures rather than summing the mode rows shown. The PDF formats amounts in the profile's
 * currency; the CSV writes them as bare numbers.
 */
#include "core/closure/closure_report.h"

#include "core/amounts.h"
#include "core/csv.h"
#include "core/csv_records.h"
#include "core/date_rules.h"
#include "core/documents/printed_value.h"

namespace kaldeo {

namespace {

// A missing amount counts as 0, so a partial figures object still prints every row, with zeros.
double amountAt(const Json& object, std::string_view key) { return numberAt(object, key).value_or(0); }

// Goes through a JSON number so an amount's CSV text is the one csvValueText gives any numeric
// cell.
std::string plainNumber(double value) {
    const Json number(value);
    return csvValueText(&number);
}

// The DD/MM/YYYY date in ISO form for file names; a date that cannot be converted gives "jour", as
// in cloture-caisse-jour.pdf.
std::string fileDate(const Json& figures) { return frenchToIso(textOr(figures, "date")).value_or("jour"); }

}  // namespace

A4Document closureReport(const Json& figures, const Json& profile, Orientation orientation) {
    const std::string currency = documentCurrency(profile);
    const auto amount = [&](double value) { return formatAmount(value, currency); };
    A4Document document;
    const std::string date = textOr(figures, "date");
    document.titre = "Clôture de caisse du " + date;
    document.reference = "Clôture " + date;
    document.dateDocument = date;
    document.structure = profile;
    document.typeDocument = DocumentKind::Liste;
    document.orientation = orientation;
    document.signable = true;
    // Four columns: each entry of entetes, alignements and largeursColonnes goes with the same
    // column, and every row pushed below has four cells.
    document.entetes = {"Mode de paiement", "Ventes encaissées", "Entrées caisse", "Sorties caisse"};
    document.alignements = {HorizontalAlignment::Left, HorizontalAlignment::Right, HorizontalAlignment::Right, HorizontalAlignment::Right};
    document.largeursColonnes = {"34%", "22%", "22%", "22%"};
    if (const Json* modes = arrayAt(figures, "modes"))
        for (const Json& mode : *modes) {
            const double ventes = amountAt(mode, "ventes"), entrees = amountAt(mode, "entrees"), sorties = amountAt(mode, "sorties");
            // A mode is left out only when all three amounts are zero; a mode with nothing but a
            // cash outflow still shows.
            if (ventes == 0 && entrees == 0 && sorties == 0) continue;
            document.lignes.push_back({textOr(mode, "mode"), amount(ventes), amount(entrees), amount(sorties)});
        }
    // nb_ventes is cast to a whole number first, so 12 sales print as "12" rather than the
    // "12.000000" to_string gives for a double.
    document.lignes.push_back({"TOTAL (" + std::to_string(static_cast<long long>(amountAt(figures, "nb_ventes"))) + " ventes)",
                               amount(amountAt(figures, "ventes")), amount(amountAt(figures, "entrees")), amount(amountAt(figures, "sorties"))});
    // Cash figures sit in the last column alone, the three others left blank.
    document.lignes.push_back({"Espèces attendues en caisse", "", "", amount(amountAt(figures, "especes_attendues"))});
    document.lignes.push_back({"Espèces comptées", "", "", amount(amountAt(figures, "especes_comptees"))});
    document.lignes.push_back({"Écart (compté − attendu)", "", "", amount(amountAt(figures, "ecart"))});
    return document;
}

std::string closureReportFileName(const Json& figures) { return "cloture-caisse-" + fileDate(figures) + ".pdf"; }

std::string closureCsv(const Json& figures) {
    const std::string date = textOr(figures, "date");
    std::vector<CsvRecord> records{
        {"Date", "Mode de paiement", "Ventes encaissées", "Entrées caisse", "Sorties caisse", "Espèces attendues", "Espèces comptées", "Écart"}};
    if (const Json* modes = arrayAt(figures, "modes"))
        for (const Json& mode : *modes) {
            const double ventes = amountAt(mode, "ventes"), entrees = amountAt(mode, "entrees"), sorties = amountAt(mode, "sorties");
            if (ventes == 0 && entrees == 0 && sorties == 0) continue;
            // Each row repeats the date, and mode rows leave the three cash columns empty; only
            // the TOTAL row fills them.
            records.push_back({date, textOr(mode, "mode"), plainNumber(ventes), plainNumber(entrees), plainNumber(sorties), "", "", ""});
        }
    records.push_back({date, "TOTAL", plainNumber(amountAt(figures, "ventes")), plainNumber(amountAt(figures, "entrees")),
                       plainNumber(amountAt(figures, "sorties")), plainNumber(amountAt(figures, "especes_attendues")),
                       plainNumber(amountAt(figures, "especes_comptees")), plainNumber(amountAt(figures, "ecart"))});
    return csvText(records);
}

std::string closureCsvFileName(const Json& figures) { return "cloture-caisse-" + fileDate(figures) + ".csv"; }

}  // namespace kaldeo
