/*
 * Checks the host command table built by registerHostCommands: its set of names, argument
 * validation that refuses bad input before any side effect, saving a file into a documents folder
 * and handing it to the desktop, and the allow-list on external addresses. Each test builds a
 * Fixture whose environment stubs the documents folder and the desktop opener. The tests see what
 * would have been opened through handedToDesktop, and can make opening fail by setting
 * desktopFails.
 */
#include <gtest/gtest.h>

#include "host/commands/external_url.h"
#include "host/commands/host_commands.h"
#include "tests/host/temporary_folder.h"

using namespace kaldeo;
using namespace kaldeo::host;

namespace {

// Owns the temporary documents folder, the record of desktop hand-offs, the Wi-Fi runtime and the
// table. The environment's lambdas capture this, so they read and write this Fixture's members.
struct Fixture {
    TemporaryFolder documents;
    std::vector<std::string> handedToDesktop;
    bool desktopFails = false;
    WifiRuntime wifi;
    CommandTable table;

    Fixture() {
        registerHostCommands(table,
                             CommandEnvironment{[this] { return documents.path(); },
                                                [this](const std::string& target) -> Result<void> {
                                                    // When desktopFails is set, the opener refuses
                                                    // without recording the target. Its error text then
                                                    // flows into the command's own message, as the last
                                                    // test checks with the "Ouverture externe
                                                    // impossible" prefix.
                                                    if (desktopFails) return makeError("xdg-open introuvable");
                                                    handedToDesktop.push_back(target);
                                                    return {};
                                                }},
                             wifi);
    }
};

}  // namespace

TEST(Commands, TheHostCommandsAreRegistered) {
    Fixture f;
    // The expected names are in alphabetical order and compared element by element, so adding or
    // renaming a host command means updating this list.
    EXPECT_EQ(f.table.names(), (std::vector<std::string>{"arreter_serveur_wifi", "demarrer_serveur_wifi", "enregistrer_fichier_local",
                                                         "etat_serveur_wifi", "maj_snapshot_wifi", "ouvrir_url_externe",
                                                         "qr_code_invitation", "revoquer_session_wifi", "tirer_mutations_wifi"}));
}

TEST(Commands, MalformedArgumentsAreRefusedBeforeTheCommandRuns) {
    Fixture f;
    // good is a valid argument set; one case below changes only ouvrirApres to a string, so its
    // failure comes from the type check alone.
    const Json good{{"dossierApp", "KALDEO"}, {"nomFichier", "a.pdf"}, {"contenuBase64", "QUJD"}, {"ouvrirApres", false}};
    struct Case { std::string command; Json args; std::string message; };
    const Case cases[] = {
        {"enregistrer_fichier_local", Json::array(), "Arguments invalides pour enregistrer_fichier_local : un objet JSON est attendu."},
        {"enregistrer_fichier_local", Json{{"dossierApp", "K"}}, "Argument manquant pour enregistrer_fichier_local : nomFichier"},
        {"enregistrer_fichier_local", [&] { Json a = good; a["ouvrirApres"] = "oui"; return a; }(),
         "Argument invalide pour enregistrer_fichier_local : ouvrirApres doit être un booléen."},
        {"ouvrir_url_externe", Json{{"url", 42}}, "Argument invalide pour ouvrir_url_externe : url doit être un texte."},
        {"demarrer_serveur_wifi", Json{{"port", 70000}, {"snapshotJson", "{}"}},
         "Argument invalide pour demarrer_serveur_wifi : port doit être un numéro de port (0 à 65535)."},
        {"effacer_tout", Json::object(), "Commande inconnue : effacer_tout"},
        {std::string(5000, 'x'), Json::object(), "Commande inconnue : " + std::string(40, 'x') + "…"},  // a huge name is not echoed
    };
    // Each malformed call must fail with its exact French message. The last case shows that an
    // unknown name of 5000 characters is echoed cut to 40 characters followed by an ellipsis.
    for (const Case& c : cases) {
        const CommandResult result = f.table.invoke(c.command, c.args);
        ASSERT_FALSE(result.ok()) << c.message;
        EXPECT_EQ(result.error().message, c.message);
    }
    // No refused case created the app folder, so validation ran before any write. The valid call
    // then shows the command itself works with these arguments.
    EXPECT_FALSE(std::filesystem::exists(f.documents.path() / "KALDEO"));
    EXPECT_TRUE(f.table.invoke("enregistrer_fichier_local", good).ok());
}

TEST(Commands, SavingAFileReturnsItsPathAndOpensItWhenAsked) {
    Fixture f;
    const CommandResult saved = f.table.invoke(
        "enregistrer_fichier_local", Json{{"dossierApp", "KALDEO Librairie Papeterie Pro"}, {"nomFichier", "cloture.pdf"},
                                          {"contenuBase64", "QUJD"}, {"ouvrirApres", true}});
    ASSERT_TRUE(saved.ok());
    // The returned path is documents / dossierApp / nomFichier, with the app folder name kept as
    // given, spaces included.
    const std::string path = (f.documents.path() / "KALDEO Librairie Papeterie Pro" / "cloture.pdf").string();
    EXPECT_EQ(saved.value(), Json(path));
    EXPECT_EQ(f.handedToDesktop, std::vector<std::string>{path});

    f.desktopFails = true;  // the file is saved even when the desktop cannot open it
    // A failed desktop open still answers ok here, unlike ouvrir_url_externe, which reports the
    // desktop's error.
    EXPECT_TRUE(f.table.invoke("enregistrer_fichier_local", Json{{"dossierApp", "K"}, {"nomFichier", "b.pdf"}, {"contenuBase64", "QUJD"},
                                                                 {"ouvrirApres", true}})
                    .ok());
}

TEST(Commands, ExternalAddressesOutsideTheAllowListAreRefused) {
    Fixture f;
    EXPECT_TRUE(f.table.invoke("ouvrir_url_externe", Json{{"url", "https://wa.me/242060000000?text=Bonjour"}}).ok());
    EXPECT_EQ(f.handedToDesktop, std::vector<std::string>{"https://wa.me/242060000000?text=Bonjour"});
    // The refused forms are an upper-case scheme, plain http, another host, a local file and a
    // text that starts like a command-line option. None reaches the desktop, as the size check of
    // 1 confirms.
    for (const char* url : {"HTTPS://WA.ME/242", "http://wa.me/242", "https://example.com/", "file:///etc/passwd", "--help"}) {
        const CommandResult refused = f.table.invoke("ouvrir_url_externe", Json{{"url", url}});
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().message, externalUrlRefusal) << url;
    }
    EXPECT_EQ(f.handedToDesktop.size(), 1u);
    f.desktopFails = true;
    // This address passes the allow-list, so the failure comes from the desktop stub, and its text
    // is appended after the command's prefix.
    const CommandResult failed = f.table.invoke("ouvrir_url_externe", Json{{"url", "https://kaldeo.app/aide"}});
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().message, "Ouverture externe impossible : xdg-open introuvable");
}
