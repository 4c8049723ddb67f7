#pragma once
#include <filesystem>

#include "host/commands/command_queue.h"

namespace kaldeo::host {

// Opens the window "main" on the embedded page and runs until it is closed. The page reaches the
// commands through the script message handler "kaldeo", which answers each call with a promise;
// the calls run on `commands` in the order the page made them.
// Returns false when the window system cannot start.
bool runDesktopWindow(CommandQueue& commands, const std::filesystem::path& dataFolder);

}  // namespace kaldeo::host
