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

// The stand-in browser copied as msedge.exe into a folder whose path has spaces and accents, and a
// LOCALAPPDATA of the test's own.
struct BrowserFixture {
    TemporaryFolder folder;
    fs::path browserFolder = folder.path() / L"Programmes à moi" / L"Edge";
    fs::path browser = browserFolder / L"msedge.exe";
    fs::path local = folder.path() / L"Données Ŋgouabi 😀";
    ScopedEnvironment environment;

    BrowserFixture() {
        fs::create_directories(browserFolder);
        fs::create_directories(local / L"KALDEO");
        fs::copy_file(platform::programFolder() / L"stand_in_browser.exe", browser);
        environment.set(L"LOCALAPPDATA", local.c_str());
    }
    // The command line the stand-in was started with.
    std::string commandLine() const { return fileText(browserFolder / L"command-line.txt"); }
    std::string expectedCommandLine(const std::string& address) const {
        return "\"" + utf8(browser) + "\" --app=" + address + " \"--user-data-dir=" + utf8(local / L"KALDEO" / L"fenetre") + "\" --no-first-run";
    }
};

}  // namespace

// The stand-in browser notes its command line and ends at once, as a window closed straight away.
TEST(AppWindow, ServesThePageToTheBrowsersApplicationModeAndEndsWithItsProcess) {
    BrowserFixture fixture;
    CommandTable table;
    CommandQueue queue(table);
    HeldFiles held;
    const auto window = runAppWindow(queue, fixture.local / L"donnees", held, utf8(fixture.browser));
    ASSERT_TRUE(window.ok()) << window.error().message << " " << window.error().detail;

    // The port is free at random: it is read from the address given.
    EXPECT_EQ(std::regex_replace(fixture.commandLine(), std::regex("127\\.0\\.0\\.1:[0-9]+/"), "127.0.0.1:PORT/"),
              fixture.expectedCommandLine("http://127.0.0.1:PORT/"));
    EXPECT_TRUE(fs::is_directory(fixture.local / L"KALDEO" / L"fenetre"));
    // The next start finds no window to bring forward.
    EXPECT_FALSE(fs::exists(fixture.local / L"KALDEO" / L"fenetre-ouverte.txt"));
}

// Started while another instance runs, the program opens that instance's address again when it
// finds no window of its browser to bring forward, and ends without serving.
TEST(AppWindow, ASecondStartOpensTheRunningInstancesAddressAgain) {
    const HANDLE running = CreateMutexW(nullptr, FALSE, L"Local\\KALDEO-Librairie-Papeterie-Pro");
    ASSERT_NE(running, nullptr);
    // Set by the stand-in once its note is written: the second start does not wait for the browser.
    const HANDLE noted = CreateEventW(nullptr, FALSE, FALSE, L"Local\\kaldeo-stand-in-browser");
    ASSERT_NE(noted, nullptr);
    for (const DWORD windowProcess : {DWORD{0}, GetCurrentProcessId()}) {
        BrowserFixture fixture;
        if (std::FILE* file = platform::openFile(fixture.local / L"KALDEO" / L"fenetre-ouverte.txt", "wb")) {
            std::fprintf(file, "http://127.0.0.1:4321/\n%lu\n", static_cast<unsigned long>(windowProcess));
            std::fclose(file);
        }
        CommandTable table;
        CommandQueue queue(table);
        HeldFiles held;
        const auto window = runAppWindow(queue, fixture.local / L"donnees", held, utf8(fixture.browser));
        ASSERT_TRUE(window.ok()) << window.error().message << " " << window.error().detail;
        ASSERT_EQ(WaitForSingleObject(noted, 30000), WAIT_OBJECT_0);
        EXPECT_EQ(fixture.commandLine(), fixture.expectedCommandLine("http://127.0.0.1:4321/")) << windowProcess;
    }
    CloseHandle(noted);
    CloseHandle(running);
}
