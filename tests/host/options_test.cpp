/*
 * Checks that parseOptions turns a list of command-line words into a serve flag, a data folder, a
 * port and a LAN host name. It also checks that each malformed or unknown option gives a failed
 * result whose message names the option and what it expected.
 */
#include <gtest/gtest.h>

#include "host/options.h"

using namespace kaldeo::host;

TEST(Options, ReadsModeFolderAndPort) {
    const auto options = parseOptions({"--serve", "--data-dir", "/tmp/k", "--port", "8123", "--lan-name", "caisse.local"});
    ASSERT_TRUE(options.ok());
    EXPECT_TRUE(options.value().serve);
    EXPECT_EQ(options.value().dataDir, std::filesystem::path("/tmp/k"));
    EXPECT_EQ(options.value().port, 8123);
    EXPECT_EQ(options.value().lanName, "caisse.local");
    // With no arguments at all the port comes back as 0, the value the parser keeps when --port is
    // absent.
    EXPECT_EQ(parseOptions({}).value().port, 0);
}

TEST(Options, RefusesBadInputWithAClearMessage) {
    struct Case { std::vector<std::string> args; const char* message; };
    const Case cases[] = {
        {{"--port", "70000"}, "Option --port : « 70000 » n'est pas un port valide (0 à 65535)."},
        {{"--port", "12ab"}, "Option --port : « 12ab » n'est pas un port valide (0 à 65535)."},
        {{"--port"}, "Option --port : un numéro de port est attendu."},
        {{"--data-dir"}, "Option --data-dir : un dossier est attendu."},
        {{"--verbeux"}, "Option inconnue : --verbeux"},
        {{"--lan-name"}, "Option --lan-name : un nom d'hôte est attendu (lettres, chiffres, « . » et « - »)."},
        {{"--lan-name", "evil.test:80"}, "Option --lan-name : un nom d'hôte est attendu (lettres, chiffres, « . » et « - »)."},
    };
    // The expected message is streamed on ASSERT_FALSE, so a case that parses by mistake can be
    // told apart from the others in the failure output.
    for (const Case& c : cases) {
        const auto options = parseOptions(c.args);
        ASSERT_FALSE(options.ok()) << c.message;
        EXPECT_EQ(options.error().message, c.message);
    }
}
