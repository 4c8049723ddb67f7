#pragma once
// Reading a native command's arguments. The JSON library lexes texts one character at a time, which
// takes many seconds for the few hundred megabytes of a backup file's text: objects are therefore
// walked by JsonScanner, their texts decoded in runs and moved into place, and only the other
// values (numbers, arrays, literals) go through the library.
#include <memory>
#include <string>
#include <string_view>

#include "core/json_access.h"
#include "host/commands/held_files.h"
#include "host/http/received_file.h"

namespace kaldeo::host {

// The same value or the same error as readJson gives for `text`.
Result<Json> readCommandArguments(std::string_view text);
// The same, taking the text: the first member holding a long text (a backup file's) becomes that
// very string, decoded where it lies, so that the arguments never hold the text twice.
Result<Json> readCommandArguments(std::string&& text);

// A command that carries a file chosen on the page (a backup, a sync package, a CSV file) comes as
// the arguments' JSON on one line, where the member {"fichierRetenu": true} marks the file's place,
// followed by the file's bytes as they are on disk: the page then sends the file without reading
// or escaping it, and the host receives it into a file.
inline constexpr std::string_view commandWithFileType = "application/x-kaldeo-commande-fichier";
// Reads such a body. The marked member becomes the file's text, without a UTF-8 byte order mark;
// with `holding`, it becomes {"fichierRetenu": "<name>"} instead, the file staying on disk, held
// under that name for the command to read in pieces. Whoever reads the file checks it.
Result<Json> readCommandWithFile(const std::shared_ptr<http::ReceivedFile>& body, HeldFiles* holding);

}  // namespace kaldeo::host
