/*
 * Each permission call reports into one ignored error code, so a refused change leaves that
 * entry's mode as it was. Only the folder and the regular files directly inside it are narrowed;
 * subfolders are not changed.
 */
#include "host/store/private_folder.h"

namespace kaldeo::host::store {

void restrictToOwner(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ignored);
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ignored))
        if (entry.is_regular_file(ignored))
            fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ignored);
}

}  // namespace kaldeo::host::store
