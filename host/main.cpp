// kaldeo: the native host. Opens the application window on the embedded page, or serves the page
// and the native commands on the loopback interface when asked to or when there is no display.
// Only what the first page needs happens before it can be served: the database opens meanwhile,
// and the window system's libraries are loaded only when a window opens.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "core/app_info.h"
#include "core/host_commands.h"
#include "host/assets/embedded_assets.h"
#include "host/commands/backup_commands.h"
#include "host/commands/list_export_commands.h"
#include "host/commands/command_queue.h"
#include "host/commands/host_commands.h"
#include "host/commands/sync_commands.h"
#include "host/lan/state_file.h"
#include "host/lan/sync_loop.h"
#include "host/options.h"
#include "host/platform/platform.h"
#include "host/serve/serve_mode.h"
#include "host/startup.h"
#include "host/store/record_store.h"
#include "host/store/store_commands.h"
#include "host/window/desktop_window.h"

using namespace kaldeo;
using namespace kaldeo::host;

namespace {

void reportStartFailure(const Error& error) {
    std::fprintf(stderr, "Erreur au démarrage de l'application KALDEO : %s (%s)\n", error.message.c_str(), error.detail.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!options.ok()) {
        std::fprintf(stderr, "%s\n%s", options.error().message.c_str(), usageText);
        return 2;
    }
    if (options.value().help) {
        std::printf("%s", usageText);
        return 0;
    }

    const std::filesystem::path dataFolder =
        options.value().dataDir.value_or(platform::localDataFolder() / std::string(app_info::identifiantApplication));
    std::error_code error;
    std::filesystem::create_directories(dataFolder, error);
    if (error) {
        std::fprintf(stderr, "Erreur au démarrage de l'application KALDEO : dossier de données %s : %s\n",
                     reinterpret_cast<const char*>(dataFolder.u8string().c_str()), error.message().c_str());
        return 1;
    }

    // Declared first, so that they go last: the team host's loop writes to the store until it stops.
    store::OperationProgress progress;
    std::unique_ptr<store::RecordStore> store;
    WifiRuntime wifi;
    wifi.clock = store::systemClock();
    wifi.stateFile = dataFolder / lan::stateFileName;
    wifi.lanName = options.value().lanName;
    HeldFiles heldFiles;
    CommandTable commands;
    const bool configured = runOnLargeStack([&] {
        registerHostCommands(commands, platformCommandEnvironment(), wifi);
        return readEmbeddedAsset("index.html").has_value();
    });
    if (!configured) {
        std::fprintf(stderr, "Erreur au démarrage de l'application KALDEO\n");
        return 1;
    }
    // How far a long command has got, asked by the page while that command holds the queue.
    CommandTable outOfTurn;
    outOfTurn.add(commands::readOperationProgress, {}, [&progress](const Json&) -> CommandResult { return progress.snapshot(); });
    // The database opens on the command worker while the page loads; no command runs before.
    CommandQueue queue(commands, [&]() -> Result<void> {
        auto opened = store::RecordStore::open(dataFolder);
        if (!opened.ok()) {
            reportStartFailure(opened.error());
            return opened.error();
        }
        store = std::move(opened).value();
        store->reportProgressTo(progress);
        store->prepareListsAbove(hostListedAbove);
        store::registerStoreCommands(commands, *store);
        registerBackupCommands(commands, *store, heldFiles, platformCommandEnvironment(), store::systemClock());
        registerSyncCommands(commands, *store, platformCommandEnvironment());
        registerListExportCommands(commands, *store, platformCommandEnvironment());
        lan::attachStore(wifi, *store);
        lan::writeChangesLeftBehind(wifi);
        return {};
    });

    queue.answerOutOfTurn(outOfTurn);
    if (options.value().serve || !platform::hasDisplay()) return runServeMode(queue, options.value().port, dataFolder / "reception", heldFiles);
    const auto window = runDesktopWindow(queue, dataFolder, heldFiles);
    if (!window.ok()) {
        reportStartFailure(window.error());
        return 1;
    }
    return 0;
}
