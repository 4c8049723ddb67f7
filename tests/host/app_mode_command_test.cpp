/*
 * Tests the pure helpers behind the browser launch: argument quoting, assembly of the
 * application-mode command line, and the list of browser paths to try. The expected strings follow
 * the quoting rules of the Windows command-line parser, which the Windows-only test checks against
 * the system itself.
 */
#include <gtest/gtest.h>

#include "host/window/app_mode_command.h"

using namespace kaldeo::host;

// An argument with no space, tab or quote passes unchanged, and an empty one becomes "".
// Backslashes are doubled only before a quote or the closing quote. For example, a\"b c becomes
// "a\\\"b c": the backslash before the quote doubles, then the quote gets its own escape.
TEST(AppModeCommand, QuotesOnlyWhatTheRuntimeWouldSplitOrUnescape) {
    struct Case { const char* argument; const char* quoted; };
    const Case cases[] = {
        {R"(C:\Edge\msedge.exe)", R"(C:\Edge\msedge.exe)"},
        {"", R"("")"},
        {R"(C:\Program Files (x86)\Microsoft\Edge\Application\msedge.exe)", R"("C:\Program Files (x86)\Microsoft\Edge\Application\msedge.exe")"},
        {"--user-data-dir=C:\\Users\\Aïssatou Ŋgouabi\\AppData\\Local\\KALDEO\\fenetre",
         "\"--user-data-dir=C:\\Users\\Aïssatou Ŋgouabi\\AppData\\Local\\KALDEO\\fenetre\""},
        // A trailing backslash would otherwise escape the closing quote.
        {R"(C:\Dossier à moi\)", R"("C:\Dossier à moi\\")"},
        {R"(dit "oui")", R"("dit \"oui\"")"},
        {R"(a\"b c)", R"("a\\\"b c")"},
        {"\ttab", "\"\ttab\""},
    };
    // The argument is streamed so that a failing case names its input.
    for (const Case& c : cases) EXPECT_EQ(quoteArgument(c.argument), c.quoted) << c.argument;
}

// The browser path is quoted because of its spaces; --app stays bare; --user-data-dir is quoted as
// one whole argument; --no-first-run ends the line.
TEST(AppModeCommand, OpensTheAddressInAnApplicationWindowWithItsOwnProfile) {
    EXPECT_EQ(appModeCommandLine(R"(C:\Program Files (x86)\Microsoft\Edge\Application\msedge.exe)", "http://127.0.0.1:50123/",
                                 R"(C:\Users\Léa Martin\AppData\Local\KALDEO\fenetre)"),
              R"("C:\Program Files (x86)\Microsoft\Edge\Application\msedge.exe" --app=http://127.0.0.1:50123/ )"
              R"("--user-data-dir=C:\Users\Léa Martin\AppData\Local\KALDEO\fenetre" --no-first-run)");
}

// Quotes around the registered path are stripped. Each non-empty folder gets the fixed browser
// subpath, whether or not it ends in a backslash. Empty entries add no candidate.
TEST(AppModeCommand, TriesTheRegisteredPathThenEachProgramFolder) {
    using Paths = std::vector<std::string>;
    struct Case { const char* registered; Paths folders; Paths candidates; };
    const Case cases[] = {
        {R"("C:\Edge\msedge.exe")", {R"(C:\Program Files (x86))", R"(C:\Program Files\)"},
         {R"(C:\Edge\msedge.exe)", R"(C:\Program Files (x86)\Microsoft\Edge\Application\msedge.exe)",
          R"(C:\Program Files\Microsoft\Edge\Application\msedge.exe)"}},
        {R"(D:\Edge\msedge.exe)", {}, {R"(D:\Edge\msedge.exe)"}},
        {"", {"", R"(C:\Program Files)"}, {R"(C:\Program Files\Microsoft\Edge\Application\msedge.exe)"}},
        {"", {}, {}},
    };
    // The order is kept: the registered path first, then the folders in the order given.
    for (const Case& c : cases) EXPECT_EQ(browserCandidates(c.registered, c.folders), c.candidates) << c.registered;
}
