// Stands in for the browser in the Windows window's tests: writes the command line it was started
// with into command-line.txt beside itself, in UTF-8, sets the event a test may wait on, then ends
// as a closed window does.
#include <windows.h>

#include <string>

int main() {
    std::wstring folder(MAX_PATH, L'\0');
    folder.resize(GetModuleFileNameW(nullptr, folder.data(), MAX_PATH));
    folder.resize(folder.find_last_of(L'\\') + 1);
    const std::wstring line = GetCommandLineW();
    std::string utf8(WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr);
    const HANDLE file = CreateFileW((folder + L"command-line.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    CloseHandle(file);
    if (const HANDLE written = OpenEventW(EVENT_MODIFY_STATE, FALSE, L"Local\\kaldeo-stand-in-browser")) {
        SetEvent(written);
        CloseHandle(written);
    }
    return 0;
}
