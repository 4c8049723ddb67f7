// Unlock benchmark: one RecordStore::unlockWithPin (account look-up under the store's lock, then
// the 600,000-iteration credential digest and the comparison) beside the bare hashCredential of
// the same PIN under the same salt, measured in the same run, interleaved; goal: within 1.2 times
// the bare digest.
// Usage: unlock_bench [runs per side, default 7]
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "host/crypto/credentials.h"
#include "host/store/record_store.h"

using namespace kaldeo;
using namespace kaldeo::host;
using namespace kaldeo::bench;

int main(int argc, char** argv) {
    const int runs = argc > 1 && std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : 7;
    Folder folder;
    auto opened = store::RecordStore::open(folder.path());
    if (!opened.ok()) fail(opened.error().detail);
    store::RecordStore& recordStore = *opened.value();
    const std::string pin = "482915";
    const auto owner = recordStore.createOwnerAccount("proprietaire", pin, Json{{"nomOrganisme", "Mon Entreprise"}});
    if (!owner.ok()) fail(owner.error().message);
    // The stored salt, read back as the store keeps it, so that both sides digest the same input.
    const auto row = recordStore.readRow("comptes", textOr(owner.value(), "id"));
    if (!row.ok()) fail(row.error().message);
    const std::string salt = textOr(row.value(), "sel_hex");

    std::vector<double> unlock, bare;
    for (int run = 0; run < runs; ++run) {
        Clock::time_point start = Clock::now();
        const auto unlocked = recordStore.unlockWithPin("Proprietaire", pin);
        unlock.push_back(secondsSince(start));
        if (!unlocked.ok()) fail("unlock refused: " + unlocked.error().message);

        start = Clock::now();
        const auto digest = hashCredential(pin, salt);
        bare.push_back(secondsSince(start));
        if (!digest || !credentialMatches(recordStore.credentialKey(), textOr(row.value(), "pin_hash_hex"), *digest))
            fail("bare digest does not match the stored one");
    }
    const double unlockMs = median(unlock) * 1000, bareMs = median(bare) * 1000;
    std::printf("unlock with PIN, median of %d interleaved runs\n", runs);
    std::printf("   RecordStore::unlockWithPin (look-up + digest + comparison): %7.1f ms\n", unlockMs);
    std::printf("   baseline, bare hashCredential (600,000 iterations):          %7.1f ms\n", bareMs);
    std::printf("   ratio unlock / bare: %.3f  (goal <= 1.20: %s)\n", unlockMs / bareMs, unlockMs / bareMs <= 1.2 ? "met" : "MISSED");
    return 0;
}
