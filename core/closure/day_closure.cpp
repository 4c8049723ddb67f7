/*
 * Computes a day's closure by scanning the sales and cash book tables row by row, keeping rows of
 * the date that are not cancelled and belong to the requested training mode. Totals go into a list
 * of modes seeded from the ventes_librairie module's payment options, with any other mode met
 * appended; amounts are rounded to the cent once the sums are done. The other functions write a
 * closure as journal details, read a day's state from its target's last journal action, and find
 * which date a changed record belongs to.
 */
#include "core/closure/day_closure.h"

#include <algorithm>
#include <cmath>

#include "core/catalogue/module_catalogue.h"
#include "core/journal_actions.h"
#include "core/text_fold.h"

namespace kaldeo {

namespace {

constexpr std::string_view cancelled = "Annulée";

// A table without the column gives 0 for every row.
double numberAt(const RecordTable& table, std::size_t row, std::string_view key) {
    const auto column = table.column(key);
    return column ? numericValue(table, table.value(row, *column)) : 0.0;
}

// The date is compared as trimmed text, so 5/1/2026 does not match 05/01/2026; a missing
// est_formation reads as false.
bool counts(const RecordTable& table, std::size_t row, std::string_view dateKey, std::string_view date, bool training) {
    return trimWhiteSpace(table.textOf(row, dateKey)) == date && table.textOf(row, "statut") != cancelled &&
           table.booleanOf(row, "est_formation").value_or(false) == training;
}

// Exact-text search; an unseen mode is appended with zero totals, so the returned reference is
// valid only until the next append.
ModeTotals& totalsOf(std::vector<ModeTotals>& modes, std::string_view mode) {
    const auto found = std::find_if(modes.begin(), modes.end(), [&](const ModeTotals& totals) { return totals.mode == mode; });
    if (found != modes.end()) return *found;
    modes.push_back({std::string(mode)});
    return modes.back();
}

// Amounts to the cent, so that sums of decimals print as they were typed.
double cents(double amount) { return std::round(amount * 100) / 100; }

// Rounded before writing, so a sum of 0.1 and 0.2 is written from 0.3 rather than
// 0.30000000000000004.
std::string numberText(double value) { return numberJson(cents(value)).dump(); }

}  // namespace

DayClosure computeDayClosure(const RecordTable& sales, const RecordTable& cashBook, std::string_view date, bool training) {
    DayClosure closure;
    // Trimmed once so both scans compare rows against the same text.
    closure.date = std::string(trimWhiteSpace(date));
    // Seeding fixes the modes' order and lists them even with no movement; without the module or
    // its field the list starts empty.
    if (const ModuleDefinition* module = findModuleByTable("ventes_librairie"))
        if (const FieldDefinition* field = module->field("mode_paiement"))
            for (const std::string& mode : field->options) closure.modes.push_back({mode});
    for (std::size_t row = 0; row < sales.size(); ++row) {
        if (!counts(sales, row, "date_vente", closure.date, training)) continue;
        const double received = numberAt(sales, row, "montant_verse");
        // A sale without a mode adds to an entry named by the empty string.
        totalsOf(closure.modes, trimWhiteSpace(sales.textOf(row, "mode_paiement"))).ventes += received;
        closure.ventes += received;
        ++closure.ventesComptees;
    }
    for (std::size_t row = 0; row < cashBook.size(); ++row) {
        if (!counts(cashBook, row, "date_operation", closure.date, training)) continue;
        ModeTotals& totals = totalsOf(closure.modes, trimWhiteSpace(cashBook.textOf(row, "mode_paiement")));
        totals.entrees += numberAt(cashBook, row, "montant_entree");
        totals.sorties += numberAt(cashBook, row, "montant_sortie");
        // The day totals add the same raw amounts as the mode entries.
        closure.entrees += numberAt(cashBook, row, "montant_entree");
        closure.sorties += numberAt(cashBook, row, "montant_sortie");
    }
    for (ModeTotals& totals : closure.modes) {
        totals.ventes = cents(totals.ventes);
        totals.entrees = cents(totals.entrees);
        totals.sorties = cents(totals.sorties);
    }
    closure.ventes = cents(closure.ventes);
    closure.entrees = cents(closure.entrees);
    closure.sorties = cents(closure.sorties);
    // When Espèces was not met, this appends it with zeros, giving expected cash 0. For example,
    // cash sales of 120.5, entries of 20 and outs of 35.25 give 120.5 + 20 − 35.25 = 105.25.
    const ModeTotals& cash = totalsOf(closure.modes, cashMode);
    closure.especesAttendues = cents(cash.ventes + cash.entrees - cash.sorties);
    return closure;
}

// Counted 100 against expected 105.25 gives −5.25.
double closureDifference(const DayClosure& closure, double especesComptees) { return cents(especesComptees - closure.especesAttendues); }

std::string closureTarget(std::string_view date) { return "caisse:" + std::string(trimWhiteSpace(date)); }

std::string closureDetails(const DayClosure& closure, double especesComptees) {
    std::string details = "ventes=" + numberText(closure.ventes) + ";entrees=" + numberText(closure.entrees) + ";sorties=" +
                          numberText(closure.sorties) + ";attendu=" + numberText(closure.especesAttendues) + ";compte=" +
                          numberText(especesComptees) + ";ecart=" + numberText(closureDifference(closure, especesComptees));
    // Modes that did not move are left out of the details, though the closure lists them.
    for (const ModeTotals& totals : closure.modes)
        if (totals.ventes != 0 || totals.entrees != 0 || totals.sorties != 0)
            details += ";" + totals.mode + "=" + numberText(totals.ventes) + "/" + numberText(totals.entrees) + "/" + numberText(totals.sorties);
    return details;
}

// Any last action other than CLOTURE_CAISSE, not only MODIFICATION_APRES_CLOTURE, reads as
// modified after closure.
DayState dayStateFrom(std::optional<std::string_view> lastAction) {
    if (!lastAction) return DayState::NonCloturee;
    return *lastAction == journalActionCode(JournalAction::ClotureCaisse) ? DayState::Cloturee : DayState::ModifieeApresCloture;
}

std::string_view dayStateLabel(DayState state) {
    switch (state) {
        case DayState::NonCloturee: return "non clôturée";
        case DayState::Cloturee: return "clôturée";
        case DayState::ModifieeApresCloture: return "modifiée après clôture";
    }
    // Reached only for a value outside the enum, which gets an empty label.
    return {};
}

std::string_view closureDateOf(std::string_view table, const Json& record) {
    // Only sales and cash book records have a closure date; any other table, or a missing or
    // non-string date, gives an empty view.
    const std::string_view key = table == "ventes_librairie" ? "date_vente" : table == "caisse_librairie" ? "date_operation" : "";
    if (key.empty()) return {};
    const Json* value = member(record, key);
    // The view points into the record's own string, so it must not outlive `record`.
    return value && value->is_string() ? trimWhiteSpace(value->get_ref<const std::string&>()) : std::string_view{};
}

}  // namespace kaldeo
