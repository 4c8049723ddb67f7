#include "host/window/desktop_window.h"

#include <dlfcn.h>

#include "host/commands/command_arguments.h"
#include "host/platform/platform.h"
#include "host/window/window_module.h"

namespace kaldeo::host {

namespace {

constexpr const char* windowFailure = "la fenêtre de l'application ne peut pas s'ouvrir : ";

// {commande, args} as the page sent it, run in its turn on the queue.
void callFromPage(CommandQueue& commands, const std::string& message, std::function<void(std::string)> reply) {
    auto request = readCommandArguments(message);
    const auto name = request.ok() ? textAt(request.value(), "commande") : std::nullopt;
    if (!name) return reply(dumpJson(Json{{"ok", false}, {"erreur", "Appel natif invalide : nom de commande absent."}}));
    // Moved out, not copied: the arguments may carry a whole backup file's text.
    Json args = Json::object();
    if (member(request.value(), "args")) args = std::move(request.value()["args"]);
    commands.post(*name, std::move(args), std::move(reply));
}

}  // namespace

Result<void> runDesktopWindow(CommandQueue& commands, const std::filesystem::path& dataFolder, HeldFiles&) {
    const std::filesystem::path modulePath = platform::programFolder() / windowModuleFile;
    // Never unloaded: the window system's libraries do not support it.
    void* module = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) return makeError(windowFailure + std::string("module introuvable (") + modulePath.string() + ").", dlerror());
    const auto entry = reinterpret_cast<WindowEntry>(dlsym(module, windowEntryName));
    if (!entry) return makeError(windowFailure + std::string("module incomplet (") + modulePath.string() + ").", "no window entry");
    const WindowHost host{dataFolder,
                          [](std::string_view path) { return siteFile(path, Json{{"canal", "webkit"}}); },
                          [&commands](std::string message, std::function<void(std::string)> reply) {
                              callFromPage(commands, message, std::move(reply));
                          }};
    const std::string failure = entry(host);
    if (!failure.empty()) return makeError(windowFailure + failure + ".", "window system");
    return {};
}

}  // namespace kaldeo::host
