#pragma once
// Rows of the store's tables as JSON documents under their key, for the record store's methods.
// Table names reach SQL text only from the store's own code, never from outside input.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/json_access.h"
#include "core/result.h"
#include "host/store/database.h"

namespace kaldeo::host::store {

// A refusal of the user's input: the message is shown, the detail is for the developer.
inline Error refused(const std::string& message, const std::string& detail) { return makeError(message, detail); }

// A new random identifier; an error when the system's random source fails.
Result<std::string> newUuid();

Result<std::optional<Json>> readStored(Database& db, const std::string& table, const std::string& key);
Result<void> writeStored(Database& db, const std::string& table, const std::string& key, const Json& row);
// The same with the row's JSON text, stored as it is (the caller knows it to be valid JSON).
Result<void> writeStoredText(Database& db, const std::string& table, const std::string& key, std::string_view row);
// Every row of a table in insertion order.
Result<std::vector<Json>> readAllStored(Database& db, const std::string& table);
// Appends every row of a table, in insertion order, as a JSON array of the stored texts.
Result<void> appendStoredArray(Database& db, const std::string& table, std::string& out);
// The same for a text written out as it grows: whenever `out` holds at least `pieceBytes`, it goes
// to `write` and is emptied.
Result<void> appendStoredArray(Database& db, const std::string& table, std::string& out, std::size_t pieceBytes,
                               const std::function<Result<void>(std::string_view)>& write);
Result<bool> deleteStored(Database& db, const std::string& table, const std::string& key);

}  // namespace kaldeo::host::store
