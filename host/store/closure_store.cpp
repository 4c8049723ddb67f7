// The record store's side of the day's closure: the figures of a date read from the day's records,
// the closure journalled with them, and the marks left by later writes to a closed day.
#include <algorithm>

#include "core/closure/day_closure.h"
#include "core/date_rules.h"
#include "host/store/record_store.h"
#include "host/store/stored_rows.h"

namespace kaldeo::host::store {

namespace {

// These table names are spliced into the SQL text of recordsOfDate; closureFigures passes only
// these constants there.
constexpr const char* salesTable = "ventes_librairie";
constexpr const char* cashTable = "caisse_librairie";

// The real records of one date as a table, chosen by SQLite so that a day costs its own records.
Result<RecordTable> recordsOfDate(Database& db, const std::string& table, const char* dateKey, const std::string& date) {
    // The query compares the trimmed JSON date field with the bound date and drops rows whose
    // est_formation is JSON true, which SQLite reads as 1. A row without that field gives NULL,
    // and NULL IS NOT 1 holds, so that row is kept.
    auto query = KALDEO_TRY(db.prepare("SELECT donnees FROM " + table + " WHERE trim(json_extract(donnees, '$." + dateKey +
                                       "')) = ? AND json_extract(donnees, '$.est_formation') IS NOT 1"));
    query.bind(1, date);
    // The matched texts are joined into one JSON array so that all rows are parsed in a single
    // call. When nothing matches, the array is "[]".
    std::string text = "[";
    while (KALDEO_TRY(query.step())) {
        if (text.size() > 1) text += ',';
        text += query.textView(0);
    }
    text += ']';
    std::optional<RecordTable> records = RecordTable::parse(text);
    if (!records) return makeError("Erreur de la base de données locale.", "stored rows are not JSON objects in " + table);
    return std::move(*records);
}

// Builds one object per mode, in the closure's order, from that mode's sales, entries and exits.
Json modesJson(const DayClosure& closure) {
    Json modes = Json::array();
    for (const ModeTotals& totals : closure.modes)
        modes.push_back({{"mode", totals.mode}, {"ventes", totals.ventes}, {"entrees", totals.entrees}, {"sorties", totals.sorties}});
    return modes;
}

}  // namespace

Result<Json> RecordStore::closureFigures(const std::string& date, std::optional<double> especesComptees) {
    // The date is checked before any query, so a malformed date reads no records at all.
    if (!parseFrenchDate(date)) return makeError("Date de clôture invalide : utilisez le format JJ/MM/AAAA.", "bad closure date");
    const RecordTable sales = KALDEO_TRY(recordsOfDate(*db_, salesTable, "date_vente", date));
    const RecordTable cash = KALDEO_TRY(recordsOfDate(*db_, cashTable, "date_operation", date));
    const DayClosure closure = computeDayClosure(sales, cash, date, false);
    // The day's state comes from the last journal action on the date's closure target. When the
    // target has no entry, dayStateFrom receives nullopt.
    const auto last = KALDEO_TRY(lastJournalAction(*db_, closureTarget(date)));
    Json figures{{"date", closure.date},
                 {"etat", dayStateLabel(dayStateFrom(last ? std::optional<std::string_view>(*last) : std::nullopt))},
                 {"nb_ventes", closure.ventesComptees},
                 {"ventes", closure.ventes},
                 {"entrees", closure.entrees},
                 {"sorties", closure.sorties},
                 {"especes_attendues", closure.especesAttendues},
                 {"modes", modesJson(closure)}};
    // Only a counted amount adds the difference and the details. readDayClosure passes none, so
    // its figures hold only what the records give.
    if (especesComptees) {
        figures["especes_comptees"] = *especesComptees;
        figures["ecart"] = closureDifference(closure, *especesComptees);
        figures["details"] = closureDetails(closure, *especesComptees);
    }
    return figures;
}

// closureFigures takes no lock itself, so each caller must hold mutex_ while it runs.
Result<Json> RecordStore::readDayClosure(const std::string& date) {
    std::lock_guard lock(mutex_);
    return closureFigures(date, std::nullopt);
}

Result<Json> RecordStore::closeDay(const std::string& date, double especesComptees, const std::string& user) {
    std::lock_guard lock(mutex_);
    // Zero is accepted. Only a negative count is refused, and it is refused before any transaction
    // starts.
    if (especesComptees < 0) return makeError("Espèces comptées invalides : un montant positif est attendu.", "negative counted cash");
    // The figures are read inside the BEGIN IMMEDIATE transaction, so no other write can change
    // the day's records between reading them and journalling the closure.
    auto transaction = KALDEO_TRY(Transaction::begin(*db_));
    Json figures = KALDEO_TRY(closureFigures(date, especesComptees));
    const JournalEntry entry =
        KALDEO_TRY(appendJournalEntry(*db_, clock_, {user, JournalAction::ClotureCaisse, closureTarget(date), textOr(figures, "details")}));
    KALDEO_TRY(transaction.commit());
    // The state is set to closed only after the commit, because the state computed earlier was
    // read from the journal before this entry existed.
    figures["etat"] = dayStateLabel(DayState::Cloturee);
    figures["journal"] = journalEntryToJson(entry);
    return figures;
}

// Collects the closure dates of the record before and after a write: at most two, with no
// duplicates and no empty dates. For example, a sale moved from 02/03 to 03/03 gives both dates.
// Each date that already has a ClotureCaisse entry then gets a ModificationApresCloture entry
// naming table:id, with ;suppression added when there is no record after the write. The method
// takes no lock and opens no transaction; it runs inside the caller's.
Result<void> RecordStore::markAfterClosure(const std::string& table, const std::string& id, const Json* before, const Json* after,
                                           const std::string& user) {
    std::vector<std::string> dates;
    for (const Json* record : {before, after}) {
        if (!record) continue;
        const std::string date(closureDateOf(table, *record));
        if (!date.empty() && std::find(dates.begin(), dates.end(), date) == dates.end()) dates.push_back(date);
    }
    for (const std::string& date : dates)
        if (KALDEO_TRY(journalHas(*db_, closureTarget(date), JournalAction::ClotureCaisse)))
            KALDEO_TRY(appendJournalEntry(*db_, clock_, {user, JournalAction::ModificationApresCloture, closureTarget(date),
                                                         table + ":" + id + (after ? "" : ";suppression")}));
    return {};
}

}  // namespace kaldeo::host::store
