// Module list benchmark over 50,000 generated sales (bench/sales_records.h): building the search
// index, filtering, sorting and the indicator cards, each the median of several runs.
// Usage: list_bench [runs, default 7] [records, default 50000]
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/sales_records.h"
#include "core/catalogue/module_catalogue.h"
#include "core/record_list.h"

using namespace kaldeo;
using namespace kaldeo::bench;

namespace {

// Runs work the given number of times and returns the median of the wall times in milliseconds, so
// a single outlying run does not move the figure.
double medianMs(int runs, const std::function<void()>& work) {
    std::vector<double> seconds;
    for (int run = 0; run < runs; ++run) {
        const Clock::time_point start = Clock::now();
        work();
        seconds.push_back(secondsSince(start));
    }
    return median(seconds) * 1000;
}

}  // namespace

int main(int argc, char** argv) {
    // A first argument that is missing, non-numeric or not positive falls back to 7 runs; atoi
    // yields 0 for text that is not a number.
    const int runs = argc > 1 && std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : 7;
    const std::size_t count = argc > 2 && std::atoi(argv[2]) > 0 ? static_cast<std::size_t>(std::atoi(argv[2])) : 50000;
    // Dereferenced without a check, so the catalogue must hold module2.
    const ModuleDefinition& sales = *findModuleById("module2");

    const std::string json = salesRecordsJson(count);
    std::optional<RecordTable> parsed;
    // Parsing is timed only as a yardstick for the other figures; parsed keeps the table of the
    // last run.
    const double parseMs = medianMs(runs, [&] { parsed = RecordTable::parse(json); });
    if (!parsed) fail("generated records do not parse");
    const RecordTable& table = *parsed;
    // Every row index in order: the unfiltered set that each filter, sort and indicator starts
    // from.
    std::vector<std::size_t> all(table.size());
    for (std::size_t row = 0; row < all.size(); ++row) all[row] = row;

    // The second figure is the average record size, the total JSON bytes divided by the row count.
    std::printf("module list over %zu sales (%.0f bytes of JSON each), median of %d runs\n", table.size(),
                static_cast<double>(json.size()) / static_cast<double>(table.size()), runs);
    std::printf("   %-52s %8.2f ms\n", "RecordTable::parse (for scale)", parseMs);

    SearchIndex index;
    std::printf("   %-52s %8.2f ms\n", "SearchIndex::build", medianMs(runs, [&] { index = SearchIndex::build(table); }));

    const auto filter = [&](const char* label, const char* search, const char* status) {
        ListQuery query;
        query.recherche = search;
        // The status TOUS sets no status on the query, so every status is kept.
        if (std::string_view(status) != "TOUS") query.statut = status;
        std::vector<std::size_t> kept;
        // kept holds the rows of the last run, and its size is reported beside the time.
        const double ms = medianMs(runs, [&] { kept = filterRows(sales, table, index, all, query); });
        const std::string line = std::string(label) + " (" + std::to_string(kept.size()) + " kept)";
        std::printf("   %-52s %8.2f ms\n", line.c_str(), ms);
    };
    filter("filterRows, search \"a\"", "a", "TOUS");
    filter("filterRows, search \"Mbemb\"", "Mbemb", "TOUS");
    filter("filterRows, search \"zqxw\"", "zqxw", "TOUS");
    filter("filterRows, status \"Acompte versé\"", "", "Acompte versé");

    const auto sort = [&](const char* column, bool ascending) {
        std::vector<std::size_t> rows;
        const double ms = medianMs(runs, [&] {
            // Resetting rows to all inside the timed work gives every run the same unsorted input,
            // so the copy is part of the measured time.
            rows = all;
            sortRows(sales, table, rows, column, ascending ? SortDirection::Ascending : SortDirection::Descending);
        });
        const std::string line = std::string("sortRows by ") + column + (ascending ? " asc" : " desc");
        std::printf("   %-52s %8.2f ms\n", line.c_str(), ms);
    };
    sort("nom_client", true);
    sort("numero_facture", true);  // every value distinct
    sort("date_vente", false);
    sort("montant_total", true);

    // One timing per indicator card of the sales module, printed with its value truncated to an
    // integer.
    for (const Indicator& indicator : sales.indicateurs) {
        double value = 0;
        const double ms = medianMs(runs, [&] { value = indicatorValue(indicator, table, all); });
        const std::string line = "indicatorValue " + indicator.libelle + " (" + std::to_string(static_cast<long long>(value)) + ")";
        std::printf("   %-52s %8.2f ms\n", line.c_str(), ms);
    }
    return 0;
}
