#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"

namespace kaldeo::host {

struct Options {
    bool serve = false;
    bool help = false;
    std::optional<std::filesystem::path> dataDir;
    std::uint16_t port = 0;  // 0: any free port
    std::string lanName;     // another name devices may open the team server under; empty: none
};

Result<Options> parseOptions(const std::vector<std::string>& arguments);

extern const char* const usageText;

}  // namespace kaldeo::host
