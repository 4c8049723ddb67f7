/*
 * Checks how names are made safe and how a base64 payload is saved under a documents root. The
 * folder and file names are sanitised, with fallbacks when a name is unusable, and the decoded
 * bytes land at root/folder/file. The open callback receives the saved path when opening is
 * requested, and it is not called when decoding fails. Saving again replaces the file, and each
 * failure returns a message with a fixed prefix and leaves no extra entry behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/commands/file_saving.h"
#include "host/sanitize_name.h"
#include "tests/host/temporary_folder.h"

using namespace kaldeo;
using namespace kaldeo::host;
namespace fs = std::filesystem;

TEST(SanitizeName, TurnsAnyTextIntoASafeName) {
    struct Case { const char* name; const char* fallback; const char* expected; };
    // Leading and trailing spaces and dots are trimmed, so "...rapport..." keeps "rapport" and " .
    // " trims to nothing and takes the fallback. A name that still holds "..", as "a..b" does,
    // also falls back. Each accented letter becomes one '_', while each invalid byte of "\xFF\xFE"
    // becomes its own '_'.
    const Case cases[] = {
        {"Rapport: été/2026.pdf", "x", "Rapport_ _t__2026.pdf"},
        {"../../x.pdf", "document-kaldeo.pdf", "document-kaldeo.pdf"},
        {"...rapport...", "x", "rapport"},
        {"", "KALDEO", "KALDEO"},
        {"  module1-portrait-1.pdf  ", "x", "module1-portrait-1.pdf"},
        {" . ", "x", "x"},
        {"a..b", "x", "x"},
        {"con\x01trol\ttab", "x", "con_trol_tab"},
        {"/etc/passwd", "x", "_etc_passwd"},
        {"\xFF\xFE", "x", "__"},
    };
    for (const Case& c : cases) EXPECT_EQ(sanitizeName(c.name, c.fallback), c.expected) << c.name;
}

TEST(FileSaving, WritesDecodedBytesIntoTheApplicationFolder) {
    TemporaryFolder documents;
    std::string opened;
    // The payload carries a line break that decoding skips, since the file read back holds only
    // the three expected bytes. The last field asks for the saved file to be opened through the
    // callback.
    auto saved = saveLocalFile({"KALDEO Librairie Papeterie Pro", "recu.pdf", "QU\nJD", true}, documents.path(),
                               [&](const std::string& path) { opened = path; });
    ASSERT_TRUE(saved.ok()) << saved.error().message;
    const fs::path expected = documents.path() / "KALDEO Librairie Papeterie Pro" / "recu.pdf";
    EXPECT_EQ(saved.value(), expected.string());
    EXPECT_EQ(opened, expected.string());
    EXPECT_EQ(readFile(expected), "ABC");
}

TEST(FileSaving, NamesAreSanitisedAndFallBack) {
    TemporaryFolder documents;
    struct Case { const char* folder; const char* file; const char* expectedFolder; const char* expectedFile; };
    // An empty folder takes "KALDEO", and a file name with ".." takes "document-kaldeo.pdf".
    // "../.." trims its dots down to "/", which becomes "_".
    const Case cases[] = {{"", "../../x.pdf", "KALDEO", "document-kaldeo.pdf"}, {"../..", "...rapport...", "_", "rapport"}};
    for (const Case& c : cases) {
        auto saved = saveLocalFile({c.folder, c.file, "QUJD", false}, documents.path(), nullptr);
        ASSERT_TRUE(saved.ok());
        EXPECT_EQ(saved.value(), (documents.path() / c.expectedFolder / c.expectedFile).string());
    }
    // Nothing was written outside the documents folder.
    EXPECT_FALSE(fs::exists(documents.path().parent_path() / "x.pdf"));
}

TEST(FileSaving, SavingTwiceKeepsOneFileWithTheSecondContent) {
    TemporaryFolder documents;
    ASSERT_TRUE(saveLocalFile({"KALDEO", "a.csv", "QUJD", false}, documents.path(), nullptr).ok());
    ASSERT_TRUE(saveLocalFile({"KALDEO", "a.csv", "WFla", false}, documents.path(), nullptr).ok());
    EXPECT_EQ(readFile(documents.path() / "KALDEO" / "a.csv"), "XYZ");
    // A single entry in the folder shows that the second save replaced the file in place and left
    // no side file.
    EXPECT_EQ(std::distance(fs::directory_iterator(documents.path() / "KALDEO"), fs::directory_iterator{}), 1);
}

TEST(FileSaving, FailuresAreReportedAndLeaveNothingBehind) {
    TemporaryFolder documents;
    auto invalid = saveLocalFile({"KALDEO", "a.pdf", "QU*D", true}, documents.path(), [](const std::string&) { FAIL(); });
    ASSERT_FALSE(invalid.ok());
    EXPECT_EQ(invalid.error().message, "Caractère base64 invalide");
    // The folder does not exist, so the bad payload was refused before anything was created on
    // disk.
    EXPECT_FALSE(fs::exists(documents.path() / "KALDEO"));

    std::ofstream(documents.path() / "Bloque") << "un fichier à la place du dossier";
    auto noFolder = saveLocalFile({"Bloque", "a.pdf", "QUJD", false}, documents.path(), nullptr);
    ASSERT_FALSE(noFolder.ok());
    // rfind at position 0 checks only that the message starts with this prefix.
    EXPECT_EQ(noFolder.error().message.rfind("Création dossier impossible : ", 0), 0u);

    fs::create_directories(documents.path() / "KALDEO" / "a.pdf");  // a folder stands where the file should go
    auto noFile = saveLocalFile({"KALDEO", "a.pdf", "QUJD", false}, documents.path(), nullptr);
    ASSERT_FALSE(noFile.ok());
    EXPECT_EQ(noFile.error().message.rfind("Écriture fichier impossible : ", 0), 0u);
    // Only the blocking folder remains, so the failed write left no partial file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(documents.path() / "KALDEO"), fs::directory_iterator{}), 1);
}
