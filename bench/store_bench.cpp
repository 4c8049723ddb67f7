// Record store benchmark, each figure beside a baseline measured in the same run:
//  a) upserts per second through RecordStore (one transaction and one journal entry each) beside a
//     bare SQLite loop inserting the same JSON text, one transaction per insert, same pragmas
//     (WAL, synchronous=FULL), on the same disk; goal: at least half the bare rate.
//  b) verification of a 100,000-entry journal beside raw SHA-256 over the same chained texts;
//     goal: under 0.5 s and within twice the raw time.
// Usage: store_bench [seconds per side for a), default 1.5]
#include <openssl/evp.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/iso_time.h"
#include "core/journal_actions.h"
#include "core/journal_chain.h"
#include "bench/bench_support.h"
#include "host/crypto/random.h"
#include "host/crypto/sha256.h"
#include "host/store/record_store.h"
#include "host/store/schema.h"

using namespace kaldeo;
using namespace kaldeo::host;
using namespace kaldeo::bench;

namespace {

// Runs one or more SQL statements with no callback. The first error ends the benchmark, quoting
// the SQL and SQLite's message.
void exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) fail(std::string(sql) + ": " + (message ? message : "?"));
}

// The one sale that both sides of a) and the log measurement write. Only "id" changes between
// writes, so both sides store records of nearly the same size.
const Json saleRecord{{"numero_facture", "FAC-2026-0001"},
                      {"date_vente", "01/12/2026"},
                      {"profil_client", "Lecteur / Client comptoir"},
                      {"nom_client", "Famille Mbemba"},
                      {"code_article", "LIV-LBR-001"},
                      {"quantite", 3},
                      {"prix_unitaire", 6000},
                      {"montant_total", 18000},
                      {"montant_verse", 18000},
                      {"reste_a_payer", 0},
                      {"mode_paiement", "Espèces"},
                      {"statut", "Payée & Retirée"}};

// ---- a) durable writes ----

struct BareInserts {
    // The baseline writer: a plain SQLite file whose BEGIN IMMEDIATE, INSERT and COMMIT statements
    // are prepared once and reused for every write.
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;

    explicit BareInserts(const std::filesystem::path& file) {
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) fail("open bare");
        exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                 "CREATE TABLE bare (cle TEXT PRIMARY KEY NOT NULL, donnees TEXT NOT NULL);");
        sqlite3_prepare_v2(db, "INSERT INTO bare (cle, donnees) VALUES (?, ?)", -1, &insert, nullptr);
        sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr);
        sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
    }
    ~BareInserts() {
        sqlite3_finalize(insert);
        sqlite3_finalize(begin);
        sqlite3_finalize(commit);
        sqlite3_close(db);
    }
    // Each write is its own transaction. BEGIN IMMEDIATE takes the write lock at once,
    // SQLITE_TRANSIENT makes SQLite copy both strings, and every step is followed by a reset so
    // the statement can run again. An id already in the table fails the primary key, and that ends
    // the run.
    void write(const std::string& id, const std::string& json) {
        auto run = [&](sqlite3_stmt* statement) {
            if (sqlite3_step(statement) != SQLITE_DONE) fail(std::string("bare insert: ") + sqlite3_errmsg(db));
            sqlite3_reset(statement);
        };
        run(begin);
        sqlite3_bind_text(insert, 1, id.data(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, json.data(), static_cast<int>(json.size()), SQLITE_TRANSIENT);
        run(insert);
        run(commit);
    }
};

// Both sides write into the same temporary folder, so they share a disk.
void benchmarkUpserts(double secondsPerSide) {
    Folder folder;
    auto opened = store::RecordStore::open(folder.path());
    if (!opened.ok()) fail(opened.error().detail);
    store::RecordStore& recordStore = *opened.value();
    BareInserts bare(folder.path() / "bare.sqlite3");

    // Interleaved rounds, so that both sides see the same disk and machine load.
    constexpr int rounds = 4;
    // With the default 1.5 s, each side gets four slices of 0.375 s, which makes about three
    // seconds in all.
    const double slice = secondsPerSide / rounds;
    std::size_t storeCount = 0, bareCount = 0;
    double storeSeconds = 0, bareSeconds = 0;
    Json record = saleRecord;
    for (int round = 0; round < rounds; ++round) {
        Clock::time_point start = Clock::now();
        while (secondsSince(start) < slice) {
            // The store side uses ids "s-0", "s-1" and so on, and the bare side uses "b-0", "b-1"
            // and so on. Keys never repeat within a side.
            record["id"] = "s-" + std::to_string(storeCount++);
            if (!recordStore.upsert("ventes_librairie", record, "proprietaire", false).ok()) fail("upsert failed");
        }
        // The elapsed time is read after the loop ends, so it includes the last write that crossed
        // the slice limit. The count and the time therefore stay matched.
        storeSeconds += secondsSince(start);

        start = Clock::now();
        while (secondsSince(start) < slice) {
            const std::string id = "b-" + std::to_string(bareCount++);
            record["id"] = id;
            // Serializing the record is part of the bare side's timed loop.
            bare.write(id, dumpJson(record));
        }
        bareSeconds += secondsSince(start);
    }
    // The rates are writes divided by seconds actually spent. The goal is a store rate at least
    // half the bare rate.
    const double storeRate = storeCount / storeSeconds, bareRate = bareCount / bareSeconds;
    std::printf("a) durable writes, %d interleaved rounds, %.1f s per side\n", rounds, secondsPerSide);
    std::printf("   RecordStore::upsert (record + journal entry, one transaction): %8.0f /s  (%zu writes)\n", storeRate, storeCount);
    std::printf("   baseline, bare SQLite INSERT, one transaction each:            %8.0f /s  (%zu writes)\n", bareRate, bareCount);
    std::printf("   ratio store / bare: %.2f  (goal >= 0.50: %s)\n", storeRate / bareRate, storeRate / bareRate >= 0.5 ? "met" : "MISSED");
}

// Pages each durable write adds to the write-ahead log, which is what the disk has to take at
// every commit: measured from the log's size after a few writes on fresh files, short of the
// automatic checkpoint.
void pagesPerWrite() {
    // 40 writes is few enough to stay short of the automatic checkpoint, which would otherwise
    // reset the log.
    constexpr int writes = 40;
    const auto logPages = [](const std::filesystem::path& database) {
        // A WAL file is a 32-byte header followed by frames, each a 24-byte header and one page,
        // with the page size taken here as 4096. For example, a log of 32 + 10 × 4120 = 41,232
        // bytes counts as 10 pages.
        constexpr std::uintmax_t header = 32, frameHeader = 24, page = 4096;
        return static_cast<double>((std::filesystem::file_size(database.string() + "-wal") - header) / (frameHeader + page));
    };
    Folder folder;
    double storePages = 0, barePages = 0;
    {
        auto opened = store::RecordStore::open(folder.path());
        if (!opened.ok()) fail(opened.error().detail);
        // This reading is taken after the open, so pages written while opening the store are left
        // out of the difference.
        const double before = logPages(folder.path() / store::databaseFileName);
        Json record = saleRecord;
        for (int n = 0; n < writes; ++n) {
            record["id"] = "p-" + std::to_string(n);
            if (!opened.value()->upsert("ventes_librairie", record, "proprietaire", false).ok()) fail("upsert failed");
        }
        // For example, a log that grew by 120 frames over 40 writes gives 3.0 pages per write. The
        // store is closed when this block ends.
        storePages = (logPages(folder.path() / store::databaseFileName) - before) / writes;
    }
    {
        BareInserts bare(folder.path() / "bare.sqlite3");
        const double before = logPages(folder.path() / "bare.sqlite3");
        Json record = saleRecord;
        for (int n = 0; n < writes; ++n) {
            record["id"] = "p-" + std::to_string(n);
            // textOr returns the id set just above, so the key column and the JSON's "id" always
            // agree.
            bare.write(textOr(record, "id"), dumpJson(record));
        }
        barePages = (logPages(folder.path() / "bare.sqlite3") - before) / writes;
    }
    std::printf("   pages written to the log per write: store %.1f, bare %.1f\n", storePages, barePages);
}

// ---- b) journal verification ----

// The raw digest the verification is measured against: OpenSSL's one-shot SHA-256 over each
// chained text, with the digest fetched once.
double rawDigestSeconds(const std::vector<std::string>& texts, std::string& sink) {
    // The digest is fetched outside the timed loop, so the baseline contains only the hashing
    // itself.
    EVP_MD* sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const Clock::time_point start = Clock::now();
    for (const std::string& text : texts) {
        EVP_Digest(text.data(), text.size(), digest, &length, sha256, nullptr);
        // Each digest's first byte is XORed into sink, so every digest feeds a value that is read
        // at the end of benchmarkVerification.
        sink[0] = static_cast<char>(sink[0] ^ digest[0]);
    }
    const double seconds = secondsSince(start);
    EVP_MD_free(sha256);
    return seconds;
}

void benchmarkVerification(std::size_t entries) {
    Folder folder;
    { auto created = store::RecordStore::open(folder.path()); if (!created.ok()) fail(created.error().detail); }

    // The journal written directly, chained as the store chains it, in one transaction.
    std::vector<std::string> texts;
    texts.reserve(entries);
    {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2((folder.path() / store::databaseFileName).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) fail("open");
        exec(db, "BEGIN");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO journal (id, horodatage, utilisateur, action, cible, details, hash_precedent, hash_courant) "
                               "VALUES (?,?,?,?,?,?,?,?)", -1, &insert, nullptr);
        // The entries cycle through these four actions. Their timestamps are 37 ms apart.
        constexpr JournalAction actions[] = {JournalAction::Creation, JournalAction::Modification, JournalAction::SuppressionGroupee,
                                             JournalAction::MajParametres};
        // Each entry's hashPrecedent is the previous entry's hashCourant, starting from
        // genesisHash. Its own hashCourant is the SHA-256 of its chained text. The texts are kept
        // so the baseline hashes exactly what the store will re-hash.
        std::string previous = genesisHash;
        const std::int64_t start = 1796102364682;
        for (std::size_t i = 0; i < entries; ++i) {
            JournalEntry e;
            e.id = *randomUuid();
            e.horodatage = isoTimestamp(start + static_cast<std::int64_t>(i) * 37);
            e.utilisateur = "proprietaire";
            e.action = journalActionCode(actions[i % 4]);
            e.cible = "ventes_librairie:" + *randomUuid();
            e.details = "version=" + std::to_string(i % 9 + 1);
            e.hashPrecedent = previous;
            texts.push_back(chainedText(e.hashPrecedent, e));
            e.hashCourant = sha256Hex(texts.back());
            const std::string* values[] = {&e.id, &e.horodatage, &e.utilisateur, &e.action, &e.cible, &e.details, &e.hashPrecedent, &e.hashCourant};
            // SQLITE_STATIC is enough because e outlives the step and reset that follow within
            // this iteration.
            for (int c = 0; c < 8; ++c) sqlite3_bind_text(insert, c + 1, values[c]->data(), static_cast<int>(values[c]->size()), SQLITE_STATIC);
            if (sqlite3_step(insert) != SQLITE_DONE) fail(std::string("journal insert: ") + sqlite3_errmsg(db));
            sqlite3_reset(insert);
            previous = e.hashCourant;
        }
        sqlite3_finalize(insert);
        exec(db, "COMMIT");
        sqlite3_close(db);
    }

    // The store is opened again after the direct writes, so it verifies a journal it did not write
    // itself.
    auto opened = store::RecordStore::open(folder.path());
    if (!opened.ok()) fail(opened.error().detail);
    std::string sink = "x";
    constexpr int runs = 5;
    std::vector<double> verify, raw;
    for (int run = 0; run < runs; ++run) {
        const Clock::time_point start = Clock::now();
        const auto verdict = opened.value()->verifyJournal();
        verify.push_back(secondsSince(start));
        // Timing counts only if the verification reports an intact chain holding exactly `entries`
        // entries.
        if (!verdict.ok() || !verdict.value().intact || verdict.value().total != entries) fail("the built journal does not verify");
        raw.push_back(rawDigestSeconds(texts, sink));
    }
    std::sort(verify.begin(), verify.end());
    std::sort(raw.begin(), raw.end());
    // After sorting, index runs / 2 = 2 picks the median of the five times.
    const double verifyMs = verify[runs / 2] * 1000, rawMs = raw[runs / 2] * 1000;
    std::size_t bytes = 0;
    for (const std::string& text : texts) bytes += text.size();
    std::printf("b) journal of %zu entries (%.1f MB of chained text), median of %d interleaved runs\n", entries, bytes / 1e6, runs);
    std::printf("   RecordStore::verifyJournal (read + walk): %7.1f ms  (goal < 500 ms: %s)\n", verifyMs, verifyMs < 500 ? "met" : "MISSED");
    std::printf("   baseline, raw SHA-256 of the same texts:  %7.1f ms\n", rawMs);
    std::printf("   ratio verification / raw: %.2f  (goal <= 2.00: %s)\n", verifyMs / rawMs, verifyMs / rawMs <= 2 ? "met" : "MISSED");
    // sink starts as "x" and XOR never changes its length, so this line prints nothing. Its
    // purpose is to read sink.
    if (sink.empty()) std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    // If atof yields zero or a negative value, for example from text that is not a number, 1.5
    // seconds per side is used instead.
    const double secondsPerSide = argc > 1 ? std::atof(argv[1]) : 1.5;
    benchmarkUpserts(secondsPerSide > 0 ? secondsPerSide : 1.5);
    pagesPerWrite();
    benchmarkVerification(100000);
    return 0;
}
