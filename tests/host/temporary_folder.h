#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/crypto/random.h"

namespace kaldeo::host {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TemporaryFolder {
public:
    // Named at random and created new, so that no other test (or run) has it.
    TemporaryFolder() {
        for (int attempt = 0; attempt < 10 && path_.empty(); ++attempt) {
            const std::filesystem::path candidate = std::filesystem::temp_directory_path() / ("kaldeo-test-" + randomHex(6).value_or("0"));
            std::error_code error;
            if (std::filesystem::create_directory(candidate, error)) path_ = candidate;
        }
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace kaldeo::host
