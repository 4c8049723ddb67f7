#pragma once
// A record store on a fresh temporary folder, with a clock the test moves by hand, and readers that
// turn what the store answers into plain values for comparison.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/store/record_store.h"
#include "host/store/schema.h"
#include "tests/host/temporary_folder.h"

namespace kaldeo::host::store {

inline constexpr std::int64_t startMs = 1796102364682;  // 2026-12-01T05:19:24.682Z

// A store on a fresh folder whose clock reads `now`, which the test moves by hand.
struct StoreFixture {
    TemporaryFolder folder;
    std::int64_t now = startMs;
    std::unique_ptr<RecordStore> store;

    StoreFixture() { reopen(); }
    void reopen() {
        store.reset();
        auto opened = RecordStore::open(folder.path(), [this] { return now; });
        if (!opened.ok()) ADD_FAILURE() << opened.error().detail;
        else store = std::move(opened).value();
    }
    std::filesystem::path file() const { return folder.path() / databaseFileName; }

    Json upsert(const std::string& table, const Json& partial, bool training = false) {
        auto written = store->upsert(table, partial, "proprietaire", training);
        if (!written.ok()) {
            ADD_FAILURE() << written.error().message << " / " << written.error().detail;
            return nullptr;
        }
        return written.value();
    }
    Json row(const std::string& table, const std::string& id) {
        auto read = store->readRow(table, id);
        return read.ok() ? read.value() : Json("<error>");
    }
    std::vector<Json> table(const std::string& name) {
        auto text = store->readTable(name);
        if (!text.ok()) return {};
        const auto parsed = parseJson(text.value());
        return parsed ? parsed->get<std::vector<Json>>() : std::vector<Json>{};
    }
    // The journal in journal order as "ACTION cible details".
    std::vector<std::string> journal() {
        auto entries = store->recentJournal(100000);
        std::vector<std::string> lines;
        if (!entries.ok()) return lines;
        for (auto it = entries.value().rbegin(); it != entries.value().rend(); ++it)
            lines.push_back(it->action + " " + it->cible + " " + it->details);
        return lines;
    }
    std::vector<std::string> tombstoneKeys() {
        auto list = store->readTombstones();
        std::vector<std::string> keys;
        if (list.ok())
            for (const Tombstone& t : list.value()) keys.push_back(t.key());
        return keys;
    }
};

}  // namespace kaldeo::host::store
