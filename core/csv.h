#pragma once
// The CSV dialect a spreadsheet opens directly: UTF-8 with a byte-order mark, ";" between fields,
// CR LF between records and none after the last, a field quoted only when it holds ";", a double
// quote, CR or LF. Reading takes ";" or "," (whichever the header shows), CR LF or LF, and quoted
// fields holding line breaks.
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace kaldeo {

using CsvRecord = std::vector<std::string>;

// One field as written: quoted, with its double quotes doubled, when it must be. A value that a
// spreadsheet would evaluate (starting with "=", "+", "-", "@", a tab or a CR) gets a leading
// apostrophe first, so that opening an exported file never runs what a record holds; a whole
// value that is a plain number ("-1500", "-12.5") is kept as it is.
std::string csvField(std::string_view value);

// A field as read, without the apostrophe csvField put before it: withoutFormulaGuard of what
// csvField wrote gives back the value it was given, whatever that value holds.
std::string_view withoutFormulaGuard(std::string_view field);

// The whole file: byte-order mark, then the records, each field written by csvField.
std::string csvText(const std::vector<CsvRecord>& records);
// The same file written one record after another: `out` starts empty, and each call adds what
// csvText writes for that record (the byte-order mark before the first).
void appendCsvRecord(std::string& out, const CsvRecord& record, bool first);

// The records of a file: one byte-order mark at the start removed, records split at line breaks
// outside quotes, blank records dropped, the separator chosen from the first record, each field
// trimmed of surrounding white space, then of the formula guard. A double quote that is never
// closed is refused, naming the line where it opened, rather than swallowing the records after it.
Result<std::vector<CsvRecord>> readCsv(std::string_view text);

}  // namespace kaldeo
