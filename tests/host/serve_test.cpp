/*
 * End-to-end tests of the local "serve" mode, run over real sockets. ServedSite registers the host
 * commands into a table and queue. It starts an HTTP server on a loopback port chosen by the
 * system and installs the site's head check and request handler, built from one ServeSite
 * description. The tests send raw requests and check several things: pages and embedded assets,
 * the guard on Host, Origin and the shared secret, and JSON answers from commands. They also check
 * file uploads that follow a line of arguments, and malformed or oversized requests. Finally they
 * launch the built program as a child process and read its printed address.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sys/wait.h>

#include "host/assets/embedded_assets.h"
#include "host/assets/site_files.h"
#include "host/commands/host_commands.h"
#include "host/http/http_server.h"
#include "host/serve/serve_site.h"
#include "tests/host/http_client.h"
#include "tests/host/lan_fixture.h"
#include "tests/host/temporary_folder.h"

using namespace kaldeo;
using namespace kaldeo::host;

namespace {

// A 32-character secret. One case below alters it but keeps the same length, so the check must
// compare content and not only size.
constexpr const char* secret = "0123456789abcdef0123456789abcdef";

// Members are destroyed in reverse order, so the server, whose handlers were built from a
// ServeSite holding &queue, goes before the queue and table. The queue is declared after the table
// because it is constructed from it.
struct ServedSite {
    TemporaryFolder documents;
    TemporaryFolder received;
    HeldFiles heldFiles;
    WifiRuntime wifi;
    CommandTable table;
    CommandQueue queue{table};
    http::Server server;
    std::uint16_t port = 0;

    ServedSite() {
        // The environment gives commands the temporary documents folder. Its second callback
        // succeeds for any string it is handed.
        registerHostCommands(table, CommandEnvironment{[this] { return documents.path(); }, [](const std::string&) { return Result<void>(); }},
                             wifi);
        // Port 0 asks the system for a free port, which is then read back so requests and the Host
        // and Origin headers can name it.
        EXPECT_TRUE(server.listen("127.0.0.1", 0).ok());
        port = server.port();
        const ServeSite site{port, secret, &queue, received.path(), &heldFiles};
        // The head check and the full handler are separate so a request can be refused from its
        // head alone, as TheHeadIsCheckedBeforeAnyBodyIsRead relies on.
        server.serve(serveSiteHeadCheck(site), serveSiteHandler(site));
    }
    // Host and Origin values that match the served address exactly; the guard tests below vary one
    // of them at a time.
    std::string host() const { return "Host: 127.0.0.1:" + std::to_string(port) + "\r\n"; }
    std::string origin() const { return "Origin: http://127.0.0.1:" + std::to_string(port) + "\r\n"; }
};

}  // namespace

TEST(ServeMode, ServesThePageWithTheSecretAndTheAssets) {
    ServedSite site;
    const RawResponse page = request(site.port, "GET", "/", site.host());
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("<title>KALDEO Librairie Papeterie Pro — Application hors ligne KALDEO</title>"), std::string::npos);
    EXPECT_NE(page.body.find(std::string("\"secret\":\"") + secret + "\""), std::string::npos);
    EXPECT_NE(page.head.find("Content-Security-Policy: default-src 'self'"), std::string::npos);

    const RawResponse wasm = request(site.port, "GET", "/assets/app.wasm", site.host());
    ASSERT_EQ(wasm.status, 200);
    // The four bytes are built with an explicit length because they start with a zero byte, which
    // a plain C-string literal would end on.
    EXPECT_EQ(wasm.body.substr(0, 4), std::string("\0asm", 4));
    EXPECT_NE(wasm.head.find("Content-Type: application/wasm"), std::string::npos);

    // The query string is ignored and a path without an extension is served the page, so the
    // answer is 200.
    EXPECT_EQ(request(site.port, "GET", "/rejoindre-equipe?invite=123456", site.host()).status, 200);  // pages without extension
    EXPECT_EQ(request(site.port, "GET", "/icones/menu.svg", site.host()).status, 200);
    // A path climbing above the root is answered 404, not served from outside the embedded files.
    EXPECT_EQ(request(site.port, "GET", "/../../etc/passwd.txt", site.host()).status, 404);
    const RawResponse head = request(site.port, "HEAD", "/assets/app.wasm", site.host());
    EXPECT_EQ(head.status, 200);
    EXPECT_TRUE(head.body.empty());
    // No answer may be shown inside another site's page: the page, a file, a refusal.
    for (const RawResponse& answer : {page, wasm, request(site.port, "GET", "/", "Host: 192.0.2.1\r\n")}) {
        EXPECT_NE(answer.head.find("\r\nContent-Security-Policy: frame-ancestors 'none'\r\n"), std::string::npos) << answer.head;
        EXPECT_NE(answer.head.find("\r\nX-Frame-Options: DENY\r\n"), std::string::npos) << answer.head;
    }
}

namespace {

// The lines of an answer's head that say how its body is to be taken: all but the status line, the
// length and the connection's fate, in their order.
std::vector<std::string> fileHeaders(const RawResponse& answer) {
    std::vector<std::string> lines;
    for (std::size_t from = answer.head.find("\r\n"); from != std::string::npos;) {
        const std::size_t start = from + 2;
        from = answer.head.find("\r\n", start);
        const std::string line = answer.head.substr(start, from == std::string::npos ? std::string::npos : from - start);
        // rfind(prefix, 0) == 0 is a starts-with test: it only looks for the prefix at position 0.
        if (line.rfind("Content-Length:", 0) != 0 && line.rfind("Connection:", 0) != 0) lines.push_back(line);
    }
    return lines;
}

}  // namespace

// Each file is fetched from both the serve-mode server and the Wi-Fi host. Their
// content-describing headers must be equal, line for line and in order.
TEST(SiteServers, ServeModeAndTheWifiServerAnswerAFileAlike) {
    ServedSite site;
    LanHost lan;
    struct Case { const char* path; const char* type; };
    const Case cases[] = {
        {"/", "text/html; charset=utf-8"},
        {"/assets/app.wasm", "application/wasm"},
        {"/assets/runtime.js", "text/javascript; charset=utf-8"},
        {"/assets/styles.css", "text/css; charset=utf-8"},
        {"/favicon.svg", "image/svg+xml"},
        {"/assets/polices/inter-latin-400-normal.woff2", "font/woff2"},
    };
    for (const Case& c : cases) {
        const RawResponse served = request(site.port, "GET", c.path, site.host());
        const RawResponse wifi = lan.get(c.path);
        ASSERT_EQ(served.status, 200) << c.path;
        ASSERT_EQ(wifi.status, 200) << c.path;
        EXPECT_NE(wifi.head.find(std::string("\r\nContent-Type: ") + c.type + "\r\n"), std::string::npos) << wifi.head;
        EXPECT_EQ(fileHeaders(served), fileHeaders(wifi)) << c.path;
    }
}

TEST(ServeMode, RefusesForeignHostsOriginsAndMissingSecrets) {
    ServedSite site;
    const std::string body = R"({"url":"https://example.com/"})";
    const std::string goodSecret = std::string("X-Kaldeo-Secret: ") + secret + "\r\n";
    struct Case { std::string headers; int status; };
    // Each refusal changes one thing from the accepted last case. The cases cover a foreign host
    // name (even "localhost"), a foreign Origin, a missing, altered or short secret, and a missing
    // Origin.
    const Case cases[] = {
        {"Host: evil.example:" + std::to_string(site.port) + "\r\n" + site.origin() + goodSecret, 403},   // rebound name
        {"Host: localhost:" + std::to_string(site.port) + "\r\n" + site.origin() + goodSecret, 403},
        {site.host() + "Origin: http://evil.example\r\n" + goodSecret, 403},
        {site.host() + site.origin(), 403},                                                             // no secret
        {site.host() + site.origin() + "X-Kaldeo-Secret: " + std::string(secret).substr(1) + "0\r\n", 403},
        {site.host() + site.origin() + "X-Kaldeo-Secret: short\r\n", 403},
        {site.host() + goodSecret, 403},                                                                // no Origin
        {site.host() + site.origin() + goodSecret, 200},
    };
    for (const Case& c : cases) EXPECT_EQ(request(site.port, "POST", "/commande/ouvrir_url_externe", c.headers, body).status, c.status) << c.headers;
    // A page request with a foreign Host is refused too, not only commands.
    EXPECT_EQ(request(site.port, "GET", "/", "Host: 192.0.2.1\r\n").status, 403);
    // Command paths accept only POST, so a GET on one gets 405.
    EXPECT_EQ(request(site.port, "GET", "/commande/ouvrir_url_externe", site.host()).status, 405);
}

TEST(ServeMode, CommandsAnswerResultsAndErrorsAsJson) {
    ServedSite site;
    const std::string headers = site.host() + site.origin() + "X-Kaldeo-Secret: " + secret + "\r\nContent-Type: application/json\r\n";
    // The base64 content is expected on disk as "ABC", under the app folder inside the documents
    // folder. The answer gives that full path as resultat.
    const RawResponse saved = request(site.port, "POST", "/commande/enregistrer_fichier_local", headers,
                                      R"({"dossierApp":"KALDEO","nomFichier":"a.txt","contenuBase64":"QUJD","ouvrirApres":false})");
    ASSERT_EQ(saved.status, 200);
    const auto answer = parseJson(saved.body);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(booleanOr(*answer, "ok", false));
    EXPECT_EQ(textOr(*answer, "resultat"), (site.documents.path() / "KALDEO" / "a.txt").string());
    EXPECT_EQ(readFile(site.documents.path() / "KALDEO" / "a.txt"), "ABC");

    // Even unreadable arguments get a parsable JSON answer carrying an erreur message naming the
    // command.
    const auto invalid = parseJson(request(site.port, "POST", "/commande/enregistrer_fichier_local", headers, "{pas du json").body);
    ASSERT_TRUE(invalid);
    EXPECT_EQ(textOr(*invalid, "erreur"), "Arguments illisibles pour enregistrer_fichier_local : JSON invalide.");
    const auto base64 = parseJson(request(site.port, "POST", "/commande/enregistrer_fichier_local", headers,
                                          R"({"dossierApp":"K","nomFichier":"b","contenuBase64":"QU*D","ouvrirApres":false})")
                                      .body);
    // The '*' character is outside the base64 alphabet, so decoding fails with this message.
    EXPECT_EQ(textOr(*base64, "erreur"), "Caractère base64 invalide");
}

// A chosen file comes after its arguments' line, as it is on disk; the media type says so.
TEST(ServeMode, AFileSentAfterItsArgumentsReachesTheCommandWhole) {
    ServedSite site;
    // Registers a command that returns its arguments unchanged, so the answer shows what the
    // server built from the request.
    site.table.add("rendre_arguments", {{"contenu", ArgKind::Text}}, [](Json& args) -> CommandResult { return args; });
    std::string file = "\xEF\xBB\xBF";
    // About 300000 short lines, several megabytes in all, so the file must be received whole
    // rather than from one read.
    for (int i = 0; i < 300000; ++i) file += "    " + std::to_string(i % 256) + ",\n";
    // The body is one JSON line whose contenu is the marker {"fichierRetenu":true}, then a
    // newline, then the raw file.
    const std::string body = R"({"contenu":{"fichierRetenu":true},"utilisateur":"proprietaire"})" "\n" + file;
    const std::string headers = site.host() + site.origin() + "X-Kaldeo-Secret: " + secret + "\r\n";

    const auto answer = parseJson(request(site.port, "POST", "/commande/rendre_arguments",
                                          headers + "Content-Type: application/x-kaldeo-commande-fichier\r\n", body).body);
    ASSERT_TRUE(answer);
    // The marker is replaced by the file's text with its first three bytes removed, and the other
    // arguments are kept.
    EXPECT_EQ((*answer)["resultat"], (Json{{"contenu", file.substr(3)}, {"utilisateur", "proprietaire"}}));

    // Sent as application/json, the same body is not valid JSON because of the file after the
    // first line.
    const auto asJson = parseJson(request(site.port, "POST", "/commande/rendre_arguments", headers + "Content-Type: application/json\r\n", body).body);
    EXPECT_EQ(textOr(asJson.value_or(Json()), "erreur"), "Arguments illisibles pour rendre_arguments : JSON invalide.");
}

// A file the host cannot write (no room, no folder) is still received to its end, and the command
// answers why, as every command answers its errors.
TEST(ServeMode, AFileThatCannotBeKeptIsAnsweredWithTheReason) {
    ServedSite site;
    // A regular file named "fichier" sits where the blocked server's receive folder would have to
    // be created, so the folder cannot be made.
    std::ofstream(site.received.path() / "fichier") << "un fichier, pas un dossier";
    http::Server server;
    ASSERT_TRUE(server.listen("127.0.0.1", 0).ok());
    // A second server shares the queue and held files but receives into a path under that regular
    // file.
    const ServeSite blocked{server.port(), secret, &site.queue, site.received.path() / "fichier" / "reception", &site.heldFiles};
    server.serve(serveSiteHeadCheck(blocked), serveSiteHandler(blocked));
    const std::string address = "127.0.0.1:" + std::to_string(server.port());
    const std::string headers = "Host: " + address + "\r\nOrigin: http://" + address + "\r\nX-Kaldeo-Secret: " + secret +
                                "\r\nContent-Type: application/x-kaldeo-commande-fichier\r\n";
    // 3 << 20 is 3 MiB of file data. The answer still comes back as 200 with ok false and the
    // reason, after the body is consumed.
    const auto answer = request(server.port(), "POST", "/commande/restaurer_sauvegarde", headers,
                                R"({"contenu":{"fichierRetenu":true}})" "\n" + std::string(3 << 20, 'x'));
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(parseJson(answer.body).value_or(Json()),
              (Json{{"ok", false}, {"erreur", "Arguments illisibles pour restaurer_sauvegarde : Réception du fichier impossible."}}));
}

TEST(ServeMode, MalformedRequestsGetAnErrorNotACrash) {
    ServedSite site;
    // A request line that cannot be parsed gets 400.
    EXPECT_EQ(sendRaw(site.port, "GARBAGE\r\n\r\n").status, 400);
    const std::string command = site.host() + site.origin() + "X-Kaldeo-Secret: " + secret + "\r\n";
    // A non-numeric Content-Length gets 400.
    EXPECT_EQ(sendRaw(site.port, "GET / HTTP/1.1\r\n" + site.host() + "Content-Length: abc\r\n\r\n").status, 400);
    // A 20000-byte header line is over the head size limit, so the answer is 431.
    EXPECT_EQ(sendRaw(site.port, "GET / HTTP/1.1\r\nX: " + std::string(20000, 'a') + "\r\n\r\n").status, 431);
    // An announced body of about a terabyte on a guarded command path gets 413 without any body
    // being sent.
    EXPECT_EQ(sendRaw(site.port, "POST /commande/x HTTP/1.1\r\n" + command + "Content-Length: 999999999999\r\n\r\n").status, 413);
    // "%zz" is not a valid percent escape, so the path is refused with 400.
    EXPECT_EQ(sendRaw(site.port, "GET /%zz HTTP/1.1\r\n\r\n").status, 400);
    // After all these errors the same server still serves the page.
    EXPECT_EQ(request(site.port, "GET", "/", site.host()).status, 200);  // still serving
}

// The address and the secret are checked on the head alone: a refused request's body is never read,
// so a client announcing a huge body is answered at once and costs no memory.
TEST(ServeMode, TheHeadIsCheckedBeforeAnyBodyIsRead) {
    ServedSite site;
    // Sixty million bytes are announced but none are sent. A 403 can only arrive if the server
    // answers without waiting for the body.
    const std::string announced = "Content-Length: 60000000\r\n\r\n";
    EXPECT_EQ(sendRaw(site.port, "POST /commande/enregistrer HTTP/1.1\r\nHost: evil.example\r\n" + announced).status, 403);
    // Host and Origin are correct here but the secret header is missing, and it is still refused
    // from the head alone.
    EXPECT_EQ(sendRaw(site.port, "POST /commande/enregistrer HTTP/1.1\r\n" + site.host() + site.origin() + announced).status, 403);
}

// Mends: arguments nested deeper than 64 levels are refused before any copy or write, and a long
// unknown name is not echoed whole.
TEST(ServeMode, DeepArgumentsAreRefusedAndLongNamesAreNotEchoed) {
    ServedSite site;
    const std::string headers = site.host() + site.origin() + "X-Kaldeo-Secret: " + secret + "\r\n";
    // 150000 nested arrays are far over the 64-level limit.
    const std::string deep = "{\"a\":" + std::string(150000, '[') + std::string(150000, ']') + "}";
    EXPECT_EQ(textOr(parseJson(request(site.port, "POST", "/commande/enregistrer", headers, deep).body).value_or(Json()), "erreur"),
              "Arguments illisibles pour enregistrer : JSON refusé : plus de 64 niveaux d'imbrication.");
    const auto unknown = parseJson(request(site.port, "POST", "/commande/" + std::string(10000, 'n'), headers, "{}").body);
    // A 10000-character unknown command name is echoed as only its first 40 characters followed by
    // an ellipsis.
    EXPECT_EQ(textOr(unknown.value_or(Json()), "erreur"), "Commande inconnue : " + std::string(40, 'n') + "…");
}

TEST(ServeMode, TheProgramPrintsItsAddressAndServesThePage) {
    // The path of the built program comes from the KALDEO_BINARY environment variable. The test
    // cannot run without it.
    const char* binary = std::getenv("KALDEO_BINARY");
    ASSERT_NE(binary, nullptr);
    TemporaryFolder data;
    const std::string command = std::string(binary) + " --serve --data-dir '" + data.path().string() + "'";
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    // In the child, standard output goes into the pipe's write end and the program replaces the
    // process. The _exit(127) is reached only if execl fails.
    if (child == 0) {
        ::dup2(pipeFds[1], 1);
        ::close(pipeFds[0]);
        ::execl(binary, binary, "--serve", "--data-dir", data.path().c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // The parent closes its copy of the write end first, so fgets sees end of file if the child
    // exits without printing an address.
    FILE* output = ::fdopen(pipeFds[0], "r");
    char line[256];
    std::string address;
    while (address.empty() && std::fgets(line, sizeof line, output))
        if (std::string_view(line).rfind("http://127.0.0.1:", 0) == 0) address = line;
    ASSERT_FALSE(address.empty());
    const auto port = static_cast<std::uint16_t>(std::stoi(address.substr(17)));
    const RawResponse page = request(port, "GET", "/", "Host: 127.0.0.1:" + std::to_string(port) + "\r\n");
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("window.__KALDEO_HOTE__"), std::string::npos);
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::fclose(output);
    // SIGTERM must lead to a normal exit with status 0, not death by the signal.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(EmbeddedAssets, EveryInterfaceFileIsThereAndDecompresses) {
    // Each listed interface file must be embedded, found by its relative path, and decompress to
    // non-empty content; an unknown name yields no value.
    for (const char* path : {"index.html", "assets/app.wasm", "assets/runtime.js", "assets/styles.css", "favicon.svg",
                             "icones/inventaire.svg", "medias/logos/logo-kaldeo.svg", "assets/polices/inter-latin-400-normal.woff2"}) {
        const auto content = readEmbeddedAsset(path);
        ASSERT_TRUE(content.has_value()) << path;
        EXPECT_FALSE(content->empty()) << path;
    }
    EXPECT_FALSE(readEmbeddedAsset("absent.js").has_value());
    struct Case { const char* name; const char* type; };
    const Case cases[] = {
        {"a/b.woff2", "font/woff2"}, {"A.MJS", "text/javascript; charset=utf-8"}, {"p.PNG", "image/png"},
        {"p.jpeg", "image/jpeg"},    {"favicon.ico", "image/x-icon"},              {"d.json", "application/json; charset=utf-8"},
        {"js", "application/octet-stream"}, {"", "application/octet-stream"},
    };
    // Media types follow the extension whatever its case ("A.MJS", "p.PNG") and ignore folders. A
    // name with no dot, like "js", or an empty name gets application/octet-stream.
    for (const Case& c : cases) EXPECT_EQ(mediaTypeFor(c.name), c.type) << c.name;
}
