#pragma once
// The desktop window is a module of its own, beside the program, loaded only when a window opens:
// serve mode then never loads the window system's hundred and more libraries, whose loading took
// most of the program's start. The module reaches the host through this interface only.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "host/assets/site_files.h"

namespace kaldeo::host {

struct WindowHost {
    std::filesystem::path dataFolder;
    // The site, for the window's custom scheme.
    std::function<SiteFile(std::string_view path)> file;
    // A native call from the page, {"commande": …, "args": …} as JSON text. `reply` receives the
    // answer's JSON text, on any thread, once the command has run.
    std::function<void(std::string message, std::function<void(std::string answer)> reply)> call;
};

// The module's entry point: opens the window and runs until it is closed. Empty when it opened,
// else why the window system could not start (French, for the user).
using WindowEntry = std::string (*)(const WindowHost& host);

inline constexpr const char* windowModuleFile = "libkaldeo_window.so";
inline constexpr const char* windowEntryName = "kaldeoRunWindow";

}  // namespace kaldeo::host
