#include "core/closure/closure_report.h"

#include "core/amounts.h"
#include "core/date_rules.h"
#include "core/documents/printed_value.h"

namespace kaldeo {

namespace {

double amountAt(const Json& object, std::string_view key) { return numberAt(object, key).value_or(0); }

}  // namespace

A4Document closureReport(const Json& figures, const Json& profile) {
    const std::string currency = documentCurrency(profile);
    const auto amount = [&](double value) { return formatAmount(value, currency); };
    A4Document document;
    const std::string date = textOr(figures, "date");
    document.titre = "Clôture de caisse du " + date;
    document.reference = "Clôture " + date;
    document.dateDocument = date;
    document.structure = profile;
    document.typeDocument = DocumentKind::Liste;
    document.signable = true;
    document.entetes = {"Mode de paiement", "Ventes encaissées", "Entrées caisse", "Sorties caisse"};
    document.alignements = {HorizontalAlignment::Left, HorizontalAlignment::Right, HorizontalAlignment::Right, HorizontalAlignment::Right};
    document.largeursColonnes = {"34%", "22%", "22%", "22%"};
    if (const Json* modes = arrayAt(figures, "modes"))
        for (const Json& mode : *modes) {
            const double ventes = amountAt(mode, "ventes"), entrees = amountAt(mode, "entrees"), sorties = amountAt(mode, "sorties");
            if (ventes == 0 && entrees == 0 && sorties == 0) continue;
            document.lignes.push_back({textOr(mode, "mode"), amount(ventes), amount(entrees), amount(sorties)});
        }
    document.lignes.push_back({"TOTAL (" + std::to_string(static_cast<long long>(amountAt(figures, "nb_ventes"))) + " ventes)",
                               amount(amountAt(figures, "ventes")), amount(amountAt(figures, "entrees")), amount(amountAt(figures, "sorties"))});
    document.lignes.push_back({"Espèces attendues en caisse", "", "", amount(amountAt(figures, "especes_attendues"))});
    document.lignes.push_back({"Espèces comptées", "", "", amount(amountAt(figures, "especes_comptees"))});
    document.lignes.push_back({"Écart (compté − attendu)", "", "", amount(amountAt(figures, "ecart"))});
    return document;
}

std::string closureReportFileName(const Json& figures) {
    return "cloture-caisse-" + frenchToIso(textOr(figures, "date")).value_or("jour") + ".pdf";
}

}  // namespace kaldeo
