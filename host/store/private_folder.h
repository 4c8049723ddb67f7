#pragma once
// The data folder holds the database, the credential key and the team host's sessions: only the
// user who runs the application may enter it (0700) or read its files (0600).
#include <filesystem>

namespace kaldeo::host::store {

// Restricts the folder and every file directly in it to their owner. Best effort: a file system
// without such permissions (a removable drive) leaves them as they are, and the program runs on.
void restrictToOwner(const std::filesystem::path& folder);

}  // namespace kaldeo::host::store
