#pragma once
// Reading a native command's arguments. The JSON library lexes texts one character at a time, which
// takes many seconds for the few hundred megabytes of a backup file's text: objects are therefore
// walked by JsonScanner, their texts decoded in runs and moved into place, and only the other
// values (numbers, arrays, literals) go through the library.
#include <string_view>

#include "core/json_access.h"

namespace kaldeo::host {

// The same value or the same error as readJson gives for `text`.
Result<Json> readCommandArguments(std::string_view text);

}  // namespace kaldeo::host
