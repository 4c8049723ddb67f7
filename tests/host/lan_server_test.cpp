#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <thread>

#include "core/lan_request.h"
#include "tests/host/lan_fixture.h"

using namespace kaldeo;
using namespace kaldeo::host;

namespace {

std::string header(const RawResponse& response, const std::string& name) {
    const auto at = response.head.find("\r\n" + name + ": ");
    if (at == std::string::npos) return {};
    const auto start = at + name.size() + 4;
    return response.head.substr(start, response.head.find("\r\n", start) - start);
}

// A socket connected to the host, for requests sent in pieces.
struct Connection {
    int fd;
    bool connected;
    explicit Connection(std::uint16_t port, const char* from = "127.0.0.1") : fd(connectTo(port, from)), connected(fd >= 0) {}
    ~Connection() {
        if (fd >= 0) ::close(fd);
    }
    void send(const std::string& text) const { ::send(fd, text.data(), text.size(), MSG_NOSIGNAL); }
    // True when the host closed the connection within `seconds`, having sent nothing (a close with
    // unread bytes reaches the client as a reset).
    bool closedWithoutAnswer(int seconds) const {
        timeval timeout{seconds, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        char byte;
        const ssize_t received = ::recv(fd, &byte, 1, 0);
        return received == 0 || (received < 0 && errno == ECONNRESET);
    }
    // What the host answers within `seconds`, up to its close; status 0 when nothing whole came.
    RawResponse answer(int seconds) const {
        timeval timeout{seconds, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        std::string all;
        char buffer[8192];
        ssize_t received;
        while ((received = ::recv(fd, buffer, sizeof buffer, 0)) > 0) all.append(buffer, static_cast<std::size_t>(received));
        RawResponse response;
        const auto headEnd = all.find("\r\n\r\n");
        if (received < 0 || headEnd == std::string::npos) return response;
        response.status = std::stoi(all.substr(9, 3));
        response.head = all.substr(0, headEnd);
        response.body = all.substr(headEnd + 4);
        return response;
    }
};

}  // namespace

TEST(LanServer, RoutesFilesAndMethodsAsTheTableSays) {
    LanHost host;
    struct Case { const char* method; const char* path; int status; const char* type; const char* body; };
    const Case cases[] = {
        {"GET", "/rejoindre-equipe?invite=123456", 200, "text/html; charset=utf-8", nullptr},
        {"GET", "/modules/ventes", 200, "text/html; charset=utf-8", nullptr},
        {"GET", "/api/wifi/mutate", 200, "text/html; charset=utf-8", nullptr},  // another method: a file request
        {"GET", "/commande/etat_serveur_wifi", 200, "text/html; charset=utf-8", nullptr},  // no command is reachable
        {"GET", "/assets/runtime.js", 200, "text/javascript; charset=utf-8", nullptr},
        {"GET", "/assets/app.wasm", 200, "application/wasm", nullptr},  // compiled while it downloads
        {"GET", "/favicon.svg", 200, "image/svg+xml", nullptr},
        {"GET", "/assets/absent.js", 404, "text/plain", "Not Found"},
        {"GET", "/%2E%2E/secret.txt", 404, "text/plain", "Not Found"},
        {"PUT", "/", 405, "text/plain", "Method Not Allowed"},
        {"DELETE", "/api/wifi/mutate", 405, "text/plain", "Method Not Allowed"},
        {"POST", "/api/wifi/info", 405, "text/plain", "Method Not Allowed"},
        {"POST", "/commande/etat_serveur_wifi", 405, "text/plain", "Method Not Allowed"},
        {"OPTIONS", "/api/wifi/login", 204, "text/plain", ""},
        {"HEAD", "/assets/runtime.js", 200, "text/javascript; charset=utf-8", ""},
    };
    for (const Case& c : cases) {
        const RawResponse response = request(host.port, c.method, c.path, "");
        EXPECT_EQ(response.status, c.status) << c.method << " " << c.path;
        EXPECT_EQ(header(response, "Content-Type"), c.type) << c.method << " " << c.path;
        if (c.body) {
            EXPECT_EQ(response.body, c.body) << c.method << " " << c.path;
        }
        EXPECT_EQ(response.head.find("Access-Control"), std::string::npos);
        // No answer may be shown inside another site's page.
        EXPECT_NE(response.head.find("\r\nContent-Security-Policy: frame-ancestors 'none'\r\n"), std::string::npos) << c.method << " " << c.path;
        EXPECT_EQ(header(response, "X-Frame-Options"), "DENY") << c.method << " " << c.path;
    }
    // HEAD says how long the body is and sends none.
    const RawResponse head = request(host.port, "HEAD", "/assets/runtime.js", "");
    EXPECT_EQ(header(head, "Content-Length"), std::to_string(host.get("/assets/runtime.js").body.size()));
}

TEST(LanServer, ThePageCarriesTheMarkerAndTheAnswerHasExactlyItsEightHeaders) {
    LanHost host;
    const std::string noFraming = "\r\nContent-Security-Policy: frame-ancestors 'none'\r\nX-Frame-Options: DENY";
    const RawResponse page = host.get("/rejoindre-equipe?invite=123456");
    EXPECT_NE(page.body.find(R"(<meta name="kaldeo-wifi-host" content="1" /></head>)"), std::string::npos);
    EXPECT_EQ(page.body.find("secret"), std::string::npos);  // the serve mode's secret never reaches the network
    EXPECT_EQ(page.head, "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                             std::to_string(page.body.size()) + "\r\nContent-Security-Policy: " + header(page, "Content-Security-Policy") +
                             "\r\nCache-Control: no-store" + noFraming + "\r\nConnection: close");
    const RawResponse options = request(host.port, "OPTIONS", "/x", "");
    EXPECT_EQ(options.head, "HTTP/1.1 204 No Content\r\nContent-Type: text/plain\r\nContent-Length: 0\r\nCache-Control: no-store" + noFraming + "\r\nConnection: close");
}

// Mend: a page of another site whose name was pointed at this machine must not drive the team API.
TEST(LanServer, AnswersOnlyHostNamesOfThisMachine) {
    LanHost host;
    host.wifi.lanName = "equipe.test";
    host.command("arreter_serveur_wifi");
    host.start(dumpJson(teamSnapshot()), unusedPort());
    const std::string port = ":" + std::to_string(host.port);
    const std::string announced = textOr(host.command("etat_serveur_wifi"), "ip");
    struct Case { std::string host; int status; };
    const Case cases[] = {
        {"127.0.0.1" + port, 200}, {"LocalHost" + port, 200}, {announced + port, 200}, {"equipe.test" + port, 200},
        {"evil.test" + port, 403}, {"127.0.0.1", 403},        {"127.0.0.1:1", 403},
    };
    const Json join{{"code", "123456"}, {"device_label", "Page piégée"}};
    const Json login{{"identifiant", "alice"}, {"pin_hash_hex", "pin-alice"}, {"mot_de_passe_hash_hex", "mdp-alice"}};
    for (const Case& c : cases) {
        const std::string hostHeader = "Host: " + c.host + "\r\n";
        const RawResponse page = host.get("/", hostHeader);
        EXPECT_EQ(page.status, c.status) << c.host;
        if (c.status != 403) continue;
        EXPECT_EQ(page.body, "Accès refusé : adresse non autorisée.");
        EXPECT_EQ(host.post("/api/wifi/rejoindre", join, hostHeader).status, 403) << c.host;
        EXPECT_EQ(host.post("/api/wifi/login", login, hostHeader).status, 403) << c.host;
    }
    const Json status = host.command("etat_serveur_wifi");
    EXPECT_TRUE(status["sessions"].empty());
    EXPECT_TRUE(host.command("tirer_mutations_wifi")["invitations_maj"].is_null());  // no invitation was touched
}

TEST(LanServer, TakesTheNextFreePortThenOneTheSystemChooses) {
    // Ten ports in a row that this test holds.
    std::vector<int> held;
    std::uint16_t first = 0;
    for (int attempt = 0; attempt < 20 && held.size() < 10; ++attempt) {
        for (int fd : held) ::close(fd);
        held.clear();
        first = unusedPort();
        for (int i = 0; i < 10; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<std::uint16_t>(first + i));
            if (first + i > 65535 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 1) != 0) {
                ::close(fd);
                break;
            }
            held.push_back(fd);
        }
    }
    ASSERT_EQ(held.size(), 10u);
    {
        LanHost host(teamSnapshot(), first);
        EXPECT_TRUE(host.port < first || host.port > first + 9) << host.port;
        EXPECT_EQ(host.get("/api/wifi/info").status, 200);
    }
    ::close(held[1]);
    for (int i = 2; i < 10; ++i) ::close(held[i]);
    LanHost host(teamSnapshot(), first);
    EXPECT_EQ(host.port, first + 1);
    const Json status = host.command("etat_serveur_wifi");
    EXPECT_EQ(status["port"], first + 1);
    EXPECT_EQ(textOr(status, "url_base"), "http://" + textOr(status, "ip") + ":" + std::to_string(first + 1));
    ::close(held[0]);
}

TEST(LanServer, AHeadOverTheLimitGetsNoAnswer) {
    LanHost host;
    Connection connection(host.port);
    connection.send("GET / HTTP/1.1\r\nX: " + std::string(70000, 'a'));
    EXPECT_TRUE(connection.closedWithoutAnswer(5));
    EXPECT_EQ(sendRaw(host.port, "GET\r\n\r\n").status, 0);  // no target: closed without answer
    EXPECT_EQ(host.get("/api/wifi/info").status, 200);
}

// Mend: heads that two readers could understand differently are refused rather than guessed at.
TEST(LanServer, AmbiguousHeadsAreRefusedWith400) {
    LanHost host;
    using namespace std::string_literals;
    const std::string heads[] = {
        "GET / HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n",
        "POST /api/wifi/login HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n{}",
        "GET / HTTP/1.1\r\nHost : a\r\n\r\n",
        "GET / HTTP/1.1\r\nX-Note: a\0b\r\n\r\n"s,
    };
    for (const std::string& head : heads) EXPECT_EQ(sendRaw(host.port, head).status, 400) << head;
    // The same value twice is no ambiguity.
    EXPECT_EQ(sendRaw(host.port, "POST /api/wifi/logout HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\n{}").status, 200);
}

// Mend: the time-out covers the whole request, not each read, so a client trickling bytes is cut off.
TEST(LanServer, ARequestTricklingInIsCutOffAtItsDeadline) {
    LanHost host;
    Connection connection(host.port);
    const auto started = std::chrono::steady_clock::now();
    bool closed = false;
    for (int i = 0; i < 20 && !closed; ++i) {
        connection.send("X");
        closed = connection.closedWithoutAnswer(1);
    }
    EXPECT_TRUE(closed);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(8));
}

TEST(LanServer, BodiesAreReadUpToTheirAnnouncedLengthAndAt4MiBAtMost) {
    LanHost host;
    // Announced far larger than sent: the host answers with what came, without waiting for the rest.
    const RawResponse shortBody =
        sendRaw(host.port, "POST /api/wifi/logout HTTP/1.1\r\nContent-Length: " + std::to_string(maxLanUnsignedBodyBytes) + "\r\n\r\n{}");
    EXPECT_EQ(shortBody.status, 200);
    // "+12" is 12 bytes; "12abc" is none, so the body is ignored and seen as an empty object.
    const std::string login = R"({"identifiant":"alice"})";
    EXPECT_EQ(bodyOf(sendRaw(host.port, "POST /api/wifi/login HTTP/1.1\r\nContent-Length: +" + std::to_string(login.size()) + "\r\n\r\n" + login))["erreur"],
              "Code PIN incorrect.");
    EXPECT_EQ(bodyOf(sendRaw(host.port, "POST /api/wifi/login HTTP/1.1\r\nContent-Length: 12abc\r\n\r\n" + login))["erreur"],
              "Identifiant introuvable sur l'appareil maître.");
}

// Mend: a change's body is read only for a signed-in device, and the routes anyone may call take
// small bodies: a request announcing a large body is answered from its head, none of it sent.
TEST(LanServer, LargeBodiesAreRefusedFromTheHeadBeforeAnySignIn) {
    LanHost host;
    const std::string token = host.signIn("alice");
    const std::string tooLarge = std::to_string(maxLanUnsignedBodyBytes + 1);
    struct Case { std::string head; int status; const char* error; };
    const Case cases[] = {
        {"POST /api/wifi/mutate HTTP/1.1\r\nContent-Length: 4194304\r\n", 401, "Jeton de session manquant."},
        {"POST /api/wifi/mutate HTTP/1.1\r\n" + bearer("inconnu") + "Content-Length: 4194304\r\n", 401, "Session inconnue ou expirée."},
        {"POST /api/wifi/login HTTP/1.1\r\nContent-Length: " + tooLarge + "\r\n", 413, "Requête trop volumineuse."},
        {"POST /api/wifi/rejoindre HTTP/1.1\r\nContent-Length: 4194304\r\n", 413, "Requête trop volumineuse."},
        {"POST /api/wifi/logout HTTP/1.1\r\n" + bearer(token) + "Content-Length: " + tooLarge + "\r\n", 413, "Requête trop volumineuse."},
    };
    for (const Case& c : cases) {
        Connection connection(host.port);
        connection.send(c.head + "\r\n");
        const RawResponse answer = connection.answer(3);
        EXPECT_EQ(answer.status, c.status) << c.head;
        EXPECT_EQ(bodyOf(answer)["erreur"], c.error) << c.head;
    }
    // Up to the limit, a sign-in's body is read; a signed-in device's change goes through.
    Json login{{"identifiant", "omar"}, {"pin_hash_hex", "pin-omar"}, {"mot_de_passe_hash_hex", "mdp-omar"}, {"remplissage", ""}};
    login["remplissage"] = std::string(maxLanUnsignedBodyBytes - dumpJson(login).size(), 'x');
    ASSERT_EQ(dumpJson(login).size(), maxLanUnsignedBodyBytes);
    EXPECT_EQ(host.post("/api/wifi/login", login).status, 200);
    const Json change{{"type", "upsert"}, {"table", "ventes_librairie"}, {"op_uuid", "op-1"},
                      {"record", {{"id", "v2"}, {"note", std::string(maxLanUnsignedBodyBytes * 4, 'n')}}}};
    EXPECT_EQ(host.post("/api/wifi/mutate", change, bearer(token)).status, 200);
}

// Mend: JSON from the network nested deeper than 64 levels is refused before it is parsed.
TEST(LanServer, DeeplyNestedJsonIsRefused) {
    LanHost host;
    const std::string deep = std::string(8000, '[') + std::string(8000, ']');
    const RawResponse answer = request(host.port, "POST", "/api/wifi/rejoindre", "", deep);
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(bodyOf(answer)["erreur"], "JSON refusé : plus de 64 niveaux d'imbrication.");
}

// Mends: a connection that sends no whole head within a second is closed, and when the host is full
// (8 connections from each of 8 addresses) the oldest idle connection gives way to a new device.
TEST(LanServer, IdleConnectionsGiveWayAndAreClosedWithinASecond) {
    LanHost host;
    std::vector<std::unique_ptr<Connection>> idle;
    for (const char* from : {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5", "127.0.0.6", "127.0.0.7", "127.0.0.8", "127.0.0.9"})
        for (int i = 0; i < 8; ++i) idle.push_back(std::make_unique<Connection>(host.port, from));
    idle.front()->send("GET / HT");  // a head begun, not finished, is idle all the same
    EXPECT_EQ(host.get("/api/wifi/info").status, 200);
    EXPECT_TRUE(idle.front()->closedWithoutAnswer(3));
    EXPECT_TRUE(idle.back()->closedWithoutAnswer(3));
}

// Mend: when descriptors run out, accept fails at once and again; the loop waits instead of spinning.
TEST(LanServer, RunningOutOfDescriptorsDoesNotSpinTheAcceptLoop) {
    LanHost host;
    rlimit original{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &original), 0);
    rlimit lowered = original;
    lowered.rlim_cur = 256;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    std::vector<int> filler;
    for (int fd; (fd = ::dup(0)) >= 0;) filler.push_back(fd);
    ::close(filler.back());
    filler.pop_back();
    Connection waiting(host.port);  // takes the last descriptor; the host cannot accept it
    const auto cpu = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_utime.tv_sec * 1000000L + usage.ru_utime.tv_usec + usage.ru_stime.tv_sec * 1000000L + usage.ru_stime.tv_usec;
    };
    const long before = cpu();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long used = cpu() - before;
    for (int fd : filler) ::close(fd);
    setrlimit(RLIMIT_NOFILE, &original);
    EXPECT_TRUE(waiting.connected);
    EXPECT_LT(used, 300000) << "microseconds of CPU in one second";
    EXPECT_EQ(host.get("/api/wifi/info").status, 200);
}
