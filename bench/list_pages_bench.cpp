// The principal's lists of a large sales table computed next to the store (the lire_liste command),
// over the generated sales of bench/sales_records.h: the first list after the table was read (the
// opening of the module), then each interaction of bench/module_list_steps.h as the host answers
// it, beside the whole-table read the page used to receive (lire_table). The indicators of the
// whole list are checked against the same sums computed by SQLite from the stored JSON.
// Usage: list_pages_bench [records, default 250000] [runs, default 5]
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/sales_records.h"
#include "core/json_scanner.h"
#include "host/commands/command_table.h"
#include "host/store/record_store.h"
#include "host/store/schema.h"
#include "host/store/store_commands.h"

using namespace kaldeo;
using namespace kaldeo::bench;
using namespace kaldeo::host;

namespace {

// The table the sales are stored under, used both as the key of the backup document and as the
// table name in SQL.
const std::string ventes = "ventes_librairie";

struct Step {
    const char* label;
    Json args;
};

// The same interactions as bench/module_list_steps.h, as the page turns them into list requests.
std::vector<Step> steps() {
    // Every step starts from the opening request: sorted by date_vente descending, 150 rows, no
    // search or status.
    const Json base{{"table", ventes}, {"tri_colonne", "date_vente"}, {"tri_sens", "desc"}, {"nombre", 150}};
    const auto with = [&](Json changes) {
        Json args = base;
        // update merges the changes over the base, so a key in changes replaces the base value and
        // an empty object yields the base request unchanged.
        args.update(changes);
        return args;
    };
    return {
        {"search \"M\"", with({{"recherche", "M"}})},
        {"search \"Mb\"", with({{"recherche", "Mb"}})},
        {"search \"Mbe\"", with({{"recherche", "Mbe"}})},
        {"search \"Mbem\"", with({{"recherche", "Mbem"}})},
        {"search \"Mbemb\"", with({{"recherche", "Mbemb"}})},
        {"search back to \"Mbem\"", with({{"recherche", "Mbem"}})},
        {"search erased", with(Json::object())},
        {"status \"Acompte versé\"", with({{"statut", "Acompte versé"}})},
        {"status \"Tous\"", with(Json::object())},
        {"sort by client (text)", with({{"tri_colonne", "nom_client"}, {"tri_sens", "asc"}})},
        {"sort by client, flipped", with({{"tri_colonne", "nom_client"}, {"tri_sens", "desc"}})},
        {"sort by date", with({{"tri_colonne", "date_vente"}, {"tri_sens", "asc"}})},
        {"sort by quantity (number)", with({{"tri_colonne", "quantite"}, {"tri_sens", "asc"}})},
        {"scroll half-way", with({{"tri_colonne", "quantite"}, {"tri_sens", "asc"}, {"debut", 124900}})},
        {"select every row (ids)", with({{"tri_colonne", "quantite"}, {"tri_sens", "asc"}, {"ids", true}, {"nombre", 0}})},
    };
}

// Stores the sales as a restore would: each record's text as generated.
void seed(store::RecordStore& store, const std::string& sales) {
    // Wraps the generated records in an object keyed by the table name,
    // {"ventes_librairie":<records>}, the shape readBackupDocument reads.
    const std::string document = "{\"" + ventes + "\":" + sales + "}";
    TextSource source(document);
    ByteReader reader(source);
    // replaceTables is given a callback that streams the document into its sink; any failure ends
    // the benchmark.
    if (!store.replaceTables([&reader](BackupDocumentSink& sink) { return readBackupDocument(reader, sink); }, "bench").ok())
        fail("seeding the store failed");
}

// Sums one field with SQLite over the stored JSON, outside the store's own code. It skips records
// marked est_formation or est_exemple and those whose statut is Annulée; total() gives 0.0 rather
// than NULL when no row remains.
double sqlSum(const std::filesystem::path& file, const std::string& field) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) fail("cannot open the store");
    const std::string sql = "SELECT total(json_extract(donnees, '$." + field + "')) FROM " + ventes +
                            " WHERE json_extract(donnees, '$.est_formation') IS NOT 1 AND json_extract(donnees, '$.est_exemple') IS NOT 1"
                            " AND coalesce(json_extract(donnees, '$.statut'), '') <> 'Annulée'";
    sqlite3_stmt* statement = nullptr;
    // A statement that does not prepare, or a step that yields no row, ends the benchmark with
    // SQLite's message.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK || sqlite3_step(statement) != SQLITE_ROW) fail(sqlite3_errmsg(db));
    const double sum = sqlite3_column_double(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return sum;
}

double peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is read as kibibytes, as Linux reports it, so dividing by 1024 gives MiB.
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

}  // namespace

int main(int argc, char** argv) {
    // The argument order is records first, then runs, the reverse of list_bench.
    const std::size_t count = argc > 1 && std::atoi(argv[1]) > 0 ? static_cast<std::size_t>(std::atoi(argv[1])) : 250000;
    const int runs = argc > 2 && std::atoi(argv[2]) > 0 ? std::atoi(argv[2]) : 5;
    Folder folder;
    const std::vector<Step> interactions = steps();
    std::vector<double> opened, whole;
    // One column of samples per interaction, filled across runs and reduced to a median when
    // printing.
    std::vector<std::vector<double>> times(interactions.size());
    std::size_t answerBytes = 0, tableBytes = 0;
    Json first;
    // Seeded by a child process, so that the peak memory measured here is the lists' alone.
    const pid_t child = fork();
    // Only the child seeds, so the parent's peak memory never includes the generated JSON or the
    // restore.
    if (child == 0) {
        auto opening = store::RecordStore::open(folder.path());
        if (!opening.ok()) fail(opening.error().detail);
        seed(*opening.value(), salesRecordsJson(count));
        // _Exit skips destructors, so the child's copy of Folder does not delete the directory the
        // parent goes on using.
        std::_Exit(0);
    }
    int status = 0;
    // The parent continues only if the child exited normally with status 0. A fork failure, a wait
    // error or a death by signal all end the benchmark.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) fail("seeding failed");
    for (int run = 0; run < runs; ++run) {
        // A fresh store each run, so that its first list reads the table as a module opening does.
        auto opening = store::RecordStore::open(folder.path());
        if (!opening.ok()) fail(opening.error().detail);
        store::RecordStore& store = *opening.value();
        CommandTable commands;
        store::registerStoreCommands(commands, store);

        Clock::time_point start = Clock::now();
        // The first list of each run is timed on its own as the module opening, and its answer is
        // kept for the indicator check.
        const std::string text =
            commands.answer("lire_liste", Json{{"table", ventes}, {"tri_colonne", "date_vente"}, {"tri_sens", "desc"}, {"nombre", 150}});
        opened.push_back(secondsSince(start) * 1000);
        answerBytes = text.size();
        // An answer that does not parse leaves first as a null Json.
        first = parseJson(text).value_or(Json());
        for (std::size_t i = 0; i < interactions.size(); ++i) {
            start = Clock::now();
            // Each interaction is a separate request on the same store; only its time is kept and
            // the answer is dropped.
            commands.answer("lire_liste", interactions[i].args);
            times[i].push_back(secondsSince(start) * 1000);
        }
    }
    // Read before any whole-table read, so this peak covers the lists alone.
    const double listsPeak = peakMiB();
    // The whole-table read opens its own store each run and comes after the list peak, so its
    // memory appears only in the second memory figure.
    for (int run = 0; run < runs; ++run) {
        auto opening = store::RecordStore::open(folder.path());
        if (!opening.ok()) fail(opening.error().detail);
        CommandTable commands;
        store::registerStoreCommands(commands, *opening.value());
        const Clock::time_point start = Clock::now();
        const std::string read = commands.answer("lire_table", Json{{"table", ventes}});
        whole.push_back(secondsSince(start) * 1000);
        tableBytes = read.size();
    }
    // Indicators of the first answer of the last run; index 0 is compared with the montant_total
    // sum and index 1 with the reste_a_payer sum.
    const Json& indicators = first["resultat"]["indicateurs"];
    // Both sums read the database file directly, opened read-only.
    const double total = sqlSum(folder.path() / store::databaseFileName, "montant_total");
    const double owed = sqlSum(folder.path() / store::databaseFileName, "reste_a_payer");

    std::printf("host lists over %zu sales, median of %d runs (native, one core)\n", count, runs);
    std::printf("   %-34s %9.1f ms  (%.1f MiB answer)\n", "whole table read (lire_table)", median(whole), tableBytes / 1048576.0);
    std::printf("   %-34s %9.1f ms  (%.1f KiB answer: 150 rows, count, indicators)\n", "first list after opening", median(opened),
                answerBytes / 1024.0);
    for (std::size_t i = 0; i < interactions.size(); ++i) std::printf("   %-34s %9.2f ms\n", interactions[i].label, median(times[i]));
    std::printf("indicators of the whole list beside SQLite's sums over the stored JSON:\n");
    // Compared with exact equality, so any difference in summation rounding prints DIFFERENT.
    std::printf("   Total TTC          %16.2f  SQL %16.2f  %s\n", indicators[0].get<double>(), total,
                indicators[0].get<double>() == total ? "equal" : "DIFFERENT");
    std::printf("   Reste à recouvrer  %16.2f  SQL %16.2f  %s\n", indicators[1].get<double>(), owed,
                indicators[1].get<double>() == owed ? "equal" : "DIFFERENT");
    std::printf("peak resident memory: %.0f MiB with the lists, %.0f MiB once the whole table was also read\n", listsPeak, peakMiB());
    // Exits with 0 only when both indicators equal their SQL sums, so a script can run the
    // benchmark as a check.
    return indicators[0].get<double>() == total && indicators[1].get<double>() == owed ? 0 : 1;
}
