/*
 * Exercises RecordStore through StoreFixture, which provides a store in a temporary folder, a
 * settable clock (f.now, starting at startMs) and helpers for writing, reading rows and tables,
 * and listing journal lines and tombstone keys. The tests cover versioned upserts and their replay
 * by op_uuid, training writes, imports, bulk deletes with their capped deletion markers, example
 * records, backup restore, plain row tables, the profile and the hash-chained journal. SqliteProbe
 * opens the same database file directly, to add failing triggers, alter rows and take snapshots
 * showing that a refused or failed write changed nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <span>
#include <string>
#include <vector>

#include "core/backup_document.h"
#include "core/hex_text.h"
#include "core/iso_time.h"
#include "core/record_input.h"
#include "core/sha256.h"
#include "host/commands/command_table.h"
#include "host/store/record_store.h"
#include "host/store/schema.h"
#include "host/store/store_commands.h"
#include "tests/host/sqlite_probe.h"
#include "tests/host/store_fixture.h"
#include "tests/host/temporary_folder.h"

using namespace kaldeo;
using namespace kaldeo::host;
using namespace kaldeo::host::store;

namespace {

const std::string ventes = "ventes_librairie";

std::vector<std::string> keysOf(const std::vector<Tombstone>& list) {
    std::vector<std::string> keys;
    for (const Tombstone& t : list) keys.push_back(t.key());
    return keys;
}

// A second store is opened on the same folder, so the keys are those the database file holds, not
// only what the fixture's store reports. Failures come back as marker strings that no expected
// list can match.
std::vector<std::string> freshTombstoneKeys(const std::filesystem::path& folder) {
    auto other = RecordStore::open(folder);
    if (!other.ok()) return {"<open failed>"};
    auto list = other.value()->readTombstones();
    return list.ok() ? keysOf(list.value()) : std::vector<std::string>{"<read failed>"};
}

// Restores a backup document the way a backup's decrypted text reaches the store.
Result<ReplaceSummary> restore(RecordStore& store, const Json& document) {
    // The document is serialised, then readBackupDocument hands each table to the sink that
    // replaceTables supplies; the whole replacement is attributed to proprietaire.
    const std::string text = dumpJson(document);
    TextSource source(text);
    ByteReader reader(source);
    return store.replaceTables([&reader](BackupDocumentSink& sink) { return readBackupDocument(reader, sink); }, "proprietaire");
}

std::vector<std::string> idsOf(const std::vector<Json>& rows) {
    std::vector<std::string> ids;
    for (const Json& row : rows) ids.push_back(textOr(row, "id"));
    return ids;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Upsert

TEST(RecordStore, ReplayingAWriteChangesNothingAndANewWriteRaisesTheVersion) {
    StoreFixture f;
    const Json first = f.upsert(ventes, Json{{"id", "v1"}, {"op_uuid", "op-a"}, {"nom_client", "Famille Mbemba"}, {"quantite", 3}});
    EXPECT_EQ(first["version_enregistrement"], 1);
    EXPECT_EQ(first["cree_le"], isoTimestamp(startMs));
    EXPECT_EQ(first["modifie_le"], isoTimestamp(startMs));
    EXPECT_EQ(first["est_exemple"], false);
    EXPECT_EQ(first["est_formation"], false);

    f.now += 1000;
    // Replaying op-a returns the stored record unchanged and adds no journal line, even when the
    // replay carries different field values. The op_uuid, not the content, marks the write as
    // already applied.
    for (const Json& replay : {Json{{"id", "v1"}, {"op_uuid", "op-a"}, {"nom_client", "Famille Mbemba"}, {"quantite", 3}},
                               Json{{"id", "v1"}, {"op_uuid", "op-a"}, {"nom_client", "Autre nom"}}}) {
        EXPECT_EQ(f.upsert(ventes, replay), first);
        EXPECT_EQ(f.row(ventes, "v1"), first);
    }
    EXPECT_EQ(f.journal(), (std::vector<std::string>{"CREATION ventes_librairie:v1 version=1"}));

    f.now += 1000;
    // A write with no op_uuid gets a freshly drawn one and counts as new. It gives version 2,
    // keeps the creation time, and takes startMs + 2000 as modification time after the two 1000 ms
    // steps.
    const Json second = f.upsert(ventes, Json{{"id", "v1"}, {"nom_client", "Famille Okemba"}});  // op_uuid drawn
    EXPECT_EQ(second["version_enregistrement"], 2);
    EXPECT_EQ(second["cree_le"], first["cree_le"]);
    EXPECT_EQ(second["modifie_le"], isoTimestamp(startMs + 2000));
    EXPECT_EQ(second["quantite"], 3);  // stored fields the partial did not name are kept
    EXPECT_EQ(second["nom_client"], "Famille Okemba");
    EXPECT_NE(second["op_uuid"], "op-a");
    EXPECT_EQ(f.row(ventes, "v1"), second);
    EXPECT_EQ(f.journal(), (std::vector<std::string>{"CREATION ventes_librairie:v1 version=1",
                                                     "MODIFICATION ventes_librairie:v1 version=2"}));

    const Json drawn = f.upsert(ventes, Json{{"nom_client", "Sans identifiant"}});
    // An id the caller leaves out is drawn as a lower-case version 4 UUID, as the pattern's fixed
    // 4 and its 8, 9, a or b variant digit require.
    EXPECT_TRUE(std::regex_match(textOr(drawn, "id"), std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
    EXPECT_EQ(f.table(ventes).size(), 2u);
}

TEST(RecordStore, RecreatingADeletedRecordRemovesOnlyItsTombstone) {
    StoreFixture f;
    for (const char* id : {"a", "b"}) f.upsert(ventes, Json{{"id", id}});
    ASSERT_TRUE(f.store->bulkDelete(ventes, {"a", "b"}, "proprietaire").ok());
    EXPECT_EQ(f.tombstoneKeys(), (std::vector<std::string>{"ventes_librairie|a", "ventes_librairie|b"}));

    // Writing an id that has a tombstone counts as a creation at version 1. It removes only that
    // id's marker, both in the store and in the file.
    const Json recreated = f.upsert(ventes, Json{{"id", "a"}, {"nom_client", "Revenue"}});
    EXPECT_EQ(recreated["version_enregistrement"], 1);
    EXPECT_EQ(f.journal().back(), "CREATION ventes_librairie:a version=1");
    EXPECT_EQ(f.tombstoneKeys(), (std::vector<std::string>{"ventes_librairie|b"}));
    EXPECT_EQ(freshTombstoneKeys(f.folder.path()), (std::vector<std::string>{"ventes_librairie|b"}));
}

TEST(RecordStore, ATrainingWriteLeavesNoJournalEntryAndNoTombstoneChange) {
    StoreFixture f;
    f.upsert(ventes, Json{{"id", "a"}});
    ASSERT_TRUE(f.store->bulkDelete(ventes, {"a"}, "proprietaire").ok());
    const auto journalBefore = f.journal();

    // The three training writes are: a re-created, a updated to version 2, and a new t. None of
    // them touches the journal, and a's tombstone stays even though a exists again.
    for (const Json& partial : {Json{{"id", "a"}}, Json{{"id", "a"}, {"quantite", 2}}, Json{{"id", "t"}}}) {
        const Json written = f.upsert(ventes, partial, true);
        EXPECT_EQ(written["est_formation"], true);
    }
    EXPECT_EQ(f.row(ventes, "a")["version_enregistrement"], 2);
    EXPECT_EQ(f.journal(), journalBefore);
    EXPECT_EQ(f.tombstoneKeys(), (std::vector<std::string>{"ventes_librairie|a"}));
    EXPECT_EQ(freshTombstoneKeys(f.folder.path()), (std::vector<std::string>{"ventes_librairie|a"}));
}

TEST(RecordStore, AnImportWritesNewRecordsWithTheirCreationEntries) {
    StoreFixture f;
    f.upsert(ventes, Json{{"id", "v1"}, {"nom_client", "Déjà là"}});
    const auto journalBefore = f.journal();
    // The id given in an imported record is not kept. Each record is written under a drawn id,
    // with version 1 and its own CREATION line.
    const auto imported = f.store->importRecords(ventes, {Json{{"nom_client", "Awa"}, {"id", "ignoré"}}, Json{{"nom_client", "Omar"}}},
                                                 "gerant", false);
    ASSERT_TRUE(imported.ok());
    EXPECT_EQ(imported.value(), 2u);
    // readTable returns JSON text, parsed here. The original row comes first, and rows[1] and
    // rows[2] are the two imports.
    const Json rows = *parseJson(f.store->readTable(ventes).value());
    ASSERT_EQ(rows.size(), 3u);
    for (const Json& row : {rows[1], rows[2]}) {
        EXPECT_NE(row["id"], "ignoré");
        EXPECT_EQ(row["version_enregistrement"], 1);
        EXPECT_EQ(row["est_formation"], false);
    }
    const auto journal = f.journal();
    ASSERT_EQ(journal.size(), journalBefore.size() + 2);
    EXPECT_EQ(journal.back(), "CREATION ventes_librairie:" + textOr(rows[2], "id") + " version=1");

    // Training records leave the journal alone; a record the store refuses leaves nothing written.
    ASSERT_TRUE(f.store->importRecords(ventes, {Json{{"nom_client", "Essai"}}}, "gerant", true).ok());
    EXPECT_EQ(f.journal().size(), journal.size());
    // The second record's object value is refused, and the valid first record is rolled back with
    // it. The table still holds 4 rows: the three earlier ones plus the training one.
    const auto refused = f.store->importRecords(ventes, {Json{{"nom_client", "Bon"}}, Json{{"nom_client", Json::object()}}}, "gerant", false);
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(parseJson(f.store->readTable(ventes).value())->size(), 4u);
}

// ---------------------------------------------------------------------------------------------
// Bulk delete and deletion markers

TEST(RecordStore, BulkDeleteCountsTheIdsGivenAndKeepsTheNewestTwoThousandMarkers) {
    StoreFixture f;
    f.upsert(ventes, Json{{"id", "d-0"}});
    // An empty id list returns 0 and journals nothing, so the single entry is still the earlier
    // CREATION.
    EXPECT_EQ(f.store->bulkDelete(ventes, {}, "proprietaire").value(), 0u);
    EXPECT_TRUE(f.journal().size() == 1);  // an empty deletion leaves no entry

    EXPECT_EQ(f.store->bulkDelete(ventes, {"d-0"}, "proprietaire").value(), 1u);
    std::vector<std::string> ids;
    // Ids that were never stored still count and still get a marker: the result is the number of
    // ids given, not the number of rows removed.
    for (int i = 1; i <= 2000; ++i) ids.push_back("d-" + std::to_string(i));  // none of them stored
    f.now += 1000;
    EXPECT_EQ(f.store->bulkDelete(ventes, ids, "caissier").value(), 2000u);

    EXPECT_TRUE(f.table(ventes).empty());
    const auto journal = f.journal();
    EXPECT_EQ(std::vector<std::string>(journal.end() - 2, journal.end()),
              (std::vector<std::string>{"SUPPRESSION_GROUPEE ventes_librairie nb=1", "SUPPRESSION_GROUPEE ventes_librairie nb=2000"}));

    // Markers are capped at 2000, and the oldest are dropped first. d-0 plus the 2000 new ids make
    // 2001, so d-0 is lost, both in this store and in a freshly opened one.
    for (const auto& keys : {f.tombstoneKeys(), freshTombstoneKeys(f.folder.path())}) {
        ASSERT_EQ(keys.size(), 2000u);
        EXPECT_EQ(keys.front(), "ventes_librairie|d-1");  // d-0, the oldest of 2,001, is gone
        EXPECT_EQ(keys.back(), "ventes_librairie|d-2000");
    }
    const Tombstone newest = f.store->readTombstones().value().back();
    // The newest marker carries the time and the user of the bulk delete that made it.
    EXPECT_EQ(newest.deletedAt, isoTimestamp(startMs + 1000));
    EXPECT_EQ(newest.deletedBy, "caissier");
}

// ---------------------------------------------------------------------------------------------
// Example records

TEST(RecordStore, ExamplesLoadOnceWithTheirComputedFieldsAndEraseSparesRealRecords) {
    StoreFixture f;
    f.upsert(ventes, Json{{"id", "reelle"}, {"nom_client", "Client réel"}});
    f.now += 5000;
    // The first load brings in 16 examples. The second finds them all present and adds none, yet
    // still journals nb=0.
    EXPECT_EQ(f.store->loadExamples("proprietaire").value(), 16u);
    f.now += 5000;
    EXPECT_EQ(f.store->loadExamples("proprietaire").value(), 0u);
    const auto journal = f.journal();
    EXPECT_EQ(std::vector<std::string>(journal.end() - 2, journal.end()),
              (std::vector<std::string>{"GENERATION_EXEMPLES tous_modules nb=16", "GENERATION_EXEMPLES tous_modules nb=0"}));

    const Json example = f.row(ventes, "ex-module2-2");
    EXPECT_EQ(example["op_uuid"], "op-ex-module2-2");
    EXPECT_EQ(example["version_enregistrement"], 1);
    EXPECT_EQ(example["cree_le"], isoTimestamp(startMs + 5000));
    EXPECT_EQ(example["modifie_le"], isoTimestamp(startMs + 5000));
    EXPECT_EQ(example["est_exemple"], true);
    EXPECT_EQ(example["est_formation"], false);

    // Computed from the example's own quantities and prices.
    struct Computed { const char* table; const char* id; const char* field; std::int64_t value; };
    const Computed computed[] = {
        {"catalogue_librairie", "ex-module1-1", "marge_unitaire", 6000 - 4600},
        {"ventes_librairie", "ex-module2-2", "montant_total", 4 * 20500},
        {"ventes_librairie", "ex-module2-2", "reste_a_payer", 4 * 20500 - 50000},
        {"ventes_librairie", "ex-module2-3", "reste_a_payer", 0},
        {"stocks_librairie", "ex-module3-1", "valeur_stock", 85 * 4600},
        {"achats_editeurs", "ex-module4-1", "montant_total", 60 * 4600},
        {"achats_editeurs", "ex-module4-1", "reste_a_payer", 60 * 4600 - 200000},
    };
    for (const Computed& c : computed) EXPECT_EQ(integerAt(f.row(c.table, c.id), c.field), c.value) << c.id << " " << c.field;

    // The form writes est_exemple false when an example is edited; a write that does not name the
    // flag keeps the stored one.
    f.upsert(ventes, Json{{"id", "ex-module2-1"}, {"nom_client", "Famille Mbemba (corrigé)"}, {"est_exemple", false}});
    f.upsert(ventes, Json{{"id", "ex-module2-2"}, {"quantite", 5}});
    const auto tombstonesBefore = f.tombstoneKeys();
    EXPECT_EQ(f.store->eraseExamples("proprietaire").value(), 15u);
    EXPECT_EQ(f.journal().back(), "EFFACEMENT_EXEMPLES tous_modules nb=15");
    EXPECT_EQ(idsOf(f.table(ventes)), (std::vector<std::string>{"reelle", "ex-module2-1"}));
    for (const char* table : {"catalogue_librairie", "stocks_librairie", "achats_editeurs", "caisse_librairie"})
        EXPECT_TRUE(f.table(table).empty()) << table;
    // Erasing examples adds no tombstones, unlike bulkDelete.
    EXPECT_EQ(f.tombstoneKeys(), tombstonesBefore);

    // Loading again brings back the erased examples and leaves the edited one alone.
    EXPECT_EQ(f.store->loadExamples("proprietaire").value(), 15u);
    EXPECT_EQ(f.row(ventes, "ex-module2-1")["nom_client"], "Famille Mbemba (corrigé)");
}

TEST(RecordStore, CountsLeaveTrainingRecordsOut) {
    StoreFixture f;
    EXPECT_EQ(f.store->countRecords().value(), (Json{{"module1", 0}, {"module2", 0}, {"module3", 0}, {"module4", 0}, {"module5", 0}}));
    // Training rows are left out of the counts by default and are counted only when countRecords
    // is given true.
    ASSERT_TRUE(f.store->upsert(ventes, Json{{"nom_client", "Exercice"}}, "proprietaire", true).ok());
    EXPECT_EQ(f.store->countRecords().value()["module2"], 0);
    EXPECT_EQ(f.store->countRecords(true).value(), (Json{{"module1", 0}, {"module2", 1}, {"module3", 0}, {"module4", 0}, {"module5", 0}}));
    f.store->loadExamples("proprietaire").value();
    f.upsert(ventes, Json{{"nom_client", "Client réel"}});
    // The 16 examples plus one real sale make 17. module2 has 4: its three examples and the real
    // one, which gives 4+4+3+3+3.
    EXPECT_EQ(f.store->countRecords().value(), (Json{{"module1", 4}, {"module2", 4}, {"module3", 3}, {"module4", 3}, {"module5", 3}}));
}

// ---------------------------------------------------------------------------------------------
// Restore, rows and profile

TEST(RecordStore, ReplaceTablesRewritesOnlyTheTablesTheDocumentHolds) {
    StoreFixture f;
    f.upsert(ventes, Json{{"id", "ancienne"}});
    f.upsert("caisse_librairie", Json{{"id", "c1"}});
    f.upsert("stocks_librairie", Json{{"id", "s1"}});
    const Json kept = f.row("caisse_librairie", "c1");
    // restored1 carries its own version and creation time, while restored2 has almost nothing.
    // Restored rows are stored exactly as given, without the metadata an upsert stamps.
    const Json restored1{{"id", "r1"}, {"version_enregistrement", 7}, {"op_uuid", "op-r1"}, {"cree_le", "2025-01-01T00:00:00.000Z"}};
    const Json restored2{{"id", "r2"}, {"nom_client", "x"}};
    // ventes_librairie gets two rows and stocks_librairie is emptied by its empty array, which
    // makes two tables restored. The unknown table is skipped, and caisse_librairie, absent from
    // the document, is kept. The structure object becomes the parametres row.
    const Json document{{"ventes_librairie", {restored1, restored2}},
                        {"stocks_librairie", Json::array()},
                        {"inconnue", {Json{{"id", "z"}}}},
                        {"structure", {{"nomOrganisme", "Librairie restaurée"}}}};

    const auto summary = restore(*f.store, document);
    ASSERT_TRUE(summary.ok());
    EXPECT_EQ(summary.value().tablesRestaurees, 2);
    EXPECT_EQ(summary.value().lignesRestaurees, 2);
    EXPECT_EQ(summary.value().structure, document["structure"]);
    EXPECT_EQ(f.table(ventes), (std::vector<Json>{restored1, restored2}));  // rows unchanged, no metadata added
    EXPECT_TRUE(f.table("stocks_librairie").empty());
    EXPECT_EQ(f.table("caisse_librairie"), (std::vector<Json>{kept}));
    EXPECT_EQ(f.row("parametres", "structure"), (Json{{"cle", "structure"}, {"valeur", document["structure"]}}));
    EXPECT_EQ(f.journal().back(), "RESTAURATION_SAUVEGARDE base_locale tables=2;lignes=2");

    // A document without a structure leaves the saved profile as it was and reports structure as
    // null.
    const auto withoutProfile = restore(*f.store, Json{{"caisse_librairie", Json::array()}});
    ASSERT_TRUE(withoutProfile.ok());
    EXPECT_TRUE(withoutProfile.value().structure.is_null());
    EXPECT_EQ(f.row("parametres", "structure")["valeur"], document["structure"]);

    // A record that cannot be stored fails the whole document: the tables replaced before it are
    // rolled back with everything else.
    f.upsert("catalogue_librairie", Json{{"id", "k1"}});
    const std::vector<Json> catalogue = f.table("catalogue_librairie");
    const std::size_t entries = f.journal().size();
    // Each record lacks a text id: the id is missing, empty, not an object at all, or numeric.
    // catalogue_librairie, emptied earlier in the same document, must come back intact too, and no
    // journal line may be added.
    for (const Json& unstorable : {Json{{"nom_client", "sans id"}}, Json{{"id", ""}}, Json("texte"), Json{{"id", 12}}}) {
        const auto refused = restore(*f.store, Json{{"catalogue_librairie", Json::array()}, {"ventes_librairie", {restored1, unstorable}}});
        ASSERT_FALSE(refused.ok()) << unstorable;
        EXPECT_EQ(refused.error().message, "Restauration refusée : une fiche de ventes_librairie n'a pas d'identifiant.");
    }
    EXPECT_EQ(f.table("catalogue_librairie"), catalogue);
    EXPECT_EQ(f.table(ventes), (std::vector<Json>{restored1, restored2}));
    EXPECT_EQ(f.journal().size(), entries);
}

TEST(RecordStore, RowsArePutWholeIntoRowTablesOnly) {
    StoreFixture f;
    struct Row { std::string table; Json row; std::string key; };
    const Row good[] = {
        {"comptes", {{"id", "u1"}, {"identifiant", "proprietaire"}, {"role", "proprietaire"}, {"actif", true}, {"empreintes_scellees", true}}, "u1"},
        {"parametres", {{"cle", "theme"}, {"valeur", "clair"}}, "theme"},
        {"meta", {{"cle", "invitations_equipe"}, {"valeur", Json::array()}}, "invitations_equipe"},
        {"formation", {{"id", "f1"}, {"apprenant_id", "u1"}, {"etat", "reussi"}}, "f1"},
    };
    for (const Row& r : good) {
        // putRow stores the row exactly as given, keyed by id or by cle depending on the table; a
        // key that is not there reads back as null.
        ASSERT_TRUE(f.store->putRow(r.table, r.row).ok()) << r.table;
        EXPECT_EQ(f.row(r.table, r.key), r.row);
        EXPECT_EQ(f.row(r.table, "absente"), Json(nullptr));
        EXPECT_EQ(f.table(r.table), (std::vector<Json>{r.row}));
    }
    // A second put replaces the whole row; an account not marked sealed is sealed on the way.
    ASSERT_TRUE(f.store->putRow("comptes", Json{{"id", "u1"}, {"identifiant", "gerant"}}).ok());
    EXPECT_EQ(f.row("comptes", "u1"), (Json{{"id", "u1"}, {"identifiant", "gerant"}, {"empreintes_scellees", true}}));

    // This snapshot of the database file is compared after all the refusals below, to show that
    // none of them wrote anything.
    const std::string before = SqliteProbe(f.file()).snapshot();
    struct Refused { std::string table; Json row; std::string message; };
    // Record tables such as ventes_librairie, the journal and SQLite's own tables are all outside
    // putRow's tables. A name that carries SQL text is refused in the same way, as an unknown
    // name.
    const Refused refused[] = {
        {"journal", Json{{"id", "x"}}, "Table inconnue : journal"},
        {ventes, Json{{"id", "x"}}, "Table inconnue : ventes_librairie"},
        {"sqlite_master", Json{{"cle", "x"}}, "Table inconnue : sqlite_master"},
        {"comptes(cle) VALUES('a','b');--", Json{{"id", "x"}}, "Table inconnue : comptes(cle) VALUES('a','b');--"},
        {"comptes", Json{{"identifiant", "sans id"}}, "Ligne refusée : le champ id est obligatoire."},
        {"comptes", Json{{"id", ""}}, "Ligne refusée : le champ id est obligatoire."},
        {"formation", Json{{"id", 12}}, "Ligne refusée : le champ id est obligatoire."},
        {"parametres", Json{{"id", "structure"}}, "Ligne refusée : le champ cle est obligatoire."},
    };
    for (const Refused& r : refused) {
        const auto put = f.store->putRow(r.table, r.row);
        ASSERT_FALSE(put.ok()) << r.table;
        EXPECT_EQ(put.error().message, r.message);
    }
    for (const char* table : {"journal", "sqlite_master", "inconnue"}) {
        EXPECT_FALSE(f.store->readRow(table, "x").ok()) << table;
        EXPECT_FALSE(f.store->readTable(table).ok()) << table;
    }
    EXPECT_EQ(SqliteProbe(f.file()).snapshot(), before);
}

TEST(RecordStore, PuttingTheMarkerRowReplacesTheMarkersTheStoreKnows) {
    StoreFixture f;
    ASSERT_TRUE(f.store->bulkDelete(ventes, {"a"}, "proprietaire").ok());
    // Putting the tombstones_sync meta row replaces the whole marker set. The marker from deleting
    // a is gone, and only stocks_librairie|s9 remains.
    ASSERT_TRUE(f.store->putRow("meta", Json{{"cle", "tombstones_sync"},
                                             {"valeur", {{{"table", "stocks_librairie"}, {"id", "s9"}}}}}).ok());
    EXPECT_EQ(f.tombstoneKeys(), (std::vector<std::string>{"stocks_librairie|s9"}));
}

TEST(RecordStore, SavingTheProfileWritesTheRowAndItsJournalEntryTogether) {
    StoreFixture f;
    const Json profile{{"nomOrganisme", "Librairie | Papeterie du Port"}, {"paysCode", "CG"}};
    ASSERT_TRUE(f.store->saveProfile(profile, "gerant").ok());
    EXPECT_EQ(f.row("parametres", "structure"), (Json{{"cle", "structure"}, {"valeur", profile}}));
    const JournalEntry last = f.store->recentJournal(1).value().at(0);
    EXPECT_EQ(last.utilisateur, "gerant");
    // The journal details hold the organisation name as given, with its | kept.
    EXPECT_EQ(last.action + " " + last.cible + " " + last.details, "MAJ_PARAMETRES structure Librairie | Papeterie du Port");
    EXPECT_TRUE(f.store->verifyJournal().value().intact);

    const auto refused = f.store->saveProfile(Json::array(), "gerant");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, "Profil refusé : un objet JSON est attendu.");
    EXPECT_EQ(f.journal().size(), 1u);

    // A failing journal append takes the row down with it.
    SqliteProbe(f.file()).exec("CREATE TRIGGER panne BEFORE INSERT ON journal BEGIN SELECT RAISE(ABORT, 'panne'); END;");
    EXPECT_FALSE(f.store->saveProfile(Json{{"nomOrganisme", "Jamais écrit"}}, "gerant").ok());
    EXPECT_EQ(f.row("parametres", "structure")["valeur"], profile);
}

// ---------------------------------------------------------------------------------------------
// Atomicity: a fault anywhere in a write leaves nothing of it behind

TEST(RecordStore, AWriteThatFailsPartWayLeavesRecordsMarkersAndJournalAsTheyWere) {
    struct Operation {
        const char* name;
        std::function<bool(RecordStore&)> run;
        std::vector<const char*> faults;  // each trigger fires during that operation
    };
    const char* journalFault = "CREATE TRIGGER panne BEFORE INSERT ON journal BEGIN SELECT RAISE(ABORT, 'panne'); END;";
    const char* metaFault = "CREATE TRIGGER panne BEFORE INSERT ON meta BEGIN SELECT RAISE(ABORT, 'panne'); END;";
    const char* recordWriteFault = "CREATE TRIGGER panne BEFORE INSERT ON ventes_librairie BEGIN SELECT RAISE(ABORT, 'panne'); END;";
    // The trigger fires only after v2's row is deleted, so the bulk delete fails part-way through
    // its three ids.
    const char* recordDeleteFault = "CREATE TRIGGER panne AFTER DELETE ON ventes_librairie WHEN old.cle = 'v2' BEGIN SELECT RAISE(ABORT, 'panne'); END;";
    // The setup leaves three rows once gone is deleted. The first imported record makes four, and
    // the second is aborted, so the import fails after one of its two records was written.
    const char* secondImportFault =
        "CREATE TRIGGER panne BEFORE INSERT ON ventes_librairie WHEN (SELECT count(*) FROM ventes_librairie) >= 4 "
        "BEGIN SELECT RAISE(ABORT, 'panne'); END;";
    const Operation operations[] = {
        {"import",
         [](RecordStore& s) {
             return s.importRecords(ventes, {Json{{"nom_client", "A"}}, Json{{"nom_client", "B"}}}, "proprietaire", false).ok();
         },
         {journalFault, secondImportFault}},
        {"upsert recreating a deleted record",
         [](RecordStore& s) { return s.upsert(ventes, Json{{"id", "gone"}, {"nom_client", "Revenue"}}, "proprietaire", false).ok(); },
         {journalFault, metaFault, recordWriteFault}},
        {"upsert of an existing record",
         [](RecordStore& s) { return s.upsert(ventes, Json{{"id", "v1"}, {"quantite", 9}}, "proprietaire", false).ok(); },
         {journalFault, recordWriteFault}},
        {"bulk delete",
         [](RecordStore& s) { return s.bulkDelete(ventes, {"v1", "v2", "v3"}, "proprietaire").ok(); },
         {journalFault, metaFault, recordDeleteFault}},
    };
    // Each operation runs once per fault, in a fresh fixture holding v1, v2, v3 and a deleted
    // gone, so every fault meets the same starting database.
    for (const Operation& op : operations) {
        for (const char* fault : op.faults) {
            SCOPED_TRACE(std::string(op.name) + " / " + fault);
            StoreFixture f;
            for (const char* id : {"v1", "v2", "v3", "gone"}) f.upsert(ventes, Json{{"id", id}, {"quantite", 1}});
            ASSERT_TRUE(f.store->bulkDelete(ventes, {"gone"}, "proprietaire").ok());
            SqliteProbe probe(f.file());
            const std::string before = probe.snapshot();
            const auto markersBefore = f.tombstoneKeys();

            probe.exec(fault);
            EXPECT_FALSE(op.run(*f.store));
            // The trigger is dropped before comparing, so the schema matches the earlier snapshot
            // and the retry below can succeed.
            probe.exec("DROP TRIGGER panne;");
            EXPECT_EQ(probe.snapshot(), before);
            // Both the store's own marker list and the one read by a freshly opened store must be
            // unchanged.
            EXPECT_EQ(f.tombstoneKeys(), markersBefore);
            EXPECT_EQ(freshTombstoneKeys(f.folder.path()), markersBefore);
            EXPECT_TRUE(f.store->verifyJournal().value().intact);

            // Nothing is left half-open: the same write now goes through.
            EXPECT_TRUE(op.run(*f.store));
            EXPECT_NE(probe.snapshot(), before);
        }
    }
}

TEST(RecordStore, MalformedWritesAreRefusedInFrenchAndChangeNothing) {
    StoreFixture f;
    f.upsert(ventes, Json{{"id", "v1"}, {"nom_client", "Famille Mbemba"}});
    CommandTable commands;
    registerStoreCommands(commands, *f.store);
    const std::string before = SqliteProbe(f.file()).snapshot();

    struct Direct { std::string table; Json partial; std::string message; };
    const Direct direct[] = {
        {"inconnue", Json{{"id", "x"}}, "Table inconnue : inconnue"},
        {"journal", Json{{"id", "x"}}, "Table inconnue : journal"},
        {"comptes", Json{{"id", "x"}}, "Table inconnue : comptes"},
        {ventes, Json::array(), "Enregistrement refusé : un objet JSON est attendu."},
        {ventes, Json{{"id", 1}}, "Enregistrement refusé : l'identifiant doit être un texte non vide."},
        {ventes, Json{{"id", ""}}, "Enregistrement refusé : l'identifiant doit être un texte non vide."},
        {ventes, Json{{"id", "v1"}, {"nom_client", {{"a", 1}}}}, "Enregistrement refusé : le champ « Client / Famille / Bureau » doit être une valeur simple."},
        {ventes, Json{{"id", "v1"}, {"observations", std::string(maxRecordTextBytes + 1, 'x')}},
         "Enregistrement refusé : le champ « Liste scolaire & notes » est trop long."},
        {ventes, Json{{"id", "v1"}, {"quantite", true}}, "Enregistrement refusé : le champ « Quantité » doit être un nombre."},
        {ventes, Json{{"id", "v1"}, {"nom_client", 12}}, "Enregistrement refusé : le champ « Client / Famille / Bureau » doit être un texte."},
        {ventes, Json{{"id", "v1"}, {"est_exemple", "non"}}, "Enregistrement refusé : la valeur « est_exemple » doit être vrai ou faux."},
    };
    // Every refusal is checked for normal and training writes, then through the enregistrer
    // command. There, a record that is not an object is stopped earlier by the command's own
    // argument check, with a different message.
    for (const Direct& d : direct) {
        for (bool training : {false, true}) {
            const auto written = f.store->upsert(d.table, d.partial, "proprietaire", training);
            ASSERT_FALSE(written.ok()) << d.message;
            EXPECT_EQ(written.error().message, d.message);
        }
        const auto viaCommand = commands.invoke("enregistrer", Json{{"table", d.table}, {"enregistrement", d.partial}, {"utilisateur", "proprietaire"}});
        ASSERT_FALSE(viaCommand.ok());
        EXPECT_EQ(viaCommand.error().message, d.partial.is_object() ? d.message : "Argument invalide pour enregistrer : enregistrement doit être un objet.");
    }

    struct Command { std::string name; Json args; std::string message; };
    // These are refusals made by the command layer: argument types and presence, user id length,
    // id lists, tables outside a command's reach, accounts written directly, unknown journal
    // actions and overlong details.
    const Command refused[] = {
        {"enregistrer", Json{{"table", 5}, {"enregistrement", {{"id", "x"}}}, {"utilisateur", "p"}}, "Argument invalide pour enregistrer : table doit être un texte."},
        {"enregistrer", Json{{"table", ventes}, {"enregistrement", {{"id", "x"}}}}, "Argument manquant pour enregistrer : utilisateur"},
        {"enregistrer", Json{{"table", ventes}, {"enregistrement", {{"id", "x"}}}, {"utilisateur", ""}},
         "Utilisateur invalide : un identifiant de 1 à 200 caractères est attendu."},
        {"enregistrer", Json{{"table", ventes}, {"enregistrement", {{"id", "x"}}}, {"utilisateur", "p"}, {"formation", "oui"}},
         "Argument invalide pour enregistrer : formation doit être un booléen."},
        {"supprimer_groupe", Json{{"table", ventes}, {"ids", {"v1", 3}}, {"utilisateur", "p"}},
         "Suppression refusée : chaque identifiant doit être un texte non vide."},
        {"supprimer_groupe", Json{{"table", ventes}, {"ids", {"v1", ""}}, {"utilisateur", "p"}},
         "Suppression refusée : chaque identifiant doit être un texte non vide."},
        {"supprimer_groupe", Json{{"table", ventes}, {"ids", {"v1", nullptr}}, {"utilisateur", "p"}},
         "Suppression refusée : chaque identifiant doit être un texte non vide."},
        {"supprimer_groupe", Json{{"table", ventes}, {"ids", {"v1", {"v1"}}}, {"utilisateur", "p"}},
         "Suppression refusée : chaque identifiant doit être un texte non vide."},
        {"supprimer_groupe", Json{{"table", ventes}, {"ids", "v1"}, {"utilisateur", "p"}}, "Argument invalide pour supprimer_groupe : ids doit être une liste."},
        {"supprimer_groupe", Json{{"table", "journal"}, {"ids", {"v1"}}, {"utilisateur", "p"}}, "Table inconnue : journal"},
        {"ecrire_ligne", Json{{"table", "journal"}, {"ligne", {{"id", "x"}}}}, "Table inconnue : journal"},
        {"ecrire_ligne", Json{{"table", "parametres"}, {"ligne", {{"valeur", "x"}}}}, "Ligne refusée : le champ cle est obligatoire."},
        {"ecrire_ligne", Json{{"table", "comptes"}, {"ligne", {{"id", "u1"}, {"identifiant", "intrus"}, {"role", "proprietaire"}, {"actif", true}}}},
         "Les comptes ne s'écrivent pas directement."},
        {"ajouter_journal", Json{{"utilisateur", "p"}, {"action", "EFFACEMENT_JOURNAL"}, {"cible", "c"}, {"details", "d"}},
         "Action de journal inconnue : EFFACEMENT_JOURNAL"},
        {"ajouter_journal", Json{{"utilisateur", "p"}, {"action", "MAJ_PARAMETRES"}, {"cible", "c"}, {"details", std::string(4097, 'd')}},
         "Entrée de journal refusée : texte trop long."},
        {"lire_table", Json{{"table", "sqlite_master"}}, "Table inconnue : sqlite_master"},
    };
    for (const Command& c : refused) {
        const auto answer = commands.invoke(c.name, c.args);
        ASSERT_FALSE(answer.ok()) << c.name;
        EXPECT_EQ(answer.error().message, c.message);
    }
    // After every refusal, direct and through commands, the snapshot is as before and v1 is still
    // at version 1.
    EXPECT_EQ(SqliteProbe(f.file()).snapshot(), before);
    EXPECT_EQ(f.row(ventes, "v1")["version_enregistrement"], 1);
}

TEST(RecordStore, CommandsAnswerAsThePageReadsThem) {
    StoreFixture f;
    CommandTable commands;
    registerStoreCommands(commands, *f.store);
    const Json args{{"table", ventes}, {"enregistrement", {{"id", "v1"}, {"quantite", 2}}}, {"utilisateur", "proprietaire"}};
    // answer returns the JSON text the page receives, with ok and the result under resultat.
    // invoke, used below, returns the result value itself.
    const auto saved = parseJson(commands.answer("enregistrer", args));
    ASSERT_TRUE(saved);
    EXPECT_EQ((*saved)["resultat"]["version_enregistrement"], 1);

    const auto table = parseJson(commands.answer("lire_table", Json{{"table", ventes}}));
    ASSERT_TRUE(table);
    EXPECT_EQ((*table)["ok"], true);
    EXPECT_EQ((*table)["resultat"], Json::array({(*saved)["resultat"]}));

    // verifier_journal takes no arguments, hence the null; total counts the single CREATION entry.
    EXPECT_EQ(commands.invoke("verifier_journal", nullptr).value(), (Json{{"intact", true}, {"total", 1}}));
    // Altering the only entry's details breaks its digest, so the verdict reports index 0 as the
    // first anomaly.
    SqliteProbe(f.file()).exec("UPDATE journal SET details = 'version=9'");
    EXPECT_EQ(commands.invoke("verifier_journal", nullptr).value(), (Json{{"intact", false}, {"total", 1}, {"anomalieIndex", 0}}));
}

// ---------------------------------------------------------------------------------------------
// Journal

TEST(Journal, AppendsStayInAppendOrderWhateverTheClockDoes) {
    StoreFixture f;
    std::vector<std::string> appended;
    struct Step { std::int64_t clockMove; int appends; };
    // Frozen, then set back a minute, then past where the entries had got to.
    const Step steps[] = {{0, 60}, {-60000, 30}, {60000 + 500, 10}};
    // 100 entries in all: 60 + 30 + 10. With the clock frozen, the 60 entries cannot share one
    // millisecond, so each one after the first is stamped after the previous one.
    for (const Step& step : steps) {
        f.now += step.clockMove;
        for (int i = 0; i < step.appends; ++i) {
            auto entry = f.store->appendJournal({"proprietaire", JournalAction::MajParametres, "structure", "n=" + std::to_string(appended.size())});
            ASSERT_TRUE(entry.ok());
            if (!appended.empty()) {
                // recentJournal lists the newest first, so index 1 is the entry just before the
                // one appended.
                const std::string previous = f.store->recentJournal(2).value().at(1).horodatage;
                EXPECT_LT(previous, entry.value().horodatage);
                // The entry takes the clock's own time only when the clock is past the previous
                // entry. After the clock is set back, it is placed just after the previous entry
                // instead.
                if (f.now > *parseIsoTimestamp(previous)) {
                    EXPECT_EQ(entry.value().horodatage, isoTimestamp(f.now));
                }
            }
            appended.push_back(entry.value().id);
        }
    }
    const auto recent = f.store->recentJournal(80).value();
    ASSERT_EQ(recent.size(), 80u);
    // Newest first: recent[0] is the last id appended and recent[79] the 80th from the end.
    for (std::size_t i = 0; i < recent.size(); ++i) EXPECT_EQ(recent[i].id, appended[appended.size() - 1 - i]);
    const ChainVerdict verdict = f.store->verifyJournal().value();
    EXPECT_TRUE(verdict.intact);
    EXPECT_EQ(verdict.total, appended.size());
}

TEST(Journal, AnEmptyJournalVerifiesIntact) {
    StoreFixture f;
    const ChainVerdict verdict = f.store->verifyJournal().value();
    EXPECT_TRUE(verdict.intact);
    EXPECT_EQ(verdict.total, 0u);
    EXPECT_FALSE(verdict.anomalieIndex.has_value());
}

TEST(Journal, TamperingWithACopyOfTheDatabaseIsFoundWhereItWasDone) {
    StoreFixture original;
    const std::size_t count = 6;
    for (std::size_t i = 0; i < count; ++i)
        ASSERT_TRUE(original.store->appendJournal({"caissier", JournalAction::Modification, "ventes_librairie:v|" + std::to_string(i), "version=" + std::to_string(i + 1)}).ok());
    original.store.reset();  // closing folds the write-ahead log back into the file

    struct Case {
        std::string name;
        std::string sql;  // ?1: the id of entry k in journal order; ?2 the changed value where one is needed
        std::string column;
        std::size_t k;
        bool intact;
        std::size_t total;
        std::size_t anomaly;
    };
    std::vector<Case> cases;
    // Every column of entries 0, 3 and 5 is altered in turn. The verdict must point at the altered
    // entry, with the total unchanged.
    for (const char* column : {"horodatage", "utilisateur", "action", "cible", "details", "hash_precedent", "hash_courant"})
        for (std::size_t k : {std::size_t{0}, std::size_t{3}, count - 1})
            cases.push_back({std::string("one character of ") + column, std::string("UPDATE journal SET ") + column + " = ?2 WHERE id = ?1", column, k, false, count, k});
    cases.push_back({"first deleted", "DELETE FROM journal WHERE id = ?1", "", 0, false, count - 1, 0});
    cases.push_back({"middle deleted", "DELETE FROM journal WHERE id = ?1", "", 3, false, count - 1, 3});
    // Removing the newest entry leaves every remaining link valid, so the chain verifies intact
    // with 5 entries. Removing the first or a middle entry breaks the chain at that position.
    cases.push_back({"newest deleted", "DELETE FROM journal WHERE id = ?1", "", count - 1, true, count - 1, 0});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " of entry " + std::to_string(c.k));
        TemporaryFolder copy;
        std::filesystem::copy_file(original.file(), copy.path() / databaseFileName);
        {
            SqliteProbe probe(copy.path() / databaseFileName);
            // Rows are taken in journal order, by timestamp then id, so k matches the index the
            // verdict reports.
            const auto row = probe.rows("SELECT id" + (c.column.empty() ? std::string() : ", " + c.column) +
                                        " FROM journal ORDER BY horodatage, id LIMIT 1 OFFSET " + std::to_string(c.k));
            ASSERT_EQ(row.size(), 1u);
            std::string changed = c.column.empty() ? std::string() : row[0][1];
            // Flipping the low bit of the last character changes exactly one character and keeps
            // the length; for example, a trailing '0' becomes '1'.
            if (!changed.empty()) changed.back() = static_cast<char>(changed.back() ^ 1);  // 'Z' and '[' sort alike here
            probe.rows(c.sql, {row[0][0], changed});
        }
        auto store = RecordStore::open(copy.path());
        ASSERT_TRUE(store.ok());
        // The altered copy is opened as a new store, so verification runs on what the file holds.
        const ChainVerdict verdict = store.value()->verifyJournal().value();
        EXPECT_EQ(verdict.intact, c.intact);
        EXPECT_EQ(verdict.total, c.total);
        if (c.intact) {
            EXPECT_FALSE(verdict.anomalieIndex.has_value());
        } else {
            EXPECT_EQ(verdict.anomalieIndex, c.anomaly);
        }
    }
}

// The chain as an outside auditor would check it: the rows read with SQLite, each digest
// recomputed with OpenSSL from the six fields joined with "|".
TEST(Journal, EveryStoredDigestMatchesTheRawRows) {
    StoreFixture f;
    // Ids, profile names, users and details containing |, and a non-ASCII user, check that the
    // digest is computed over the stored text with no escaping.
    f.upsert(ventes, Json{{"id", "v|1"}});
    f.upsert(ventes, Json{{"id", "v|1"}, {"quantite", 4}});
    ASSERT_TRUE(f.store->bulkDelete(ventes, {"v|1"}, "proprietaire").ok());
    ASSERT_TRUE(f.store->loadExamples("proprietaire").ok());
    ASSERT_TRUE(f.store->saveProfile(Json{{"nomOrganisme", "A|B||C|"}}, "proprietaire").ok());
    ASSERT_TRUE(f.store->appendJournal({"|", JournalAction::Initialisation, "", "|"}).ok());
    ASSERT_TRUE(f.store->eraseExamples("gérant é").ok());

    SqliteProbe probe(f.file());
    const auto rows = probe.rows("SELECT id, horodatage, utilisateur, action, cible, details, hash_precedent, hash_courant "
                                 "FROM journal ORDER BY horodatage, id");
    // The seven entries are the creation, the modification, the bulk delete, the example load, the
    // profile, the direct append and the example erase.
    ASSERT_EQ(rows.size(), 7u);
    // The first entry's hash_precedent is 64 zeros, the length of a hex SHA-256 digest. Each later
    // entry must hold the digest stored on the row before it.
    std::string previous(64, '0');
    std::string previousTime;
    for (const auto& row : rows) {
        EXPECT_TRUE(std::regex_match(row[0], std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
        EXPECT_TRUE(std::regex_match(row[1], std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")));
        // Timestamps strictly increase, so ordering by horodatage alone already gives append
        // order.
        EXPECT_LT(previousTime, row[1]);
        EXPECT_EQ(row[6], previous);
        // The previous hash comes first, followed by the row's five fields in column order.
        const std::string text = row[6] + "|" + row[1] + "|" + row[2] + "|" + row[3] + "|" + row[4] + "|" + row[5];
        // The page's own SHA-256, not the system library the host hashes with.
        const Sha256Digest digest = sha256(text);
        EXPECT_EQ(row[7], lowercaseHex(std::span<const std::uint8_t>(digest))) << row[3];
        previous = row[7];
        previousTime = row[1];
    }
    EXPECT_TRUE(f.store->verifyJournal().value().intact);
}
