#pragma once
// Practice records of a secondary device. Training mode never reaches the team host: the records
// it writes stay in this browser, one local storage key per table, and the module screens read
// them beside the snapshot's records.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/team/secondary_client.h"

namespace kaldeo::team {

inline constexpr std::string_view practiceKeyPrefix = "kaldeo-formation-table-";

std::string practiceTableKey(std::string_view table);

// The practice tables kept in local storage (every key under the prefix), read at start.
std::map<std::string, std::vector<Json>> readPracticeTables(const std::map<std::string, std::string>& localStore);

// The table's snapshot records followed by its practice records, as one JSON array text.
std::string tableWithPractice(const SecondaryClient& client, const std::string& table);

// Each write stamps and stores its records and answers with what it wrote; the effect saves the
// table in local storage.
struct PracticeWrite {
    Json result;
    ui::StorageWrite storage;
};
PracticeWrite savePracticeRecord(SecondaryClient& client, const std::string& table, Json record);
PracticeWrite importPracticeRecords(SecondaryClient& client, const std::string& table, const Json& records);
PracticeWrite deletePracticeRecords(SecondaryClient& client, const std::string& table, const Json& ids);

// Module id → number of practice records.
std::map<std::string, std::int64_t> practiceCounts(const SecondaryClient& client);

}  // namespace kaldeo::team
