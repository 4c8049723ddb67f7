#pragma once
#include <string>
#include <string_view>

namespace kaldeo {

// Folder name for saved files, from a display name: accents removed, only ASCII letters, digits,
// space, "_" and "-" kept, surrounding spaces trimmed; "KALDEO" when nothing is left.
std::string appFolderName(std::string_view displayName);

}  // namespace kaldeo
