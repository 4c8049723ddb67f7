#include "host/commands/host_commands.h"

#include "host/commands/external_url.h"
#include "host/commands/file_saving.h"
#include "host/platform/platform.h"

namespace kaldeo::host {

namespace {

constexpr const char* lanNotAvailable =
    "Le partage Wi-Fi local n'est pas encore disponible dans cette version de l'application.";

}  // namespace

CommandEnvironment platformCommandEnvironment() {
    return CommandEnvironment{platform::documentsFolder, platform::openWithDefaultHandler};
}

void registerHostCommands(CommandTable& table, const CommandEnvironment& environment, WifiRuntime&) {
    table.add("enregistrer_fichier_local",
              {{"dossierApp", ArgKind::Text}, {"nomFichier", ArgKind::Text}, {"contenuBase64", ArgKind::Text},
               {"ouvrirApres", ArgKind::Boolean}},
              [environment](const Json& args) -> CommandResult {
                  FileSaveRequest request{textOr(args, "dossierApp"), textOr(args, "nomFichier"), textOr(args, "contenuBase64"),
                                          booleanOr(args, "ouvrirApres", false)};
                  auto saved = saveLocalFile(request, environment.documentsFolder(),
                                             [&](const std::string& path) { (void)environment.openWithDefaultHandler(path); });
                  if (!saved.ok()) return saved.error();
                  return Json(saved.value());
              });
    table.add("ouvrir_url_externe", {{"url", ArgKind::Text}}, [environment](const Json& args) -> CommandResult {
        auto opened = openExternalUrl(textOr(args, "url"), environment.openWithDefaultHandler);
        if (!opened.ok()) return opened.error();
        return Json(nullptr);
    });

    const auto notYet = [](const Json&) -> CommandResult { return makeError(lanNotAvailable, "LAN server not built yet"); };
    table.add("demarrer_serveur_wifi", {{"port", ArgKind::Port}, {"snapshotJson", ArgKind::Text}}, notYet);
    table.add("arreter_serveur_wifi", {}, notYet);
    table.add("etat_serveur_wifi", {}, notYet);
    table.add("maj_snapshot_wifi", {{"snapshotJson", ArgKind::Text}}, notYet);
    table.add("tirer_mutations_wifi", {}, notYet);
    table.add("revoquer_session_wifi", {{"token", ArgKind::Text}}, notYet);
}

}  // namespace kaldeo::host
