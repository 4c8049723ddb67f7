#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <regex>

#include "host/commands/command_queue.h"
#include "host/platform/platform.h"
#include "host/window/app_window_windows.h"
#include "tests/host/scoped_environment_windows.h"
#include "tests/host/temporary_folder.h"

using namespace kaldeo;
using namespace kaldeo::host;
namespace fs = std::filesystem;

namespace {

std::string fileText(const fs::path& path) {
    std::string text;
    if (std::FILE* file = platform::openFile(path, "rb")) {
        char buffer[4096];
        for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, read);
        std::fclose(file);
    }
    return text;
}

std::string utf8(const fs::path& path) { return reinterpret_cast<const char*>(path.u8string().c_str()); }

}  // namespace

// The stand-in browser notes its command line and ends at once, as a window closed straight away.
TEST(AppWindow, ServesThePageToTheBrowsersApplicationModeAndEndsWithItsProcess) {
    TemporaryFolder folder;
    const fs::path browserFolder = folder.path() / L"Programmes à moi" / L"Edge";
    const fs::path local = folder.path() / L"Données Ŋgouabi 😀";
    fs::create_directories(browserFolder);
    fs::create_directories(local);
    fs::copy_file(platform::programFolder() / L"stand_in_browser.exe", browserFolder / L"msedge.exe");
    ScopedEnvironment environment;
    environment.set(L"LOCALAPPDATA", local.c_str());

    CommandTable table;
    CommandQueue queue(table);
    HeldFiles held;
    const auto window = runAppWindow(queue, local / L"donnees", held, utf8(browserFolder / L"msedge.exe"));
    ASSERT_TRUE(window.ok()) << window.error().message << " " << window.error().detail;

    // The port is free at random: it is read from the address given.
    const std::string line = std::regex_replace(fileText(browserFolder / L"command-line.txt"), std::regex("127\\.0\\.0\\.1:[0-9]+/"), "127.0.0.1:PORT/");
    EXPECT_EQ(line, "\"" + utf8(browserFolder / L"msedge.exe") + "\" --app=http://127.0.0.1:PORT/ \"--user-data-dir=" +
                        utf8(local / L"KALDEO" / L"fenetre") + "\" --no-first-run");
    EXPECT_TRUE(fs::is_directory(local / L"KALDEO" / L"fenetre"));
    // The next start finds no window to bring forward.
    EXPECT_FALSE(fs::exists(local / L"KALDEO" / L"fenetre-ouverte.txt"));
}
