/*
 * Registers the host's file-saving and external-opening commands, each lambda holding its own copy
 * of the environment, then adds the LAN commands to the same table.
 */
#include "host/commands/host_commands.h"

#include "core/host_commands.h"
#include "host/commands/external_url.h"
#include "host/commands/file_saving.h"
#include "host/lan/lan_commands.h"
#include "host/platform/platform.h"

namespace kaldeo::host {

CommandEnvironment platformCommandEnvironment() {
    return CommandEnvironment{platform::documentsFolder, platform::openWithDefaultHandler};
}

void registerHostCommands(CommandTable& table, const CommandEnvironment& environment, WifiRuntime& wifi) {
    table.add(commands::saveLocalFile,
              {{"dossierApp", ArgKind::Text}, {"nomFichier", ArgKind::Text}, {"contenuBase64", ArgKind::Text},
               {"ouvrirApres", ArgKind::Boolean}},
              [environment](const Json& args) -> CommandResult {
                  // Text and Boolean default values never apply here, because the table has
                  // already required all four arguments with their kinds.
                  FileSaveRequest request{textOr(args, "dossierApp"), textOr(args, "nomFichier"), textOr(args, "contenuBase64"),
                                          booleanOr(args, "ouvrirApres", false)};
                  auto saved = saveLocalFile(request, environment.documentsFolder(),
                                             [&](const std::string& path) { (void)environment.openWithDefaultHandler(path); });
                  if (!saved.ok()) return saved.error();
                  return Json(saved.value());
              });
    table.add(commands::openExternalUrl, {{"url", ArgKind::Text}}, [environment](const Json& args) -> CommandResult {
        auto opened = openExternalUrl(textOr(args, "url"), environment.openWithDefaultHandler);
        if (!opened.ok()) return opened.error();
        // Success carries a null result, which the page receives as resultat null.
        return Json(nullptr);
    });
    // The LAN commands go into the same table, so a name they reuse would replace the command
    // registered above.
    lan::registerLanCommands(table, wifi);
}

}  // namespace kaldeo::host
