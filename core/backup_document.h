#pragma once
// A backup's document (the decrypted JSON text) read as it comes, without holding it: each module
// table's records are handed on one by one as their own JSON text, with their id, and the
// organisation profile is kept. The records go into the store as they are, neither parsed nor
// written again.
#include <optional>
#include <string>
#include <string_view>

#include "core/byte_reader.h"
#include "core/json_access.h"
#include "core/result.h"

namespace kaldeo {

// Where the records go as they are read.
class BackupDocumentSink {
public:
    virtual ~BackupDocumentSink() = default;
    // A module table held as an array begins, its records follow; a table given twice begins
    // again, its second array replacing the first.
    virtual Result<void> beginTable(const std::string& table) = 0;
    // One record of the table begun last: its id ("" when the record is not an object with a text
    // "id", the last one should it repeat) and its JSON text, checked to be valid.
    virtual Result<void> record(std::string_view id, std::string_view text) = 0;
};

// Reads the document to the end of `reader`: one JSON object, nothing but white space after it,
// nested at most maxJsonDepth deep, each of its values checked as the JSON library would accept it.
// Module tables go to `sink` in the order they come; other members are checked and ignored. The
// "structure" object is returned when there is one (the last value counts). A module table given
// as an array and then as some other value is refused. A failure of the reader's source is the
// error returned.
Result<std::optional<Json>> readBackupDocument(ByteReader& reader, BackupDocumentSink& sink);

}  // namespace kaldeo
