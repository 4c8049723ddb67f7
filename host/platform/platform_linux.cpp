/*
 * Linux answers to the platform queries, built from environment variables, with the user's home as
 * fallback and the temporary folder when HOME is unset. The documents folder comes from
 * XDG_DOCUMENTS_DIR, then from user-dirs.dirs, then ~/Documents. Files open by handing the path's
 * bytes to fopen, and targets are opened by spawning xdg-open through GLib.
 */
#include <glib.h>

#include <cstdlib>
#include <fstream>
#include <string_view>

#include "host/platform/platform.h"

namespace kaldeo::host::platform {

namespace fs = std::filesystem;

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable and an empty one both give an empty string, which callers treat as absent.
    return value ? value : "";
}

// XDG_DOCUMENTS_DIR from user-dirs.dirs: a line XDG_DOCUMENTS_DIR="$HOME/Documents".
std::string documentsFromUserDirs(const std::string& home) {
    std::string config = environment("XDG_CONFIG_HOME");
    if (config.empty()) config = home + "/.config";
    std::ifstream file(config + "/user-dirs.dirs");
    std::string line;
    constexpr std::string_view key = "XDG_DOCUMENTS_DIR=\"";
    while (std::getline(file, line)) {
        // Only lines starting with the key and ending in a quote count, and the first one with an
        // absolute value wins. With HOME=/home/u, XDG_DOCUMENTS_DIR="$HOME/Docs" gives
        // /home/u/Docs, while a value not starting with / is skipped.
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        if (!value.empty() && value.front() == '/') return value;
    }
    return {};
}

}  // namespace

fs::path documentsFolder() {
    const std::string explicitFolder = environment("XDG_DOCUMENTS_DIR");
    if (!explicitFolder.empty()) return explicitFolder;
    const std::string home = environment("HOME");
    if (home.empty()) return fs::temp_directory_path();
    const std::string fromUserDirs = documentsFromUserDirs(home);
    return fromUserDirs.empty() ? fs::path(home) / "Documents" : fs::path(fromUserDirs);
}

fs::path localDataFolder() {
    const std::string dataHome = environment("XDG_DATA_HOME");
    if (!dataHome.empty()) return dataHome;
    const std::string home = environment("HOME");
    if (home.empty()) return fs::temp_directory_path();
    return fs::path(home) / ".local" / "share";
}

Result<void> openWithDefaultHandler(const std::string& target) {
    // No shell is involved: the target is one argument of xdg-open, whatever it contains.
    gchar* argv[] = {const_cast<gchar*>("xdg-open"), const_cast<gchar*>(target.c_str()), nullptr};
    GError* error = nullptr;
    // Returns without waiting for xdg-open, which G_SPAWN_SEARCH_PATH looks up on PATH; the GError
    // message becomes the error's message when there is one.
    if (!g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &error)) {
        std::string detail = error ? error->message : "xdg-open";
        g_clear_error(&error);
        return makeError(detail, "g_spawn_async xdg-open");
    }
    return {};
}

// Either an X11 or a Wayland display variable counts; when neither is set, main falls back to
// serve mode.
bool hasDisplay() { return !environment("DISPLAY").empty() || !environment("WAYLAND_DISPLAY").empty(); }

fs::path programFolder() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    // When /proc/self/exe cannot be read, the current directory stands in, and an empty path comes
    // back if that fails too.
    return error ? fs::current_path(error) : program.parent_path();
}

std::FILE* openFile(const fs::path& path, const char* mode) { return std::fopen(path.c_str(), mode); }

int utcOffsetMinutes(std::time_t moment) {
    std::tm local{};
    localtime_r(&moment, &local);
    // tm_gmtoff is in seconds east of UTC: 7200 at a moment of UTC+2 gives 120.
    return static_cast<int>(local.tm_gmtoff / 60);
}

}  // namespace kaldeo::host::platform
