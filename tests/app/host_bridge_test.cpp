/*
 * Checks the pure functions that build host bridge calls and turn a raw BridgeOutcome into typed
 * results. The same outcome shape is read differently per HostEnvironment: Desktop, Mobile or
 * Browser. Some results are read from the context the call carried rather than from the answer.
 * These are file saving, PDF export, messaging share and the local-network server operations.
 */
#include <gtest/gtest.h>

#include "app/bridge/host_bridge.h"

using namespace kaldeo;
using namespace kaldeo::bridge;

namespace {
// Builds a raw outcome with an empty context object, which tests overwrite when a result reads the
// call's context.
BridgeOutcome outcome(HostEnvironment environment, bool ok, Json value = nullptr, std::string error = {}) {
    return BridgeOutcome{environment, ok, std::move(value), std::move(error), Json::object()};
}
}  // namespace

TEST(HostBridge, SaveLocalFileAsksForTheApplicationFolder) {
    // The fourth argument sets ouvrirApres. Every save also names the application folder for the
    // host.
    const ui::BridgeCall saving = saveLocalFile("module1-portrait-1.pdf", "application/pdf", "QUJD", true, "fichierEnregistre");
    EXPECT_EQ(saving.operation, "saveLocalFile");
    EXPECT_EQ(textOr(saving.args, "dossierApp"), "KALDEO Librairie Papeterie Pro");
    EXPECT_TRUE(booleanOr(saving.args, "ouvrirApres", false));
}

TEST(HostBridge, SaveLocalFileResultsPerEnvironment) {
    struct Case { BridgeOutcome raw; bool ok; std::string chemin, message; };
    // Desktop answers the path as a plain string, Mobile as an object with "path", and Browser
    // with the file name. Success messages reflect this: a path for the first two, the passed name
    // for Browser. Failure prefixes name Windows for Desktop and Android for Mobile.
    const Case cases[] = {
        {outcome(HostEnvironment::Desktop, true, "/home/awa/Documents/KALDEO/a.pdf"), true, "/home/awa/Documents/KALDEO/a.pdf",
         "Fichier enregistré dans : /home/awa/Documents/KALDEO/a.pdf"},
        {outcome(HostEnvironment::Desktop, false, nullptr, "Caractère base64 invalide"), false, "",
         "Échec d'enregistrement Windows : Caractère base64 invalide"},
        {outcome(HostEnvironment::Mobile, true, Json{{"path", "/sdcard/KALDEO/a.pdf"}}), true, "/sdcard/KALDEO/a.pdf",
         "Fichier enregistré dans : /sdcard/KALDEO/a.pdf"},
        {outcome(HostEnvironment::Mobile, false, nullptr, "stockage plein"), false, "", "Échec d'enregistrement Android : stockage plein"},
        {outcome(HostEnvironment::Browser, true, "a.pdf"), true, "a.pdf", "Fichier « a.pdf » téléchargé."},
        {outcome(HostEnvironment::Browser, false, nullptr, "bloqué"), false, "", "Échec du téléchargement : bloqué"},
    };
    for (const Case& c : cases) {
        const SaveFileResult result = saveLocalFileResult(c.raw, "a.pdf");
        EXPECT_EQ(result.ok, c.ok) << c.message;
        EXPECT_EQ(result.chemin, c.chemin);
        EXPECT_EQ(result.message, c.message);
    }
}

TEST(HostBridge, PdfExportOutcomeTellsARenderingFailureFromASave) {
    struct Case { Json context; BridgeOutcome raw; bool ok; std::string message; std::optional<std::string> erreur; };
    // "rendu": false in the context marks a rendering failure: the message is empty and the host's
    // error moves to erreur. Without it a failure is a save failure with a message and no erreur.
    const Case cases[] = {
        {Json{{"nomFichier", "f.pdf"}}, outcome(HostEnvironment::Browser, true, "f.pdf"), true, "Fichier « f.pdf » téléchargé.", std::nullopt},
        {Json{{"nomFichier", "f.pdf"}}, outcome(HostEnvironment::Desktop, false, nullptr, "disque plein"), false,
         "Échec d'enregistrement Windows : disque plein", std::nullopt},
        {Json{{"nomFichier", "f.pdf"}, {"rendu", false}}, outcome(HostEnvironment::Browser, false, nullptr, "police absente"), false, "",
         std::string("police absente")},
    };
    for (const Case& c : cases) {
        // The cases are const, so the outcome is copied to attach the context as the bridge would
        // return it.
        BridgeOutcome raw = c.raw;
        raw.context = c.context;
        const PdfExportOutcome ended = pdfExportOutcome(raw);
        EXPECT_EQ(ended.ok, c.ok) << c.message;
        EXPECT_EQ(ended.message, c.message);
        EXPECT_EQ(ended.erreur, c.erreur);
    }
}

TEST(HostBridge, ShareViaMessagingBuildsTheAddressAndAlwaysSucceeds) {
    // Non-digits are dropped from the number, so "(12) 34-56" becomes 123456 in the URL.
    const ui::BridgeCall sharing = shareViaMessaging("Bonjour", "(12) 34-56", "partage");
    EXPECT_EQ(textOr(sharing.args, "url"), "https://wa.me/123456?text=Bonjour");
    BridgeOutcome raw = outcome(HostEnvironment::Browser, true);
    raw.context = sharing.context;
    // The result takes the URL from the call's context, so an outcome with no value still
    // succeeds.
    const ShareResult result = shareViaMessagingResult(raw);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.url, "https://wa.me/123456?text=Bonjour");
    EXPECT_EQ(result.message, "WhatsApp s'est ouvert avec votre message : appuyez sur Envoyer dans WhatsApp.");
}

TEST(HostBridge, LanOperationsFallBackInAPlainBrowser) {
    // A plain browser has no local-network server. Each operation answers a fixed default, and
    // start echoes the given base URL with actif false.
    const BridgeOutcome browser = outcome(HostEnvironment::Browser, true);
    EXPECT_EQ(readLanServerStatusResult(browser), defaultLanStatus());
    EXPECT_EQ(stopLanServerResult(browser), (Json{{"ok", true}}));
    EXPECT_EQ(revokeLanSessionResult(browser), (Json{{"ok", true}}));
    EXPECT_EQ(publishLanSnapshotResult(browser).value(), (Json{{"ok", false}, {"revision", 0}}));
    EXPECT_EQ(pullLanChangesResult(browser).value(),
              (Json{{"mutations", Json::array()}, {"sessions", Json::array()}, {"revision", 0}}));
    const auto started = startLanServerResult(browser, "http://192.0.2.4:47820");
    EXPECT_EQ(textOr(started.value(), "url_base"), "http://192.0.2.4:47820");
    EXPECT_FALSE(booleanOr(started.value(), "actif", true));
}

TEST(HostBridge, LanOperationsOnHostsParseDocumentsAndReportFailures) {
    // Desktop returns the status as JSON text. Mobile wraps that text under "json". Both parse to
    // the same document.
    const Json status{{"actif", true}, {"ip", "192.0.2.4"}, {"port", 47821}, {"url_base", "http://192.0.2.4:47821"},
                      {"sessions", Json::array()}, {"revision", 3}};
    EXPECT_EQ(readLanServerStatusResult(outcome(HostEnvironment::Desktop, true, dumpJson(status))), status);
    EXPECT_EQ(readLanServerStatusResult(outcome(HostEnvironment::Mobile, true, Json{{"json", dumpJson(status)}})), status);
    // Any failure to read the status gives the default one.
    EXPECT_EQ(readLanServerStatusResult(outcome(HostEnvironment::Desktop, false, nullptr, "x")), defaultLanStatus());
    // Text that is not JSON falls back to the default status just like a failed call.
    EXPECT_EQ(readLanServerStatusResult(outcome(HostEnvironment::Desktop, true, "{pas du json")), defaultLanStatus());

    // A refused start keeps the host's error text unchanged in the error result.
    const auto refused = startLanServerResult(outcome(HostEnvironment::Desktop, false, nullptr, "Impossible d'ouvrir le port Wi-Fi local : occupé"), "");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, "Impossible d'ouvrir le port Wi-Fi local : occupé");
    EXPECT_FALSE(pullLanChangesResult(outcome(HostEnvironment::Desktop, false, nullptr, "x")).ok());
    EXPECT_EQ(publishLanSnapshotResult(outcome(HostEnvironment::Desktop, true, "{\"ok\":true,\"revision\":4}")).value(),
              (Json{{"ok", true}, {"revision", 4}}));
}

TEST(HostBridge, DecodesRuntimeAnswers) {
    // An outcome needs a known environnement: missing or unknown names decode to nothing. "mobile"
    // maps to Mobile, and erreur and contexte are copied across.
    EXPECT_FALSE(decodeBridgeOutcome(Json{{"ok", true}}).has_value());
    EXPECT_FALSE(decodeBridgeOutcome(Json{{"environnement", "lune"}, {"ok", true}}).has_value());
    const auto decoded = decodeBridgeOutcome(Json{{"environnement", "mobile"}, {"ok", false}, {"erreur", "non"}, {"contexte", {{"a", 1}}}});
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->environment, HostEnvironment::Mobile);
    EXPECT_EQ(decoded->error, "non");
    EXPECT_EQ(decoded->context, (Json{{"a", 1}}));
}
