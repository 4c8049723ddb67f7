/*
 * Round-trips UTF-8 file names and contents through platform::OwnFile and platform::replaceFile,
 * and reads the files back through platform::openFile so the bytes are checked by a second route.
 * OwnFile::create returns a result holding an optional file. A failed result means the call itself
 * went wrong. An empty optional with Creation::New means the name was already taken.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "host/platform/own_file.h"
#include "host/platform/platform.h"
#include "tests/host/temporary_folder.h"

using namespace kaldeo::host;
namespace fs = std::filesystem;

namespace {

// The name is built from a u8string so std::filesystem reads the bytes as UTF-8 and not in the
// native narrow encoding, which on Windows can differ.
fs::path named(const fs::path& folder, std::string_view utf8) { return folder / fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string readThroughC(const fs::path& path) {
    std::FILE* file = platform::openFile(path, "rb");
    // A marker text is returned instead of failing, so a missing file shows up as a content
    // mismatch in the comparison.
    if (!file) return "(absent)";
    std::string content;
    char buffer[256];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) content.append(buffer, n);
    std::fclose(file);
    return content;
}

}  // namespace

// Names and contents in UTF-8 go through the system's calls unchanged, whatever their characters.
TEST(OwnFile, NamesAndContentsOutsideAsciiRoundTrip) {
    TemporaryFolder folder;
    const std::string content = "Librairie Ŋgouabi 😀 — cahier été";
    const fs::path first = named(folder.path(), "état Ŋgouabi 😀.json");
    const fs::path second = named(folder.path(), "reçu définitif.json");

    auto created = platform::OwnFile::create(first, platform::OwnFile::Creation::New);
    ASSERT_TRUE(created.ok()) << created.error().detail;
    ASSERT_TRUE(created.value().has_value());
    EXPECT_TRUE(created.value()->write(content.data(), content.size()));
    EXPECT_TRUE(created.value()->flush());
    EXPECT_TRUE(created.value()->close());
    EXPECT_EQ(readThroughC(first), content);

    // A new file is never made over one that exists; a replacing one empties it.
    auto again = platform::OwnFile::create(first, platform::OwnFile::Creation::New);
    ASSERT_TRUE(again.ok());
    EXPECT_FALSE(again.value().has_value());
    auto replacing = platform::OwnFile::create(second, platform::OwnFile::Creation::Replace);
    ASSERT_TRUE(replacing.ok() && replacing.value().has_value());
    EXPECT_TRUE(replacing.value()->close());

    // replaceFile moves first over the existing, emptied second. Afterwards the folder holds a
    // single entry under the second name with the first file's content.
    ASSERT_TRUE(platform::replaceFile(first, second).ok());
    EXPECT_EQ(readThroughC(second), content);
    EXPECT_FALSE(fs::exists(first));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        const std::u8string name = entry.path().filename().u8string();
        names.emplace_back(name.begin(), name.end());
    }
    EXPECT_EQ(names, std::vector<std::string>{"reçu définitif.json"});
}
