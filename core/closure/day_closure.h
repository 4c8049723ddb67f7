#pragma once
// The day's closure of the till: for one date, what the sales received and what the cash book took
// in and paid out, by payment mode; the cash the drawer should hold; the cash counted; the
// difference. Computed from the records each time, never kept as running totals.
//
// Expected cash = sales received in "Espèces" + cash book entries in "Espèces" − cash book outs in
// "Espèces". Records "Annulée", training records and records of other dates do not count.
//
// A confirmed closure is the journal entry CLOTURE_CAISSE, target "caisse:{DD/MM/YYYY}", whose
// details hold the figures (closureDetails). A sale or cash book record of a closed date created,
// changed or deleted afterwards adds MODIFICATION_APRES_CLOTURE under the same target, so the last
// entry of that target tells the day's state.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/record_table.h"

namespace kaldeo {

inline constexpr std::string_view cashMode = "Espèces";

struct ModeTotals {
    std::string mode;
    double ventes = 0;    // montant_verse of the day's sales
    double entrees = 0;   // montant_entree of the day's cash book records
    double sorties = 0;   // montant_sortie
};

struct DayClosure {
    std::string date;              // DD/MM/YYYY
    std::vector<ModeTotals> modes;  // the module's payment modes in their order, then any other met
    std::size_t ventesComptees = 0;  // sale records counted
    double ventes = 0, entrees = 0, sorties = 0;
    double especesAttendues = 0;
};

// The figures of `date` (DD/MM/YYYY) over the sales and the cash book, in one mode.
DayClosure computeDayClosure(const RecordTable& sales, const RecordTable& cashBook, std::string_view date, bool training);

// Counted − expected: negative when the drawer is short.
double closureDifference(const DayClosure& closure, double especesComptees);

// The journal target of a date's closure and of the marks after it.
std::string closureTarget(std::string_view date);
// The CLOTURE_CAISSE details: "ventes=…;entrees=…;sorties=…;attendu=…;compte=…;ecart=…" then
// ";{mode}=ventes/entrees/sorties" for each mode that moved, numbers as JSON writes them.
std::string closureDetails(const DayClosure& closure, double especesComptees);

enum class DayState { NonCloturee, Cloturee, ModifieeApresCloture };
// The state of a day from the action code of the last journal entry of its target (none: never closed).
DayState dayStateFrom(std::optional<std::string_view> lastAction);
std::string_view dayStateLabel(DayState state);

// The date a sale or a cash book record belongs to ("" for another table or no date).
std::string_view closureDateOf(std::string_view table, const Json& record);

}  // namespace kaldeo
