// The theoretical stock and the day's closure over a shop's year: 2,000 stock records, 50,000 sales
// and 5,000 deliveries in a store on a temporary folder. The first stock list of a store that holds
// nothing yet; after one sale is written, the stock table as the host sends it (every theoretical
// quantity computed) and its list page; the same figures computed in a page that holds the tables
// (a phone); a day's closure by the store and in core. Each the median of several runs.
// Usage: stock_bench [runs, default 7]
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "core/closure/day_closure.h"
#include "core/listed_table.h"
#include "core/stock/theoretical_stock.h"
#include "host/store/record_store.h"

using namespace kaldeo;
using namespace kaldeo::bench;
using namespace kaldeo::host::store;

namespace {

// The seeded table sizes. Sales and deliveries pick their article or stock as i % stockCount, so
// each article has 25 sales. Stocks 0 to 999 get three deliveries and stocks 1000 to 1999 get two,
// since 5,000 deliveries wrap once past 4,000.
constexpr std::size_t stockCount = 2000, saleCount = 50000, deliveryCount = 5000;

// Times `work` on its own `runs` times and returns the median of those times, in milliseconds.
// Each run sees whatever state the previous run left behind.
double medianMs(int runs, const std::function<void()>& work) {
    std::vector<double> seconds;
    for (int run = 0; run < runs; ++run) {
        const bench::Clock::time_point start = bench::Clock::now();
        work();
        seconds.push_back(secondsSince(start));
    }
    return median(seconds) * 1000;
}

// Maps an index to a dd/mm/2026 date on a 336-day cycle of 28 days times 12 months, so no day past
// the 28th is produced. For example, n = 75 gives day 1 + 75 % 28 = 20 and month 1 + (75 / 28) %
// 12 = 3, which is "20/03/2026".
std::string dayOfYear(std::size_t n) {
    const int day = 1 + static_cast<int>(n % 28), month = 1 + static_cast<int>((n / 28) % 12);
    return (day < 10 ? "0" : "") + std::to_string(day) + "/" + (month < 10 ? "0" : "") + std::to_string(month) + "/2026";
}

// Stocks name their article by designation ("Article n"), sales name theirs by code ("ART-n"), and
// deliveries name their stock by designation ("Stock n"). Every stock starts at 100 with an alert
// threshold of 20, and sale quantities cycle through 1, 2 and 3.
void seed(RecordStore& store) {
    std::vector<Json> articles, stocks, sales, deliveries;
    for (std::size_t i = 0; i < stockCount; ++i) {
        const std::string n = std::to_string(i);
        articles.push_back({{"code_article", "ART-" + n}, {"designation", "Article " + n}, {"prix_unitaire", 700}});
        stocks.push_back({{"code_stock", "STO-" + n}, {"designation", "Stock " + n}, {"article_catalogue", "Article " + n}, {"quantite_stock", 100},
                          {"seuil_alerte", 20}, {"prix_unitaire", 500}, {"date_maj", "01/01/2026"}, {"statut", "Disponible"}});
    }
    for (std::size_t i = 0; i < saleCount; ++i)
        sales.push_back({{"numero_facture", "VEN-" + std::to_string(i)}, {"code_article", "ART-" + std::to_string(i % stockCount)},
                         {"date_vente", dayOfYear(i)}, {"quantite", 1 + static_cast<int>(i % 3)}, {"prix_unitaire", 700},
                         {"montant_verse", 700}, {"mode_paiement", i % 4 == 0 ? "Wave" : "Espèces"}, {"statut", "Payée & Retirée"}});
    for (std::size_t i = 0; i < deliveryCount; ++i)
        deliveries.push_back({{"numero_achat", "ACH-" + std::to_string(i)}, {"code_stock", "Stock " + std::to_string(i % stockCount)},
                              {"date_achat", dayOfYear(i)}, {"quantite", 10}, {"statut", "Payé comptant"}});
    // The tables are imported one after the other under "proprietaire". The first import that
    // fails ends the run, naming its table.
    for (const auto& [table, records] : {std::pair{"catalogue_librairie", &articles}, std::pair{"stocks_librairie", &stocks},
                                         std::pair{"ventes_librairie", &sales}, std::pair{"achats_editeurs", &deliveries}})
        if (!store.importRecords(table, *records, "proprietaire", false).ok()) fail(std::string("import into ") + table);
}

// Reads the table's text from the store and parses it once. A failed read or a failed parse ends
// the benchmark.
RecordTable tableOf(RecordStore& store, const std::string& name) {
    auto text = store.readTable(name);
    if (!text.ok()) fail("read " + name);
    auto table = RecordTable::parse(text.value());
    if (!table) fail("parse " + name);
    return std::move(*table);
}

}  // namespace

int main(int argc, char** argv) {
    // Without an argument, or with one that is not a positive number, seven runs are taken.
    const int runs = argc > 1 && std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : 7;
    Folder folder;
    std::int64_t now = 1796102364682;
    // The store's clock is this lambda, which reads `now` by reference. The increment in sellOne
    // therefore gives each timed write its own millisecond.
    auto opened = RecordStore::open(folder.path(), [&] { return now; });
    if (!opened.ok()) fail("open store");
    RecordStore& store = *opened.value();
    seed(store);
    std::printf("stock over %zu stock records, %zu sales, %zu deliveries; median of %d runs\n", stockCount, saleCount, deliveryCount, runs);

    int written = 0;
    // Each call writes a new sale of ART-7 dated 15/12/2026, with op_uuid "bench-1", "bench-2" and
    // so on. The sales table therefore grows by one for every timed sale, and later figures run
    // over those extra rows.
    const auto sellOne = [&] {
        ++now;
        if (!store.upsert("ventes_librairie", {{"code_article", "ART-7"}, {"date_vente", "15/12/2026"}, {"quantite", 1}, {"montant_verse", 700},
                                              {"mode_paiement", "Espèces"}, {"op_uuid", "bench-" + std::to_string(++written)}},
                          "proprietaire", false)
                 .ok())
            fail("sale");
    };
    std::string sent;
    // A store just opened holds nothing: its first stock list reads and parses every sale, delivery
    // and article, as every list did after a change before the host kept them.
    std::vector<double> firstLists;
    // Each run opens the folder again, so the store holds nothing in memory. Only readListPage is
    // timed, not the open.
    for (int run = 0; run < runs; ++run) {
        auto fresh = RecordStore::open(folder.path(), [&] { return now; });
        if (!fresh.ok()) fail("open store again");
        ListRequest first;
        // nombre is 150 here and in the later request, so both figures time the same page.
        first.nombre = 150;
        const bench::Clock::time_point start = bench::Clock::now();
        sent = fresh.value()->readListPage("stocks_librairie", first).value();
        firstLists.push_back(secondsSince(start));
    }
    std::printf("   %-60s %8.2f ms\n", "the first page of the stock list, nothing held yet", median(firstLists) * 1000);
    std::printf("   %-60s %8.2f ms\n", "a sale alone (its write, journal and commit)", medianMs(runs, sellOne));
    std::printf("   %-60s %8.2f ms\n", "a sale, then the stock table as the host sends it",
                medianMs(runs, [&] { sellOne(), sent = store.readTable("stocks_librairie").value(); }));
    ListRequest request;
    request.nombre = 150;
    std::printf("   %-60s %8.2f ms\n", "a sale, then the first page of the host's stock list",
                medianMs(runs, [&] { sellOne(), sent = store.readListPage("stocks_librairie", request).value(); }));

    // The tables are read back once, after the host figures, so the in-page figure includes the
    // sales written above. stocks stays mutable because putTheoreticalStock writes into it.
    RecordTable stocks = tableOf(store, "stocks_librairie");
    const RecordTable sales = tableOf(store, "ventes_librairie"), deliveries = tableOf(store, "achats_editeurs"),
                      catalogue = tableOf(store, "catalogue_librairie");
    ListedTable listed;
    std::printf("   %-60s %8.2f ms\n", "in the page: theoretical stock of every record, listed again", medianMs(runs, [&] {
                    // Every run computes the theoretical stock from stocks, sales, deliveries and
                    // the catalogue, then writes it into stocks. The copy is moved into
                    // prepareListing, so stocks is still there for the next run.
                    putTheoreticalStock(stocks, theoreticalStock({stocks, sales, deliveries, &catalogue}));
                    RecordTable copy = stocks;
                    prepareListing(listed, std::move(copy));
                }));

    std::printf("   %-60s %8.2f ms\n", "a day's closure by the store (lire_cloture)",
                medianMs(runs, [&] { sent = store.readDayClosure("15/03/2026").value().dump(); }));
    DayClosure closure;
    // Only the last run's closure is kept, and that is the one printed below.
    std::printf("   %-60s %8.2f ms\n", "a day's closure in core over the whole sales table",
                medianMs(runs, [&] { closure = computeDayClosure(sales, RecordTable{}, "15/03/2026", false); }));
    // The seeded sales dated 15/03/2026 have indices 70 + 336k, from 70 up to 49,798, which makes
    // 149. All are paid in Espèces with 700 each, since 70 % 4 = 2 and 336 % 4 = 0. The sales from
    // sellOne are dated 15/12/2026, so none of them fall on this day.
    std::printf("   (closure of 15/03/2026: %zu sales, expected cash %.0f)\n", closure.ventesComptees, closure.especesAttendues);
    return 0;
}
