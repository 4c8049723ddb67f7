#pragma once
// Reading a native command's arguments. The JSON library lexes texts one character at a time, which
// takes many seconds for the few hundred megabytes of a backup file's text: objects are therefore
// walked by JsonScanner, their texts decoded in runs and moved into place, and only the other
// values (numbers, arrays, literals) go through the library.
#include <string>
#include <string_view>

#include "core/json_access.h"

namespace kaldeo::host {

// The same value or the same error as readJson gives for `text`.
Result<Json> readCommandArguments(std::string_view text);
// The same, taking the text: the first member holding a long text (a backup file's) becomes that
// very string, decoded where it lies, so that the arguments never hold the text twice.
Result<Json> readCommandArguments(std::string&& text);

}  // namespace kaldeo::host
