/*
 * Checks the rows shown when a local record and a distant record conflict. Differing fields come
 * first, then equal ones. Within each group the module's fields come in definition order, then
 * other keys. Metadata keys are hidden. Absent or null values are shown as "—". The file also
 * checks the record version read from a record.
 */
#include <gtest/gtest.h>

#include "core/catalogue/module_catalogue.h"
#include "core/sync_conflict_rows.h"

using namespace kaldeo;

TEST(SyncConflictRows, DifferingFieldsFirstEachInDefinitionOrderThenOtherKeysWithoutMetadata) {
    // "id", "version_enregistrement", "op_uuid" and "modifie_le" are metadata and get no row, even
    // though "op_uuid" differs.
    const Json local{{"id", "v1"},           {"version_enregistrement", 3}, {"op_uuid", "a"},   {"modifie_le", "x"},
                     {"nom_client", "Awa"},  {"quantite", 2},               {"note", "vue"},    {"statut", nullptr}};
    const Json distant{{"id", "v1"}, {"version_enregistrement", 3}, {"op_uuid", "b"}, {"nom_client", "Awa D."}, {"quantite", 2}, {"remise", 0.5}};
    const auto rows = conflictRows(findModuleById("module2"), local, distant);
    std::vector<std::string> labels;
    for (const ConflictRow& row : rows) labels.push_back(row.libelle);
    const auto& fields = findModuleById("module2")->champs;
    const auto labelOf = [&](const char* key) {
        return std::find_if(fields.begin(), fields.end(), [&](const FieldDefinition& f) { return f.cle == key; })->libelle;
    };
    EXPECT_EQ(labels, (std::vector<std::string>{labelOf("nom_client"), "note", "remise", labelOf("quantite"), labelOf("statut")}));
    // "note" and "remise" are absent on one side, so they differ and show "—". "statut" is null
    // locally and absent remotely, so both sides show "—" and it counts as equal.
    const struct {
        std::size_t row;
        const char* local;
        const char* distant;
        bool differs;
    } expected[] = {{0, "Awa", "Awa D.", true}, {1, "vue", "—", true}, {2, "—", "0.5", true}, {3, "2", "2", false}, {4, "—", "—", false}};
    for (const auto& e : expected) {
        EXPECT_EQ(rows[e.row].local, e.local) << e.row;
        EXPECT_EQ(rows[e.row].distant, e.distant) << e.row;
        EXPECT_EQ(rows[e.row].differs, e.differs) << e.row;
    }

    // A table no module reads shows every key by name.
    const auto unknown = conflictRows(nullptr, Json{{"b", 1}, {"a", "x"}, {"id", "z"}}, Json::object());
    ASSERT_EQ(unknown.size(), 2u);
    EXPECT_EQ(unknown[0].libelle, "a");
    EXPECT_EQ(recordVersion(Json{{"version_enregistrement", 4}}), 4);
    // A record with no version counts as version 1.
    EXPECT_EQ(recordVersion(Json::object()), 1);
}
