/*
 * Opens the application's window on Windows and keeps one running instance per signed-in person.
 * runAppWindow creates a named mutex. When that mutex already exists, it reads the address and
 * window process that the running instance wrote to a file, then either brings that window forward
 * or opens the address again, and returns. Otherwise it starts serveWhile. The callback opens the
 * address, either as an application-mode browser window or in the default browser, records the
 * instance file, and blocks until the window's process ends or a stop is requested. The instance
 * file is removed before serving and again after it.
 */
#include "host/window/desktop_window.h"

#include <windows.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "host/platform/platform.h"
#include "host/platform/stop_request.h"
#include "host/platform/stop_request_windows.h"
#include "host/platform/wide_text_windows.h"
#include "host/serve/serve_mode.h"
#include "host/window/app_mode_command.h"
#include "host/window/app_window_windows.h"

namespace kaldeo::host {

namespace fs = std::filesystem;

namespace {

// Held by the running instance, in the session's namespace: one per person signed in.
constexpr const wchar_t* instanceMutexName = L"Local\\KALDEO-Librairie-Papeterie-Pro";
// App Paths registry key whose default value is the browser's executable path;
// registeredBrowserPath looks under the current user first, then the machine.
constexpr const wchar_t* browserAppPath = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\msedge.exe";

// The browser's profile for the window, apart from the person's own browsing.
fs::path windowProfileFolder() { return platform::localDataFolder() / L"fenetre"; }
// Where the running instance writes its address and its window's process, for the next start.
fs::path instanceFile() { return platform::localDataFolder() / L"fenetre-ouverte.txt"; }

// Returns the variable as UTF-8, or empty when it is unset or too long for the 32768-character
// buffer, the limit of one environment value.
std::string environmentText(const wchar_t* name) {
    wchar_t value[32768];
    // The call returns 0 when the variable is unset; when the buffer is too small, it returns the
    // size needed, which is at least the buffer's size.
    const DWORD length = GetEnvironmentVariableW(name, value, 32768);
    return length > 0 && length < 32768 ? platform::utf8Of(std::wstring_view(value, length)) : std::string();
}

std::string registeredBrowserPath() {
    for (const HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        DWORD size = 0;
        // This first call only asks for the size in bytes, terminator included; a root without the
        // key, or one holding less than one character, is skipped.
        if (RegGetValueW(root, browserAppPath, nullptr, RRF_RT_REG_SZ, nullptr, nullptr, &size) != ERROR_SUCCESS || size < sizeof(wchar_t))
            continue;
        std::wstring value(size / sizeof(wchar_t), L'\0');
        if (RegGetValueW(root, browserAppPath, nullptr, RRF_RT_REG_SZ, nullptr, value.data(), &size) != ERROR_SUCCESS) continue;
        // The returned size counts the terminating null, so it is dropped. Example: a 9-character
        // path gives 20 bytes, 10 wide characters, and is resized to 9.
        value.resize(size / sizeof(wchar_t) - 1);
        return platform::utf8Of(value);
    }
    return {};
}

// Returns the first candidate from browserCandidates that exists as a file rather than a
// directory; nullopt makes openAddress fall back to the default browser.
std::optional<std::string> findBrowser() {
    const auto candidates = browserCandidates(
        registeredBrowserPath(), {environmentText(L"ProgramFiles(x86)"), environmentText(L"ProgramFiles"), environmentText(L"LOCALAPPDATA")});
    for (const std::string& candidate : candidates) {
        const DWORD attributes = GetFileAttributesW(platform::wideOf(candidate).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return candidate;
    }
    return std::nullopt;
}

// Starts the browser on `address` in application mode; its process, or an error.
Result<PROCESS_INFORMATION> startAppWindow(const std::string& browser, const std::string& address) {
    // The error is ignored: if the profile folder cannot be created, the browser is still started.
    std::error_code ignored;
    fs::create_directories(windowProfileFolder(), ignored);
    // CreateProcessW may write into its command-line buffer, so the line is kept in a mutable
    // wstring and passed through data().
    std::wstring line = platform::wideOf(appModeCommandLine(browser, address, platform::utf8Of(windowProfileFolder().native())));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(platform::wideOf(browser).c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return makeError("le navigateur Microsoft Edge ne démarre pas (" + browser + ").", "CreateProcessW: " + platform::systemMessage(GetLastError()));
    // Only the thread handle is closed here; the caller owns hProcess and must close it.
    CloseHandle(process.hThread);
    return process;
}

// Writes two lines: the address, then the process id, where 0 marks the default browser. If the
// file cannot be opened, nothing is written, and a second start then reports that the first one is
// still starting.
void writeInstance(const std::string& address, DWORD windowProcess) {
    if (std::FILE* file = platform::openFile(instanceFile(), "wb")) {
        std::fprintf(file, "%s\n%lu\n", address.c_str(), static_cast<unsigned long>(windowProcess));
        std::fclose(file);
    }
}

struct RunningInstance {
    std::string address;
    DWORD windowProcess = 0;
};

std::optional<RunningInstance> readInstance() {
    std::FILE* file = platform::openFile(instanceFile(), "rb");
    if (!file) return std::nullopt;
    char address[256] = {};
    unsigned long process = 0;
    // %255s stops at the first whitespace and stays within the 256-byte buffer; anything less than
    // both values counts as no file.
    const int read = std::fscanf(file, "%255s %lu", address, &process);
    std::fclose(file);
    if (read != 2) return std::nullopt;
    return RunningInstance{address, static_cast<DWORD>(process)};
}

// Brings the first visible top-level window of `process` forward; false when it has none. A program
// the person just started may take the foreground, so the system lets this one give it away.
bool bringForward(DWORD process) {
    // The callback is a captureless lambda, so its state travels through the LPARAM as a pointer
    // to this local Search.
    struct Search { DWORD process; HWND found = nullptr; } search{process};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto& wanted = *reinterpret_cast<Search*>(parameter);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            // Windows of other processes, hidden windows and owned windows such as dialogs are
            // passed over; returning FALSE stops the enumeration at the first match.
            if (owner != wanted.process || !IsWindowVisible(window) || GetWindow(window, GW_OWNER)) return TRUE;
            wanted.found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (!search.found) return false;
    if (IsIconic(search.found)) ShowWindow(search.found, SW_RESTORE);
    SetForegroundWindow(search.found);
    return true;
}

// Opens `address` in the application window, or in the default browser without one.
Result<std::optional<PROCESS_INFORMATION>> openAddress(const std::optional<std::string>& browser, const std::string& address) {
    // With a browser, the new window's process is returned and its handle belongs to the caller;
    // without one, an empty optional means there is nothing to wait for.
    if (browser) {
        auto started = startAppWindow(*browser, address);
        if (!started.ok()) return started.error();
        return std::optional<PROCESS_INFORMATION>(started.value());
    }
    auto opened = platform::openWithDefaultHandler(address);
    if (!opened.ok()) return makeError("le navigateur ne s'ouvre pas sur " + address + ".", opened.error().detail);
    return std::optional<PROCESS_INFORMATION>();
}

// The console this program was given, hidden while the window is open, unless it is shared with
// the command prompt that started the program.
void hideOwnConsole() {
    // The count is 1 only when this process alone is attached, meaning the console was created for
    // it rather than borrowed from a prompt.
    DWORD processes[2];
    if (GetConsoleProcessList(processes, 2) == 1) ShowWindow(GetConsoleWindow(), SW_HIDE);
}

}  // namespace

Result<void> runDesktopWindow(CommandQueue& commands, const fs::path& dataFolder, HeldFiles& heldFiles) {
    return runAppWindow(commands, dataFolder, heldFiles, findBrowser());
}

Result<void> runAppWindow(CommandQueue& commands, const fs::path& dataFolder, HeldFiles& heldFiles, const std::optional<std::string>& browser) {
    // Held until the window's run is over; the system releases it too if the process ends otherwise.
    const std::unique_ptr<void, decltype(&CloseHandle)> instance(CreateMutexW(nullptr, FALSE, instanceMutexName), &CloseHandle);
    // GetLastError is read right after CreateMutexW, and ERROR_ALREADY_EXISTS means another
    // instance in this session holds the mutex. The handle is still owned and is closed on return.
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        const auto running = readInstance();
        // The file is removed before serving starts and is written only once the server has an
        // address, so a missing file means the other instance has not reached that point.
        if (!running) return makeError("l'application est déjà ouverte et en cours de démarrage.", "instance file not written yet");
        // A process id of 0, or a process with no visible window, leads to opening the address
        // again instead.
        if (running->windowProcess != 0 && bringForward(running->windowProcess)) return {};
        auto opened = openAddress(browser, running->address);
        if (!opened.ok()) return opened.error();
        // This start does not wait on the window it opened, so its process handle is closed at
        // once.
        if (opened.value()) CloseHandle(opened.value()->hProcess);
        return {};
    }
    std::error_code ignored;
    // Removes a file left by an earlier run, so a second start cannot read a stale address while
    // this one is starting.
    fs::remove(instanceFile(), ignored);

    platform::holdStopRequests();
    std::optional<Error> failure;
    // The callback can only return an int, so an opening error is kept in `failure` and reported
    // after serving ends.
    const int code = serveWhile(commands, 0, dataFolder / "reception", heldFiles, [&](const std::string& address) {
        auto opened = openAddress(browser, address);
        if (!opened.ok()) {
            failure = opened.error();
            return 1;
        }
        // In the default browser there is no process to wait on, so the console stays visible with
        // the address and waits for a stop request.
        if (!opened.value()) {
            writeInstance(address, 0);
            std::printf("KALDEO Librairie Papeterie Pro est ouverte dans votre navigateur à l'adresse :\n%s\n"
                        "Fermez cette fenêtre pour arrêter l'application.\n",
                        address.c_str());
            std::fflush(stdout);
            platform::waitForStopRequest();
            return 0;
        }
        const PROCESS_INFORMATION window = *opened.value();
        writeInstance(address, window.dwProcessId);
        hideOwnConsole();
        const HANDLE ends[] = {window.hProcess, platform::stopRequestEvent()};
        // Whichever comes first ends the wait: the window's process exiting, or the stop event.
        WaitForMultipleObjects(2, ends, FALSE, INFINITE);
        CloseHandle(window.hProcess);
        return 0;
    });
    fs::remove(instanceFile(), ignored);
    // `failure` is checked before the code, so the browser's own message is reported rather than
    // the generic server one.
    if (failure) return makeError("la fenêtre de l'application ne peut pas s'ouvrir : " + failure->message, failure->detail);
    if (code != 0) return makeError("la fenêtre de l'application ne peut pas s'ouvrir : le serveur local ne démarre pas.", "serveWhile");
    return {};
}

}  // namespace kaldeo::host
