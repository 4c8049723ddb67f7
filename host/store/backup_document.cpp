// The record store's side of a backup: the plaintext document it encrypts.
#include "core/app_info.h"
#include "core/catalogue/module_catalogue.h"
#include "core/record_tables.h"
#include "core/iso_time.h"
#include "core/organisation_profile.h"
#include "host/store/record_store.h"
#include "host/store/stored_rows.h"

namespace kaldeo::host::store {

Result<void> RecordStore::writeBackupDocument(std::int64_t exportedAtMs, const std::function<Result<void>(std::string_view)>& write) {
    constexpr std::size_t pieceBytes = 1 << 20;
    std::lock_guard lock(mutex_);
    const auto stored = KALDEO_TRY(readStored(*db_, "parametres", "structure"));
    const Json* profile = stored ? member(*stored, "valeur") : nullptr;
    // Records are joined as the text they are stored as: key order and numbers stay byte for byte
    // what was written, and no tree of the whole table is ever built.
    std::string out = "{\"application\":" + dumpJson(Json(std::string(app_info::identifiantPaquet))) + ",\"exporte_le\":\"" +
                      isoTimestamp(exportedAtMs) + "\",\"structure\":" + dumpJson(mergeOrganisationProfile(profile ? *profile : Json()));
    for (const ModuleDefinition* table : recordTables()) {
        out += ",\"" + table->table + "\":";
        KALDEO_TRY(appendStoredArray(*db_, table->table, out, pieceBytes, write));
    }
    out += '}';
    return write(out);
}

}  // namespace kaldeo::host::store
