/*
 * Starts the built program, named by KALDEO_BINARY, with a fresh data folder and an X display that
 * nobody serves. It expects exit code 1 and the message saying the window cannot open, which shows
 * that the window module was loaded before the display was contacted.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/host/temporary_folder.h"

using namespace kaldeo::host;

namespace {

struct ProgramRun {
    int exitCode = -1;
    std::string output;
};

// Unsets WAYLAND_DISPLAY and forces GDK onto X11 so that DISPLAY is the one used. Stderr is merged
// into the captured output.
ProgramRun runWithDisplay(const std::string& binary, const std::string& display, const std::filesystem::path& data) {
    const std::string command = "env -u WAYLAND_DISPLAY GDK_BACKEND=x11 DISPLAY=" + display + " '" + binary + "' --data-dir '" +
                                data.string() + "' 2>&1";
    ProgramRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    // If popen fails, exitCode stays -1 and output stays empty.
    if (!pipe) return run;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
    const int status = ::pclose(pipe);
    // Only a normal exit sets the code; a run ended by a signal keeps -1.
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

}  // namespace

// With a display named, the program loads the window module from beside itself and only then
// meets the window system; here a display nobody serves.
TEST(DesktopWindow, TheModuleBesideTheProgramIsLoadedWhenAWindowIsAskedFor) {
    // The test cannot run without the program's path in this variable.
    const char* binary = std::getenv("KALDEO_BINARY");
    ASSERT_NE(binary, nullptr);
    TemporaryFolder data;
    const ProgramRun run = runWithDisplay(binary, ":4242", data.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("la fenêtre de l'application ne peut pas s'ouvrir : l'affichage ne répond pas."), std::string::npos)
        << run.output;
}
