/*
 * Serves list pages and CSV exports of a module's table from listings kept in memory. A table's
 * stored text is read once, parsed into a ListedTable and cached by table name, and each request
 * reuses the ordering and the searches kept there. A stock table that follows other tables also
 * holds their listings and gets a theoretical stock figure written into its records. apply() keeps
 * the cache in step with writes, either by patching a few changed records in place or by dropping
 * a listing so that the next request reads it again. Page output is built as JSON text by hand.
 */
#include "host/store/list_pages.h"

#include <algorithm>

#include "core/catalogue/module_catalogue.h"
#include "core/csv_records.h"
#include "core/stock/theoretical_stock.h"
#include "host/store/stored_rows.h"

namespace kaldeo::host::store {

namespace {

// Numbers go through the JSON dump so that they are written in JSON's own number format.
void appendNumber(std::string& out, double value) { out += dumpJson(Json(value)); }

// The CSV text gathered before it goes to the file.
constexpr std::size_t csvWriteBytes = 1 << 20;

}  // namespace

Result<std::string> readListedText(Database& db, const std::string& table) {
    std::string text;
    KALDEO_TRY(appendStoredArray(db, table, text));
    return text;
}

std::optional<ListedTable> prepareListedText(std::string&& text) {
    std::optional<RecordTable> table = RecordTable::parse(text);
    // The raw text is released right after parsing, so the text and the parsed table are not both
    // held any longer. A parse failure gives nullopt.
    text = std::string();
    if (!table) return std::nullopt;
    std::optional<ListedTable> listed(std::in_place);
    prepareListing(*listed, std::move(*table));
    return listed;
}

Result<ListPages::Listing*> ListPages::listingOf(Database& db, const ModuleDefinition& module) {
    // A cached listing is returned as it is, with no read of the database.
    if (const auto found = listings_.find(module.table); found != listings_.end()) return &found->second;
    std::optional<ListedTable> listed = prepareListedText(KALDEO_TRY(readListedText(db, module.table)));
    if (!listed) return makeError("Erreur de la base de données locale.", "stored rows are not a JSON array in " + module.table);
    // A table that follows others is prepared a second time, after followStock has written the
    // figure, so its listing is built from records that carry the figure.
    if (!tablesFollowedBy(module).empty()) {
        RecordTable table = std::move(listed->records);
        KALDEO_TRY(followStock(db, module, table));
        prepareListing(*listed, std::move(table));
    }
    Listing& listing = listings_[module.table];
    listing.listed = std::move(*listed);
    return &listing;
}

Result<void> ListPages::followStock(Database& db, const ModuleDefinition& module, RecordTable& table) {
    const std::vector<std::string_view> followed = tablesFollowedBy(module);
    // Only a module that follows exactly three tables gets a figure. The first is filed as sales,
    // the second as deliveries, and the third is read as plain records.
    if (followed.size() != 3) return {};
    // The records followed are held as listings, like a table the store lists, the sales and the
    // deliveries filed by name beside them: a write then patches the few records it changed, and
    // the next figure reads no other.
    std::vector<Listing*> held;
    for (const std::string_view name : followed) {
        const ModuleDefinition* followedModule = findModuleByTable(name);
        if (!followedModule) return makeError("Erreur de la base de données locale.", "no module lists " + std::string(name));
        held.push_back(KALDEO_TRY(listingOf(db, *followedModule)));
    }
    // Movements by name are built at most once per listing and kept until the listing is patched
    // or dropped.
    const auto filed = [](Listing& listing, MovementKind kind) -> const MovementsByName& {
        if (!listing.movements) listing.movements.emplace(kind, listing.listed.records);
        return *listing.movements;
    };
    const MovementsByName& sales = filed(*held[0], MovementKind::Vente);
    const MovementsByName& deliveries = filed(*held[1], MovementKind::Livraison);
    putTheoreticalStock(table, theoreticalStock(FiledStockTables{table, sales, deliveries, &held[2]->listed.records}));
    return {};
}

Result<std::string> ListPages::withTheoreticalStock(Database& db, const ModuleDefinition& module, std::string_view stocksText) {
    std::optional<RecordTable> table = RecordTable::parse(stocksText);
    if (!table) return makeError("Erreur de la base de données locale.", "stored rows are not a JSON array in " + module.table);
    KALDEO_TRY(followStock(db, module, *table));
    std::string out = "[";
    for (std::size_t row = 0; row < table->size(); ++row) {
        if (row > 0) out += ',';
        out += dumpJson(table->record(row));
    }
    return out += ']';
}

void ListPages::keep(const std::string& table, ListedTable&& listed) {
    // A listing prepared without the records it follows would lack its figures: it is prepared
    // when first asked for instead.
    if (const ModuleDefinition* module = findModuleByTable(table); module && !tablesFollowedBy(*module).empty()) return;
    Listing& listing = listings_[table];
    // The listing is reset, so any ordering and searches kept for the earlier records are dropped
    // along with them.
    listing = Listing{};
    listing.listed = std::move(listed);
}

const ListPages::Found& ListPages::refresh(Listing& listing, const ModuleDefinition& module, const ListRequest& request) {
    const ListQuery& query = request.query;
    const std::string folded = foldForSearch(query.recherche);
    std::vector<Found>& found = listing.found;
    // Kept results depend on the training mode, the sort and the filters. A change of sort alone
    // keeps the filtered rows but must sort them again. A change of filter or mode, or a listing
    // that is not computed, drops every kept search.
    const bool sameMode = listing.computed && listing.training == request.training;
    const bool sameOrder = sameMode && listing.sortColumn == query.triColonne && listing.sortDirection == query.triSens;
    const bool sameFilter = sameMode && listing.statut == query.statut && listing.ticket == query.ticket;
    const auto searched = [&] { return std::find_if(found.begin(), found.end(), [&](const Found& f) { return f.search == folded; }); };
    // Sorted again, the same search finds the same rows, and so the same figures.
    std::optional<Found> resorted;
    // When only the order changed, the entry for the same search is saved before the clear so that
    // its figures can be reused. Its visible rows are not reused, because they follow the old
    // order.
    if (sameFilter && !sameOrder && searched() != found.end()) resorted = std::move(*searched());
    if (!sameOrder || !sameFilter) found.clear();
    if (!sameOrder) listing.ordered = orderedRows(listing.listed, module, query, request.training);
    listing.computed = true;
    listing.training = request.training;
    listing.sortColumn = query.triColonne;
    listing.sortDirection = query.triSens;
    listing.statut = query.statut;
    listing.ticket = query.ticket;

    if (const auto same = searched(); same != found.end()) {
        // A hit is moved to the front, so the back of the list holds the searches used least
        // recently.
        std::rotate(found.begin(), same, same + 1);
        return found.front();
    }
    // The longest search kept that the new one contains holds every row the new one finds.
    const Found* wider = nullptr;
    // For example, with "" and "du" kept, a new search "dupont" contains both and filters from the
    // rows of "du", the longer of the two.
    for (const Found& f : found)
        if (folded.find(f.search) != std::string::npos && (!wider || f.search.size() > wider->search.size())) wider = &f;
    ListQuery folding = query;
    folding.recherche = folded;
    const RecordTable& records = listing.listed.records;
    // The new search filters only the rows of the wider search, or all ordered rows when there is
    // none.
    Found next{folded, filterRows(module, records, listing.listed.index, wider ? wider->visible : listing.ordered, folding), {}, {}};
    // A longer search that kept every row (a first letter most records hold) has the same figures:
    // the same rows make the same sums.
    const Found* sameSums = resorted ? &*resorted : wider && next.visible.size() == wider->visible.size() ? wider : nullptr;
    if (sameSums) {
        next.indicators = sameSums->indicators;
        next.totals = sameSums->totals;
    } else {
        next.indicators = indicatorValues(module, records, next.visible);
        next.totals = moneyTotals(module, records, next.visible);
    }
    // The rows without a search are kept whatever else is searched: erasing the search is instant.
    if (found.size() > keptSearches) {
        const auto oldest = std::find_if(found.rbegin(), found.rend(), [](const Found& f) { return !f.search.empty(); });
        found.erase(std::next(oldest).base());
    }
    found.insert(found.begin(), std::move(next));
    return found.front();
}

Result<std::string> ListPages::page(Database& db, const ModuleDefinition& module, const ListRequest& request) {
    Listing& listing = *KALDEO_TRY(listingOf(db, module));
    const Found& list = refresh(listing, module, request);
    const RecordTable& records = listing.listed.records;
    const std::size_t total = list.visible.size();
    // A window asked beyond the list's end (the list got shorter) is moved back to end with it.
    const std::size_t wanted = request.all ? total : std::min(request.nombre, maxPageRows);
    const std::size_t begin = std::min(request.debut, total > wanted ? total - wanted : 0);
    const std::size_t end = std::min(total, begin + wanted);
    std::vector<std::size_t> sent;  // places in the list of the rows sent
    // With chosen ids, the window is ignored and every visible row whose id is in the set is sent,
    // in list order. debut is then reported as 0.
    if (request.chosen) {
        for (std::size_t i = 0; i < total; ++i)
            if (request.chosen->contains(records.textOf(list.visible[i], "id"))) sent.push_back(i);
    } else {
        for (std::size_t i = begin; i < end; ++i) sent.push_back(i);
    }

    std::string out = "{\"total\":" + std::to_string(total) + ",\"debut\":" + std::to_string(request.chosen ? 0 : begin) +
                      ",\"exemples_seuls\":" + (onlyExamples(records, list.visible) ? "true" : "false") + ",\"indicateurs\":[";
    for (std::size_t i = 0; i < list.indicators.size(); ++i) {
        if (i > 0) out += ',';
        appendNumber(out, list.indicators[i]);
    }
    out += "],\"totaux\":{";
    bool first = true;
    for (const auto& [key, sum] : list.totals) {
        if (!first) out += ',';
        first = false;
        out += dumpJson(Json(key)) + ':';
        appendNumber(out, sum);
    }
    out += "},\"lignes\":[";
    // Each record as stored, keys in their stored order, which names records in the page; a stock
    // record with the theoretical stock written beside it.
    const bool followsOthers = !tablesFollowedBy(module).empty();
    for (std::size_t i : sent) {
        // sent holds increasing, distinct places, so only its first entry is written without a
        // leading comma.
        if (i != sent.front()) out += ',';
        if (followsOthers) {
            out += dumpJson(records.record(list.visible[i]));
            continue;
        }
        // Other tables send the stored text read again by key, so the page carries each record
        // exactly as stored. A listed key that is no longer in the table is an error.
        auto read = KALDEO_TRY(db.prepare("SELECT donnees FROM " + module.table + " WHERE cle = ?"));
        read.bind(1, records.textOf(list.visible[i], "id"));
        if (!KALDEO_TRY(read.step())) return makeError("Erreur de la base de données locale.", "listed row vanished from " + module.table);
        out += read.textView(0);
    }
    out += ']';
    if (request.ids) {
        out += ",\"ids\":[";
        // The ids of all visible rows are sent, not only those of the page.
        for (std::size_t i = 0; i < total; ++i) {
            if (i > 0) out += ',';
            out += dumpJson(Json(records.textOf(list.visible[i], "id")));
        }
        out += ']';
    }
    out += '}';
    return out;
}

Result<std::size_t> ListPages::writeCsv(Database& db, const ModuleDefinition& module, const ListRequest& request, std::ostream& out) {
    Listing& listing = *KALDEO_TRY(listingOf(db, module));
    const Found& list = refresh(listing, module, request);
    std::string text;
    // The header goes first, then the rows; the text is flushed whenever it reaches about 1 MiB.
    appendCsvRecord(text, moduleCsvHeader(module), true);
    for (std::size_t row : list.visible) {
        appendCsvRecord(text, moduleCsvRecord(module, listing.listed.records.record(row)), false);
        if (text.size() >= csvWriteBytes) {
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            text.clear();
        }
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // The count is the number of data rows written, not counting the header.
    return list.visible.size();
}

void ListPages::apply(Database& db, const StoreChanges& changes) {
    // A change to everything drops every listing, so each table is read again when it is next
    // asked for.
    if (changes.everything) return listings_.clear();
    // A listing of theoretical stock is prepared again after any change to the records it follows.
    for (const ModuleDefinition& module : moduleCatalogue()) {
        const std::vector<std::string_view> followed = tablesFollowedBy(module);
        if (followed.empty()) continue;
        // A stock listing is erased when one of its own records changed, or a record of a table it
        // follows.
        for (const auto& [table, id] : changes.records)
            if (table == module.table || std::find(followed.begin(), followed.end(), table) != followed.end()) listings_.erase(module.table);
    }
    std::map<std::string, std::vector<std::string>> written;
    for (const auto& [table, id] : changes.records)
        if (listings_.count(table)) written[table].push_back(id);
    for (const auto& [table, ids] : written) {
        Listing& listing = listings_.at(table);
        // Up to maxPatchedRecords ids are patched one at a time. Each id's stored text is read
        // again, and a row that is gone passes nullopt to patchListing. Any failure, or too many
        // ids, drops the listing instead.
        const bool patched = ids.size() <= maxPatchedRecords && [&] {
            for (const std::string& id : ids) {
                auto read = db.prepare("SELECT donnees FROM " + table + " WHERE cle = ?");
                if (!read.ok()) return false;
                read.value().bind(1, id);
                const auto found = read.value().step();
                if (!found.ok()) return false;
                const std::optional<std::string_view> text =
                    found.value() ? std::optional<std::string_view>(read.value().textView(0)) : std::nullopt;
                const std::optional<std::size_t> before = rowOfRecord(listing.listed, id);
                if (!patchListing(listing.listed, id, text)) return false;
                // The movements are updated at the record's row both before and after the patch,
                // so an added, moved or removed record is refiled in both places.
                if (listing.movements)
                    for (const std::optional<std::size_t> row : {before, rowOfRecord(listing.listed, id)})
                        if (row) listing.movements->update(listing.listed.records, *row);
            }
            return true;
        }();
        // computed is set to false, which makes the next refresh treat the sort and the filter as
        // changed: the rows are ordered again and every kept search is recomputed.
        if (patched) listing.computed = false;
        else listings_.erase(table);
    }
}

}  // namespace kaldeo::host::store
