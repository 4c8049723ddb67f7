/*
 * Builds a browser command line as text: each argument quoted for the C runtime's parser, the
 * app-mode arguments joined, and the browser paths to try listed in order.
 */
#include "host/window/app_mode_command.h"

namespace kaldeo::host {

std::string quoteArgument(std::string_view argument) {
    // A non-empty argument without a space, tab or quote needs no quoting.
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string_view::npos) return std::string(argument);
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are literal unless a quote follows them: then each is doubled and the quote
        // escaped.
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + '"';
}

std::string appModeCommandLine(std::string_view browser, std::string_view address, std::string_view profileFolder) {
    return quoteArgument(browser) + " " + quoteArgument("--app=" + std::string(address)) + " " +
           quoteArgument("--user-data-dir=" + std::string(profileFolder)) + " --no-first-run";
}

std::vector<std::string> browserCandidates(std::string_view registeredPath, const std::vector<std::string>& programFolders) {
    std::vector<std::string> candidates;
    // One pair of surrounding quotes is stripped from the registered path.
    if (registeredPath.size() >= 2 && registeredPath.front() == '"' && registeredPath.back() == '"')
        registeredPath = registeredPath.substr(1, registeredPath.size() - 2);
    if (!registeredPath.empty()) candidates.emplace_back(registeredPath);
    for (const std::string& folder : programFolders) {
        if (folder.empty()) continue;
        // A folder already ending in a backslash gets no second one.
        const bool separated = folder.back() == '\\';
        candidates.push_back(folder + (separated ? "" : "\\") + "Microsoft\\Edge\\Application\\msedge.exe");
    }
    return candidates;
}

}  // namespace kaldeo::host
