#pragma once
// The lists of large module tables, computed next to the store: the page asks for the rows it
// shows and receives them with the count and the indicators of the whole list, instead of every
// record. Each table is read once into the listing form the page itself uses for a small table,
// and read again after a write changed it.
#include <cstddef>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/catalogue/module_definition.h"
#include "core/listed_table.h"
#include "core/result.h"
#include "core/stock/stock_movements.h"
#include "host/store/database.h"
#include "host/store/store_changes.h"

namespace kaldeo::host::store {

// What the list shows: the mode, the search, the filter and the sort, and which of the listed
// rows to send (from `debut`, at most `nombre`).
struct ListRequest {
    ListQuery query;
    bool training = false;
    std::size_t debut = 0;
    std::size_t nombre = 0;
    bool ids = false;  // with the id of every listed row, in list order
    bool all = false;  // every row from debut, however many
    // Only the listed rows with these ids, in list order, whatever debut and nombre say: the rows a
    // selection names, for its document.
    std::optional<std::set<std::string, std::less<>>> chosen;
};

// Most rows one request sends unless it asks for all of them: a few screens' worth.
inline constexpr std::size_t maxPageRows = 500;

// Most records of one table a write may change for its listing to be patched rather than prepared
// again: each patch moves a row in the latest-first order, a few hundred microseconds at 250,000.
inline constexpr std::size_t maxPatchedRecords = 256;

// The stored rows of a module table as one JSON array text, read under the store's lock, and the
// listing prepared from it, which needs no lock.
Result<std::string> readListedText(Database& db, const std::string& table);
std::optional<ListedTable> prepareListedText(std::string&& text);

class ListPages {
public:
    // The answer as JSON text: {"total": rows listed, "debut": first row sent, "exemples_seuls":
    // every listed row is an example, "indicateurs": [values in the module's order], "totaux":
    // {money column: sum}, "lignes": [the records from debut, each exactly as stored]}, and when
    // asked "ids": [the id of every listed row].
    Result<std::string> page(Database& db, const ModuleDefinition& module, const ListRequest& request);
    // Writes the list the request describes as the module's CSV file, every listed row in list
    // order; returns how many rows it wrote.
    Result<std::size_t> writeCsv(Database& db, const ModuleDefinition& module, const ListRequest& request, std::ostream& out);
    // Brings the held listings up to date with a committed write: the few records it names are
    // read again from the store; a listing a write changed wholesale is dropped, to be prepared again.
    void apply(Database& db, const StoreChanges& changes);
    // Keeps a listing prepared elsewhere (list_pages.h's readers run without the store's lock).
    void keep(const std::string& table, ListedTable&& listed);
    // The stock records of this JSON array text with their theoretical stock written beside each
    // (core/stock/theoretical_stock.h), as a JSON array text. The sales, deliveries and catalogue
    // they follow are held as listings from the first figure on, patched by each write.
    Result<std::string> withTheoreticalStock(Database& db, const ModuleDefinition& module, std::string_view stocksText);
    bool holds(const std::string& table) const { return listings_.count(table) > 0; }

private:
    // One search's rows, in list order, with their figures.
    struct Found {
        std::string search;  // folded
        std::vector<std::size_t> visible;
        std::vector<double> indicators;
        std::map<std::string, double> totals;
    };
    // The last lists computed over a table, reused while the mode, the sort and the filter stay:
    // the latest searches, the latest first, so that a letter typed narrows the rows already found
    // and a letter erased finds its rows again.
    struct Listing {
        ListedTable listed;
        bool computed = false;
        bool training = false;
        std::string sortColumn;
        SortDirection sortDirection = SortDirection::Descending;
        std::optional<std::string> statut;
        std::string ticket;
        std::vector<std::size_t> ordered;
        std::vector<Found> found;
        // The sales or the deliveries filed by the name they move, once a stock figure needed them;
        // updated with the rows each write patches.
        std::optional<MovementsByName> movements;
    };
    // The searches a listing keeps: each holds up to a word per listed row.
    static constexpr std::size_t keptSearches = 4;
    Result<Listing*> listingOf(Database& db, const ModuleDefinition& module);
    static const Found& refresh(Listing& listing, const ModuleDefinition& module, const ListRequest& request);
    // Writes the theoretical stock into a stock table: a no-op for the modules without one.
    Result<void> followStock(Database& db, const ModuleDefinition& module, RecordTable& table);

    std::map<std::string, Listing> listings_;  // module table → its listing
};

}  // namespace kaldeo::host::store
