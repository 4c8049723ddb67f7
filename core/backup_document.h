#pragma once
// A backup's document (the decrypted JSON text) taken apart without building its tree: each
// module table's records as their own JSON text, with their id, and the organisation profile.
// The records go into the store as they are, neither parsed nor written again.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_access.h"
#include "core/result.h"

namespace kaldeo {

struct DocumentRecord {
    std::string id;         // empty when the record is not an object with a text "id"
    std::string_view text;  // the record's JSON text, inside the document
};

struct DocumentTable {
    std::string table;
    std::vector<DocumentRecord> records;
};

struct BackupTables {
    std::vector<DocumentTable> tables;  // the module tables the document holds as arrays, in catalogue order
    std::optional<Json> structure;      // the "structure" object, when there is one
};

// Reads `document` as the JSON library would: the whole text must be valid JSON nested at most
// maxJsonDepth deep and an object; a member given twice counts by its last value. Other members
// and tables are ignored. The result points into `document`, which must outlive it.
Result<BackupTables> splitBackupDocument(std::string_view document);

}  // namespace kaldeo
