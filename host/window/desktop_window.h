#pragma once
#include <filesystem>

#include "host/commands/command_table.h"

namespace kaldeo::host {

// Opens the window "main" on the embedded page and runs until it is closed. The page reaches the
// commands through the script message handler "kaldeo", which answers each call with a promise.
// Returns false when the window system cannot start.
bool runDesktopWindow(const CommandTable& commands, const std::filesystem::path& dataFolder);

}  // namespace kaldeo::host
