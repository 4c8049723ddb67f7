// Fills the record store of a data folder with the sales of a shop of several years, in one
// restore-shaped write, for bench/phone_snapshot.mjs. The sales are those of bench/sales_records.h,
// the newest dated now and each about fifteen minutes before the next; as in a real shop, a sale
// older than three months is settled (paid and collected), but for one in two hundred.
// Usage: phone_window_seed <data folder> [count, default 250000]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/sales_records.h"
#include "core/backup_document.h"
#include "host/store/record_store.h"

using namespace kaldeo;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: phone_window_seed <data folder> [count]\n");
        return 2;
    }
    const std::size_t count = argc > 2 && std::atoi(argv[2]) > 0 ? static_cast<std::size_t>(std::atoi(argv[2])) : 250000;
    const std::int64_t nowMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const std::int64_t settledBeforeMs = nowMs - 92ll * 86'400'000;

    bench::SplitMix random(20261215);
    std::int64_t modifiedMs = nowMs;
    std::string document = R"({"ventes_librairie":[)";
    for (std::size_t n = 0; n < count; ++n) {
        Json sale = bench::saleRecord(random, modifiedMs, 0);
        if (modifiedMs < settledBeforeMs && random.below(200) != 0) {
            sale["statut"] = "Payée & Retirée";
            sale["montant_verse"] = sale["montant_total"];
            sale["reste_a_payer"] = 0;
        }
        if (n > 0) document += ',';
        document += dumpJson(sale);
        modifiedMs -= 300000 + random.below(1200000);
    }
    document += "]}";

    auto records = host::store::RecordStore::open(argv[1]);
    if (!records.ok()) {
        std::fprintf(stderr, "%s\n", records.error().detail.c_str());
        return 1;
    }
    TextSource source(document);
    ByteReader reader(source);
    auto written = records.value()->replaceTables([&reader](BackupDocumentSink& sink) { return readBackupDocument(reader, sink); }, "proprietaire");
    if (!written.ok()) {
        std::fprintf(stderr, "%s\n", written.error().detail.c_str());
        return 1;
    }
    std::printf("%zu sales written\n", count);
    return 0;
}
