#include "host/commands/backup_commands.h"

#include "core/backup_document.h"
#include "core/host_commands.h"
#include "host/commands/file_saving.h"
#include "host/commands/file_source.h"
#include "host/crypto/backup_cipher.h"
#include "host/platform/memory.h"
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
    run.step("Chiffrement des fiches");
    const std::string name = backupFileName(now);
    // The records are read, encrypted and written in pieces. A failure on the way is kept and the
    // stream failed, so that the partial file is removed and no file replaces an earlier one.
    std::optional<Error> failure;
    auto saved = saveLocalFileWith(textOr(args, "dossierApp"), name, environment.documentsFolder(), [&](std::ostream& out) {
        auto written = [&]() -> Result<void> {
            const auto encryption = KALDEO_TRY(BackupEncryption::start(phrase, out));
            KALDEO_TRY(store.writeBackupDocument(now, [&](std::string_view piece) { return encryption->add(piece); }));
            return encryption->finish();
        }();
        if (!written.ok()) {
            failure = written.error();
            out.setstate(std::ios::failbit);
        }
    });
    if (failure) return *failure;
    // The same wording as every other file the desktop host saves.
    if (!saved.ok())
        return Json{{"ok", false}, {"chemin", ""}, {"nomFichier", name}, {"message", "Échec d'enregistrement Windows : " + saved.error().message}};
    return Json{{"ok", true},
                {"chemin", saved.value()},
                {"nomFichier", name},
                {"message", "Sauvegarde chiffrée AES-256-GCM créée. Fichier enregistré dans : " + saved.value()}};
}

// Moves the progress along with the reading of the file, in megabytes.
class CountedSource : public ByteSource {
public:
    CountedSource(ByteSource& file, store::ProgressRun& run) : file_(file), run_(run) {}

    Result<std::size_t> read(char* into, std::size_t most) override {
        const std::size_t count = KALDEO_TRY(file_.read(into, most));
        position_ += count;
        run_.advance(static_cast<std::size_t>(position_ / bytesPerMegabyte));
        return count;
    }
    Result<void> seek(std::uint64_t offset) override {
        KALDEO_TRY(file_.seek(offset));
        position_ = offset;
        return {};
    }

    static constexpr std::uint64_t bytesPerMegabyte = 1'000'000;

private:
    ByteSource& file_;
    store::ProgressRun& run_;
    std::uint64_t position_ = 0;
};

// Two passes over the file, which is never held: the first finds its parts and checks its text,
// the second decrypts the ciphertext as it reads it and hands the document's records to the store
// as they come. The store writes them in one transaction that commits only once the whole document
// has been read and the authentication tag has verified.
Result<store::ReplaceSummary> restoreBackup(ByteSource& fileText, std::uint64_t fileBytes, std::string_view phrase, store::RecordStore& store,
                                            const std::string& user) {
    store::ProgressRun run(store.progress());
    CountedSource counted(fileText, run);
    ByteReader file(counted);
    const auto megabytes = static_cast<std::size_t>(fileBytes / CountedSource::bytesPerMegabyte);
    run.step("Lecture du fichier", megabytes, "Mo");
    const BackupFileLayout layout = KALDEO_TRY(scanBackupFile(file));
    run.step("Déchiffrement");
    const auto plaintext = KALDEO_TRY(BackupPlaintext::open(file, layout, phrase));
    run.step("Écriture des fiches", megabytes, "Mo");
    ByteReader document(*plaintext);
    return store.replaceTables([&document](BackupDocumentSink& sink) { return readBackupDocument(document, sink); }, user);
}

// The file the arguments hold: a text (moved out of them, and freed when done) or a file received
// from the page.
Result<store::ReplaceSummary> restoreFrom(Json& contenu, HeldFiles& heldFiles, std::string_view phrase, store::RecordStore& store,
                                          const std::string& user) {
    if (const auto name = textAt(contenu, "fichierRetenu")) {
        const auto held = heldFiles.take(*name);
        if (!held) return makeError(std::string(backupUnreadableMessage), "no file held under that name");
        const auto source = KALDEO_TRY(FileSource::open(held->file->path(), held->offset));
        return restoreBackup(*source, source->size(), phrase, store, user);
    }
    const std::string text = std::move(contenu.get_ref<std::string&>());
    TextSource source(text);
    return restoreBackup(source, text.size(), phrase, store, user);
}

}  // namespace

void registerBackupCommands(CommandTable& table, store::RecordStore& store, HeldFiles& heldFiles, const CommandEnvironment& environment,
                            store::Clock clock) {
    table.add(commands::exportBackup, {{"phrase", ArgKind::Text}, {"dossierApp", ArgKind::Text}},
              [&store, environment, clock](const Json& args) { return exportBackup(args, store, environment, clock); });
    table.add(commands::restoreBackup, {{"contenu", ArgKind::File}, {"phrase", ArgKind::Text}, {"utilisateur", ArgKind::Text}},
              [&store, &heldFiles](Json& args) -> CommandResult {
                  const std::string user = KALDEO_TRY(store::commandUser(args));
                  if (!backupPassphraseLongEnough(textOr(args, "phrase"))) return shortPassphrase();
                  auto summary = restoreFrom(args["contenu"], heldFiles, textOr(args, "phrase"), store, user);
                  // A file's text given in the arguments was a large block, now freed: hand that memory back.
                  platform::returnFreeMemory();
                  if (!summary.ok()) return unreadable(summary.error());
                  return Json{{"tablesRestaurees", summary.value().tablesRestaurees},
                              {"lignesRestaurees", summary.value().lignesRestaurees},
                              {"structure", summary.value().structure}};
              });
}

}  // namespace kaldeo::host
