#pragma once
// The Windows window with the browser given rather than looked for, so that a test can name one.
#include <filesystem>
#include <optional>
#include <string>

#include "core/result.h"
#include "host/commands/command_queue.h"
#include "host/commands/held_files.h"

namespace kaldeo::host {

// What runDesktopWindow does on Windows once it has looked for the browser: opens the page in
// `browser`'s application mode, or in the default browser when there is none.
Result<void> runAppWindow(CommandQueue& commands, const std::filesystem::path& dataFolder, HeldFiles& heldFiles,
                          const std::optional<std::string>& browser);

}  // namespace kaldeo::host
