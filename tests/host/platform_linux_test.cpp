/*
 * Checks on Linux how platform::documentsFolder and platform::localDataFolder pick their folder
 * from HOME, the XDG variables and the user-dirs.dirs file. ScopedEnvironment lets each test
 * change variables and leave the process environment as it found it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "host/platform/platform.h"
#include "tests/host/temporary_folder.h"

using namespace kaldeo::host;
namespace fs = std::filesystem;

namespace {

// Sets (or, with nullptr, removes) environment variables for one test and restores them after.
class ScopedEnvironment {
public:
    // The earlier value is saved before every change, even when the same name is set twice, so the
    // destructor has one record per change to undo.
    void set(const char* name, const char* value) {
        const char* previous = std::getenv(name);
        saved_.emplace_back(name, previous ? std::optional<std::string>(previous) : std::nullopt);
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedEnvironment() {
        // Restoring in reverse order means a name set several times ends with the value it had
        // before the first set, not an intermediate one.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else ::unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace

TEST(Platform, DocumentsFolderFollowsTheDesktopSettings) {
    TemporaryFolder home;
    const std::string homePath = home.path().string();
    ScopedEnvironment environment;
    environment.set("HOME", homePath.c_str());
    environment.set("XDG_CONFIG_HOME", nullptr);
    environment.set("XDG_DOCUMENTS_DIR", nullptr);
    // With no config file and no XDG variables, the folder falls back to Documents under HOME.
    EXPECT_EQ(platform::documentsFolder(), home.path() / "Documents");

    fs::create_directories(home.path() / ".config");
    // The result below shows that $HOME in the file is expanded against the HOME variable and that
    // unrelated lines, such as the comment and the desktop entry, are skipped.
    std::ofstream(home.path() / ".config" / "user-dirs.dirs") << "# réglages\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\n"
                                                              << "XDG_DOCUMENTS_DIR=\"$HOME/Mes documents\"\n";
    EXPECT_EQ(platform::documentsFolder(), home.path() / "Mes documents");

    environment.set("XDG_DOCUMENTS_DIR", "/srv/partage");
    EXPECT_EQ(platform::documentsFolder(), fs::path("/srv/partage"));

    environment.set("XDG_DOCUMENTS_DIR", nullptr);
    environment.set("HOME", nullptr);
    // With both HOME and the documents variable gone, neither the default nor the file can be
    // located, so the temporary folder is used.
    EXPECT_EQ(platform::documentsFolder(), fs::temp_directory_path());
}

TEST(Platform, LocalDataFolder) {
    ScopedEnvironment environment;
    environment.set("XDG_DATA_HOME", "/var/lib/donnees");
    EXPECT_EQ(platform::localDataFolder(), fs::path("/var/lib/donnees"));
    environment.set("XDG_DATA_HOME", nullptr);
    environment.set("HOME", "/home/awa");
    EXPECT_EQ(platform::localDataFolder(), fs::path("/home/awa/.local/share"));
}
