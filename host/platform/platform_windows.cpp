#include <windows.h>
#include <shellapi.h>

#include <optional>

#include "host/platform/platform.h"
#include "host/platform/wide_text_windows.h"

namespace kaldeo::host::platform {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> environmentFolder(const wchar_t* name) {
    const DWORD length = GetEnvironmentVariableW(name, nullptr, 0);
    if (length <= 1) return std::nullopt;
    std::wstring value(length, L'\0');
    value.resize(GetEnvironmentVariableW(name, value.data(), length));
    return value.empty() ? std::nullopt : std::optional<fs::path>(value);
}

}  // namespace

// USERPROFILE\Documents; without USERPROFILE the local application data folder, then the
// temporary folder.
fs::path documentsFolder() {
    if (const auto profile = environmentFolder(L"USERPROFILE")) return *profile / L"Documents";
    if (const auto local = environmentFolder(L"LOCALAPPDATA")) return *local;
    return fs::temp_directory_path();
}

// LOCALAPPDATA\KALDEO, where each installed application has its folder.
fs::path localDataFolder() {
    if (const auto local = environmentFolder(L"LOCALAPPDATA")) return *local / L"KALDEO";
    return fs::temp_directory_path() / L"KALDEO";
}

Result<void> openWithDefaultHandler(const std::string& target) {
    // The shell opens the file or address with its handler; no console window appears.
    const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", wideOf(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (result <= 32) return makeError(target, "ShellExecuteW: " + systemMessage(GetLastError()));
    return {};
}

// A Windows session always has its desktop.
bool hasDisplay() { return true; }

fs::path programFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return fs::current_path();
        if (length < path.size()) {
            path.resize(length);
            return fs::path(path).parent_path();
        }
        path.resize(path.size() * 2);
    }
}

std::FILE* openFile(const fs::path& path, const char* mode) { return _wfopen(path.c_str(), wideOf(mode).c_str()); }

int utcOffsetMinutes(std::time_t moment) {
    std::tm local{};
    if (localtime_s(&local, &moment) != 0) return 0;
    // The local fields read back as if they were UTC: the difference is the offset.
    return static_cast<int>((_mkgmtime(&local) - moment) / 60);
}

}  // namespace kaldeo::host::platform
