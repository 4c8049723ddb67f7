#include "host/commands/backup_commands.h"

#include <malloc.h>

#include "host/commands/file_saving.h"
#include "host/crypto/backup_cipher.h"
#include "host/store/store_commands.h"

namespace kaldeo::host {

namespace {

Error shortPassphrase() { return makeError("La phrase secrète doit contenir au moins 6 caractères.", "passphrase too short"); }

// "lbr-sauvegarde-{ms}.kaldeo.json", ms being the creation time in milliseconds since 1970.
std::string backupFileName(std::int64_t createdMs) { return "lbr-sauvegarde-" + std::to_string(createdMs) + ".kaldeo.json"; }

// The whole restore reports one message, whatever step failed; the detail keeps the reason.
Error unreadable(const Error& error) { return makeError(std::string(backupUnreadableMessage), error.message + " / " + error.detail); }

CommandResult exportBackup(const Json& args, store::RecordStore& store, const CommandEnvironment& environment, const store::Clock& clock) {
    const std::string phrase = textOr(args, "phrase");
    if (!backupPassphraseLongEnough(phrase)) return shortPassphrase();
    const std::int64_t now = clock();
    store::ProgressRun run(store.progress());
    BackupFile file;
    {
        run.step("Lecture des fiches");
        const std::string plaintext = KALDEO_TRY(store.backupDocument(now));
        run.step("Chiffrement");
        file = KALDEO_TRY(encryptBackup(plaintext, phrase));
    }
    run.step("Écriture du fichier");
    const std::string name = backupFileName(now);
    auto saved = saveLocalFileWith(textOr(args, "dossierApp"), name, environment.documentsFolder(),
                                   [&](std::ostream& out) { writeBackupFile(file, out); });
    // The same wording as every other file the desktop host saves.
    if (!saved.ok())
        return Json{{"ok", false}, {"chemin", ""}, {"nomFichier", name}, {"message", "Échec d'enregistrement Windows : " + saved.error().message}};
    return Json{{"ok", true},
                {"chemin", saved.value()},
                {"nomFichier", name},
                {"message", "Sauvegarde chiffrée AES-256-GCM créée. Fichier enregistré dans : " + saved.value()}};
}

// The file's text is moved out of the arguments and dropped once its byte arrays are read: it is
// by far the largest thing in memory, nine times the document it carries. The document is then
// taken apart where it lies, its records going into the store as their own text.
Result<store::ReplaceSummary> restoreBackup(Json& args, store::RecordStore& store, const std::string& user) {
    store::ProgressRun run(store.progress());
    std::string plaintext;
    {
        BackupFile file;
        {
            run.step("Lecture du fichier");
            const std::string contenu = std::move(args["contenu"].get_ref<std::string&>());
            file = KALDEO_TRY(readBackupFile(contenu));
        }
        run.step("Déchiffrement");
        plaintext = KALDEO_TRY(decryptBackup(std::move(file), textOr(args, "phrase")));
    }
    run.step("Lecture des fiches");
    const BackupTables document = KALDEO_TRY(splitBackupDocument(plaintext));
    return store.replaceTables(document, user);
}

}  // namespace

void registerBackupCommands(CommandTable& table, store::RecordStore& store, const CommandEnvironment& environment, store::Clock clock) {
    table.add("exporter_sauvegarde", {{"phrase", ArgKind::Text}, {"dossierApp", ArgKind::Text}},
              [&store, environment, clock](const Json& args) { return exportBackup(args, store, environment, clock); });
    table.add("restaurer_sauvegarde", {{"contenu", ArgKind::Text}, {"phrase", ArgKind::Text}, {"utilisateur", ArgKind::Text}},
              [&store](Json& args) -> CommandResult {
                  const std::string user = KALDEO_TRY(store::commandUser(args));
                  if (!backupPassphraseLongEnough(textOr(args, "phrase"))) return shortPassphrase();
                  auto summary = restoreBackup(args, store, user);
                  // The file's text and the document were large blocks, now freed: hand that memory back.
                  malloc_trim(0);
                  if (!summary.ok()) return unreadable(summary.error());
                  return Json{{"tablesRestaurees", summary.value().tablesRestaurees},
                              {"lignesRestaurees", summary.value().lignesRestaurees},
                              {"structure", summary.value().structure}};
              });
}

}  // namespace kaldeo::host
