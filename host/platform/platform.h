#pragma once
// What differs between desktop systems: where documents and application data go, how a file or an
// address is handed to the desktop, and whether a display is there. One implementation per system.
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "core/result.h"

namespace kaldeo::host::platform {

// The user's documents folder (on Linux the XDG documents directory, else ~/Documents), or the
// temporary folder when the user has no home.
std::filesystem::path documentsFolder();

// The user's local application data folder (on Linux $XDG_DATA_HOME, else ~/.local/share).
std::filesystem::path localDataFolder();

// Hands a file path or an address to the desktop's default handler without waiting for it.
Result<void> openWithDefaultHandler(const std::string& target);

// True when a graphical session is available for the window.
bool hasDisplay();

// The folder holding the running program, where the modules it loads on demand sit.
std::filesystem::path programFolder();

// Opens a file with the C library's `mode` ("rb", "wb"), whatever characters its path holds.
std::FILE* openFile(const std::filesystem::path& path, const char* mode);

// How many minutes local time is ahead of UTC at `moment`, daylight saving included.
int utcOffsetMinutes(std::time_t moment);

}  // namespace kaldeo::host::platform
