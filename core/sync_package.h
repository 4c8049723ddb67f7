#pragma once
// The synchronisation package: a JSON file carrying every business record and deletion marker of
// one device to another. Its text is laid out as JavaScript's JSON.stringify(package, null, 2)
// lays it out, keys in this order:
//   version_format     1
//   appareil_emetteur  the exporting device, for information only (never read back)
//   genere_le          the export time, ISO 8601 UTC with milliseconds
//   tables             one array per module table in catalogue order: its records as stored,
//                      training records left out
//   tombstones         the device's deletion markers ({table, id, deleted_at, deleted_by})
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json_access.h"
#include "core/result.h"
#include "core/tombstones.h"

namespace kaldeo {

// Every failure to read or apply a package is reported to the user with this one text.
inline constexpr std::string_view syncPackageInvalidMessage = "Fichier de synchronisation invalide.";

// "sync-lbr-{ms}.json", ms being the export time in milliseconds since 1970-01-01 UTC.
std::string syncPackageFileName(std::int64_t exportedAtMs);

// Builds the package text one record at a time, so that a large package is never held as one
// JSON tree. Call beginTable for each table, addRecord for its records, then finish once.
class SyncPackageWriter {
public:
    SyncPackageWriter(std::string_view appareil, std::string_view genereLe);
    void beginTable(std::string_view table);
    void addRecord(const Json& record);
    std::string finish(const std::vector<Tombstone>& tombstones) &&;

private:
    void closeTable();
    std::string text_;
    bool anyTable_ = false;
    bool tableOpen_ = false;
    bool anyRecord_ = false;
};

// What an import uses of a package: its deletion markers, and the records of the module tables it
// holds, in catalogue order, each as its JSON text within the package's text (which must outlive
// the package), checked to be an object with a text id. Other tables and keys are left aside; a
// package without markers or tables is a valid, empty one.
struct SyncPackage {
    std::vector<Tombstone> tombstones;
    std::vector<std::pair<std::string, std::vector<std::string_view>>> tables;
};

// Refuses a text that is not JSON, nests deeper than maxJsonDepth, or is not an object.
Result<SyncPackage> readSyncPackage(std::string_view text);

}  // namespace kaldeo
