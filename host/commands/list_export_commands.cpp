/*
 * Registers the command that writes a module's list to a CSV file in the documents' application
 * folder. The store streams the rows straight into the save callback, so the rows never come back
 * to the page. A store failure becomes the command's error. A saving failure becomes an ok:false
 * answer that carries the path, name, zero rows and the saving's text.
 */
#include "host/commands/list_export_commands.h"

#include "core/host_commands.h"
#include "host/commands/file_saving.h"
#include "host/store/store_commands.h"

namespace kaldeo::host {

void registerListExportCommands(CommandTable& table, store::RecordStore& store, const CommandEnvironment& environment) {
    std::vector<ArgSpec> args = store::listQueryArgs();
    args.insert(args.end(), {{"dossierApp", ArgKind::Text}, {"nomFichier", ArgKind::Text}});
    table.add(commands::exportListCsv, std::move(args), [&store, environment](const Json& args) -> CommandResult {
        const std::string name = textOr(args, "nomFichier");
        // Starts as a success of zero rows, so it stays ok if the callback never runs.
        Result<std::size_t> written = std::size_t{0};
        auto saved = saveLocalFileWith(textOr(args, "dossierApp"), name, environment.documentsFolder(), [&](std::ostream& out) {
            written = store.writeListCsv(textOr(args, "table"), store::listRequestFrom(args), out);
            if (!written.ok()) out.setstate(std::ios::failbit);
        });
        // The store's outcome is checked before the saving's, so a failed CSV write is reported as
        // an error rather than as ok:false.
        if (!written.ok()) return written.error();
        // The same wording as every other file the desktop host saves.
        if (!saved.ok())
            return Json{{"ok", false}, {"chemin", ""}, {"nomFichier", name}, {"lignes", 0}, {"message", "Échec d'enregistrement Windows : " + saved.error().message}};
        return Json{{"ok", true},
                    {"chemin", saved.value()},
                    {"nomFichier", name},
                    {"lignes", written.value()},
                    {"message", "Fichier enregistré dans : " + saved.value()}};
    });
}

}  // namespace kaldeo::host
