#pragma once
#include <filesystem>

#include "core/result.h"
#include "host/commands/command_queue.h"

namespace kaldeo::host {

// Loads the window module found beside the program, opens the window "main" on the embedded page
// and runs until it is closed. The page reaches the commands through the script message handler
// "kaldeo", which answers each call with a promise; the calls run on `commands` in the order the
// page made them. An error when the module or the window system cannot start.
Result<void> runDesktopWindow(CommandQueue& commands, const std::filesystem::path& dataFolder);

}  // namespace kaldeo::host
