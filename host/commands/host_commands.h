#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include "core/result.h"
#include "host/commands/command_table.h"
#include "host/wifi_runtime.h"

namespace kaldeo::host {

// What the commands need from the system; the real one comes from host/platform.
struct CommandEnvironment {
    std::function<std::filesystem::path()> documentsFolder;
    std::function<Result<void>(const std::string&)> openWithDefaultHandler;
};

CommandEnvironment platformCommandEnvironment();

// The native commands of the host itself: file saving, external addresses, and local-network
// sharing with its QR codes.
void registerHostCommands(CommandTable& table, const CommandEnvironment& environment, WifiRuntime& wifi);

}  // namespace kaldeo::host
