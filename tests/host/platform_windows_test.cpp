/*
 * Checks on Windows that platform::documentsFolder and platform::localDataFolder follow
 * USERPROFILE and LOCALAPPDATA, and fall back to the temporary folder when both are unset.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "host/platform/platform.h"
#include "tests/host/scoped_environment_windows.h"

using namespace kaldeo::host;
namespace fs = std::filesystem;

TEST(Platform, FoldersFollowTheProfileVariables) {
    struct Case {
        const wchar_t* userProfile;
        const wchar_t* localAppData;
        std::optional<fs::path> documents;  // nullopt: the temporary folder
        std::optional<fs::path> localData;
    };
    const Case cases[] = {
        {L"C:\\Users\\Awa Ŋgouabi", L"C:\\Users\\Awa Ŋgouabi\\AppData\\Local", fs::path(L"C:\\Users\\Awa Ŋgouabi\\Documents"),
         fs::path(L"C:\\Users\\Awa Ŋgouabi\\AppData\\Local\\KALDEO")},
        {nullptr, L"D:\\Données", fs::path(L"D:\\Données"), fs::path(L"D:\\Données\\KALDEO")},
        {nullptr, nullptr, std::nullopt, std::nullopt},
    };
    // Each case gets its own ScopedEnvironment, restored before the next case sets its values. The
    // second case shows Documents taken from LOCALAPPDATA itself when USERPROFILE is absent.
    for (const Case& c : cases) {
        ScopedEnvironment environment;
        environment.set(L"USERPROFILE", c.userProfile);
        environment.set(L"LOCALAPPDATA", c.localAppData);
        EXPECT_EQ(platform::documentsFolder(), c.documents.value_or(fs::temp_directory_path()));
        EXPECT_EQ(platform::localDataFolder(), c.localData.value_or(fs::temp_directory_path() / L"KALDEO"));
    }
}
