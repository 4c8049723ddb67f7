#pragma once
#include <filesystem>

#include "core/result.h"
#include "host/commands/command_queue.h"
#include "host/commands/held_files.h"

namespace kaldeo::host {

// Opens the application's window on the embedded page and runs until it is closed; the calls the
// page makes run on `commands` in the order it made them. An error when the window cannot open.
//
// On Linux: loads the window module found beside the program and opens the window "main"; the page
// reaches the commands through the script message handler "kaldeo", which answers each call with a
// promise.
// On Windows: serves the page as serve mode does (files sent with commands are received in the data
// folder's "reception" and held in `heldFiles`) and opens its address in the browser's application
// mode, then ends when that browser's process ends. Without that browser, the default browser opens
// the address and the program serves until asked to stop. One instance per user: started again, the
// program brings the open window forward, or opens the address again, and ends.
Result<void> runDesktopWindow(CommandQueue& commands, const std::filesystem::path& dataFolder, HeldFiles& heldFiles);

}  // namespace kaldeo::host
