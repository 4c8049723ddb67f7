/*
 * Registers three synchronisation commands that work on the record store. Export saves the store's
 * package as a file in the documents folder. Import reads a package's text and applies it on
 * behalf of the named user. Conflict resolution applies the user's local or distant choice to one
 * record. A failed export save is answered as ok:false, while every store failure during import is
 * reported under the single invalid-package message.
 */
#include "host/commands/sync_commands.h"

#include "core/base64.h"
#include "core/host_commands.h"
#include "host/commands/file_saving.h"
#include "host/store/store_commands.h"

namespace kaldeo::host {

namespace {

CommandResult exportPackage(const Json& args, store::RecordStore& store, const CommandEnvironment& environment) {
    const store::SyncExport package = KALDEO_TRY(store.exportSyncPackage());
    // The package's text is handed to the saving as base64, under the file name the store chose.
    auto saved = saveLocalFile(FileSaveRequest{textOr(args, "dossierApp"), package.fileName, toBase64(package.text), false},
                               environment.documentsFolder(), {});
    // The same wording as every other file the desktop host saves.
    if (!saved.ok())
        return Json{{"ok", false}, {"nomFichier", package.fileName}, {"message", "Échec d'enregistrement Windows : " + saved.error().message}};
    const std::string count = std::to_string(package.suppressions);
    return Json{{"ok", true},
                {"chemin", saved.value()},
                {"nomFichier", package.fileName},
                {"suppressions", package.suppressions},
                {"message", "Paquet de synchronisation exporté (incluant " + count + " suppression(s)). Fichier enregistré dans : " + saved.value()}};
}

// Whatever step fails, the user reads one message; the detail keeps the reason.
Error invalidPackage(const Error& error) {
    // For message "X" and detail "Y" the user sees syncPackageInvalidMessage, and the detail
    // becomes "X / Y".
    return makeError(std::string(syncPackageInvalidMessage), error.message + " / " + error.detail);
}

CommandResult importPackage(const Json& args, store::RecordStore& store) {
    // An unusable user ends the command before any progress step starts.
    const std::string user = KALDEO_TRY(store::commandUser(args));
    store::ProgressRun run(store.progress());
    run.step("Lecture du paquet");
    // The file's text is read where it lies in the arguments: it can weigh tens of megabytes.
    auto package = readSyncPackage(member(args, "contenu")->get_ref<const std::string&>());
    // A package that does not read is returned with readSyncPackage's own error, unlike the
    // store's failures below.
    if (!package.ok()) return package.error();
    auto imported = store.importSyncPackage(std::move(package).value(), user);
    if (!imported.ok()) return invalidPackage(imported.error());
    Json conflicts = Json::array();
    // Each conflict the import reports becomes one JSON object, kept in the store's order; the
    // array stays empty when there are none.
    for (const SyncConflict& conflict : imported.value().conflits) conflicts.push_back(syncConflictToJson(conflict));
    return Json{{"ajoutes", imported.value().ajoutes},
                {"remplaces", imported.value().remplaces},
                {"supprimes", imported.value().supprimes},
                {"conflits", std::move(conflicts)}};
}

CommandResult resolveConflict(const Json& args, store::RecordStore& store) {
    const std::string user = KALDEO_TRY(store::commandUser(args));
    const std::string choice = textOr(args, "choix");
    // Any other value is refused before the store is touched.
    if (choice != "local" && choice != "distant")
        return makeError("Choix de résolution invalide : « local » ou « distant » est attendu.", "choix is neither local nor distant");
    // The local and distant objects are copied out of the arguments into the resolution handed to
    // the store.
    const store::ConflictResolution resolution{textOr(args, "table"), textOr(args, "id"),
                                               choice == "local" ? SyncChoice::Local : SyncChoice::Distant, *objectAt(args, "local"),
                                               *objectAt(args, "distant")};
    ResolvedRecord resolved = KALDEO_TRY(store.resolveConflict(resolution, user));
    return Json{{"record", std::move(resolved.record)}, {"version", resolved.version}};
}

}  // namespace

// The handlers capture the store by reference and the environment by value, so the store must
// outlive the table.
void registerSyncCommands(CommandTable& table, store::RecordStore& store, const CommandEnvironment& environment) {
    table.add(commands::exportSyncPackage, {{"dossierApp", ArgKind::Text}},
              [&store, environment](const Json& args) { return exportPackage(args, store, environment); });
    table.add(commands::importSyncPackage, {{"contenu", ArgKind::Text}, {"utilisateur", ArgKind::Text}},
              [&store](const Json& args) { return importPackage(args, store); });
    table.add(commands::resolveSyncConflict,
              {{"table", ArgKind::Text}, {"id", ArgKind::Text}, {"choix", ArgKind::Text}, {"local", ArgKind::Object},
               {"distant", ArgKind::Object}, {"utilisateur", ArgKind::Text}},
              [&store](const Json& args) { return resolveConflict(args, store); });
}

}  // namespace kaldeo::host
