/*
 * Round-trips built command lines through the system parser, CommandLineToArgvW, to show that the
 * quoting yields back exactly the four arguments it was built from.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "host/platform/wide_text_windows.h"
#include "host/window/app_mode_command.h"

using namespace kaldeo::host;

// The system's own parser reads the command line back into the arguments it was built from.
TEST(AppModeCommand, TheSystemReadsTheCommandLineBackArgumentByArgument) {
    // Covers a trailing backslash, characters outside the Basic Multilingual Plane, embedded
    // quotes and doubled backslashes.
    const std::vector<std::string> cases[] = {
        {R"(C:\Program Files (x86)\Microsoft\Edge\Application\msedge.exe)", "http://127.0.0.1:50123/", R"(C:\Users\Aïssatou Ŋgouabi 😀\fenetre\)"},
        {R"(C:\Edge\msedge.exe)", "http://127.0.0.1:1/", R"(C:\Dossier "cité"\a\\b)"},
    };
    for (const auto& c : cases) {
        const std::string line = appModeCommandLine(c[0], c[1], c[2]);
        int count = 0;
        // The system call takes UTF-16, so the UTF-8 line is widened first. The returned array
        // must be released with LocalFree.
        wchar_t** arguments = CommandLineToArgvW(platform::wideOf(line).c_str(), &count);
        ASSERT_NE(arguments, nullptr);
        std::vector<std::string> read;
        for (int i = 0; i < count; ++i) read.push_back(platform::utf8Of(arguments[i]));
        LocalFree(arguments);
        // The expected arguments are the inputs with their option prefixes, with no quotes or
        // escapes left.
        EXPECT_EQ(read, (std::vector<std::string>{c[0], "--app=" + c[1], "--user-data-dir=" + c[2], "--no-first-run"})) << line;
    }
}
