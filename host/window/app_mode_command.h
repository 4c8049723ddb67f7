#pragma once
// The parts of opening the interface in the browser's application mode on Windows that are plain
// text: where the browser may be installed, and the command line that starts it. UTF-8 here; the
// caller converts at the Windows call.
#include <string>
#include <string_view>
#include <vector>

namespace kaldeo::host {

// One argument as the C runtime's command-line parser (CommandLineToArgvW) reads it back: quoted
// when it is empty or holds a space, a tab or a quote, with the backslashes before a quote and
// before the closing quote doubled.
std::string quoteArgument(std::string_view argument);

// The command line that opens `address` in its own window without the browser's bars, with the
// profile kept in `profileFolder` so that it never mixes with the person's own browsing.
std::string appModeCommandLine(std::string_view browser, std::string_view address, std::string_view profileFolder);

// Where the browser may be, in the order to try: the path the system registers for it (its "App
// Paths" value, which some installers write between quotes), then its folder under each program
// folder given. Empty inputs give no candidate.
std::vector<std::string> browserCandidates(std::string_view registeredPath, const std::vector<std::string>& programFolders);

}  // namespace kaldeo::host
