/*
 * Test helper that changes process environment variables through the Win32 API and puts each one
 * back when the helper goes out of scope.
 */
#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kaldeo::host {

// Sets (or, with nullptr, removes) environment variables for one test and restores them after.
class ScopedEnvironment {
public:
    void set(const wchar_t* name, const wchar_t* value) {
        // The buffer holds 32768 wide characters, the largest value size Windows allows for an
        // environment variable. A returned length of 0 is saved as nullopt, so the destructor
        // removes the variable.
        wchar_t previous[32768];
        const DWORD length = GetEnvironmentVariableW(name, previous, 32768);
        saved_.emplace_back(name, length ? std::optional<std::wstring>(std::wstring(previous, length)) : std::nullopt);
        SetEnvironmentVariableW(name, value);
    }
    ~ScopedEnvironment() {
        // Restores in reverse order of the set calls. If one name was set twice, its first saved
        // value is applied last and wins.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) SetEnvironmentVariableW(it->first.c_str(), it->second ? it->second->c_str() : nullptr);
    }

private:
    std::vector<std::pair<std::wstring, std::optional<std::wstring>>> saved_;
};

}  // namespace kaldeo::host
