/*
 * Builds the rows comparing the local and distant versions of a conflicting record. Module fields
 * present on either side come first, in definition order, and are recorded in `listed`. The
 * remaining keys of both sides, metadata left out, then go through a std::set, so each is added
 * once and in name order. Each row's two values are compared as shown text.
 */
#include "core/sync_conflict_rows.h"

#include <algorithm>
#include <set>

#include "core/csv_records.h"

namespace kaldeo {

namespace {

constexpr const char* metadataKeys[] = {"id", "op_uuid", "cree_le", "modifie_le", "version_enregistrement", "est_exemple", "est_formation"};

bool isMetadata(const std::string& key) {
    return std::any_of(std::begin(metadataKeys), std::end(metadataKeys), [&](const char* name) { return key == name; });
}

std::string shown(const Json& record, const std::string& key) {
    const Json* value = member(record, key);
    // Absent and null give the same dash, so a field missing on one side and null on the other is
    // not marked as differing.
    if (!value || value->is_null()) return "—";
    return csvValueText(value);
}

}  // namespace

std::vector<ConflictRow> conflictRows(const ModuleDefinition* module, const Json& local, const Json& distant) {
    std::vector<std::pair<std::string, std::string>> fields;  // key, label
    std::set<std::string> listed;
    // Without a module no field is listed, and every non-metadata key falls to the name-ordered
    // part.
    if (module)
        for (const FieldDefinition& field : module->champs)
            if (member(local, field.cle) || member(distant, field.cle)) {
                fields.emplace_back(field.cle, field.libelle);
                listed.insert(field.cle);
            }
    std::set<std::string> others;
    for (const Json* side : {&local, &distant})
        if (side->is_object())
            for (const auto& [key, value] : side->items())
                if (!isMetadata(key) && !listed.count(key)) others.insert(key);
    for (const std::string& key : others) fields.emplace_back(key, key);

    std::vector<ConflictRow> rows;
    for (const auto& [key, label] : fields) {
        ConflictRow row{label, shown(local, key), shown(distant, key)};
        // Compared as text, so two values that csvValueText writes alike count as equal.
        row.differs = row.local != row.distant;
        rows.push_back(std::move(row));
    }
    // The fields that differ come first: on a phone they are in view without scrolling past the
    // identical ones.
    std::stable_partition(rows.begin(), rows.end(), [](const ConflictRow& row) { return row.differs; });
    return rows;
}

std::int64_t recordVersion(const Json& record) { return integerAt(record, "version_enregistrement").value_or(1); }

std::int64_t localVersionShown(const SyncConflict& conflict) { return conflict.localBaseVersion.value_or(recordVersion(conflict.local)); }

}  // namespace kaldeo
