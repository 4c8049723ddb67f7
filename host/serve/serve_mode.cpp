#include "host/serve/serve_mode.h"

#include <cstdio>

#include "host/crypto/random.h"
#include "host/http/http_server.h"
#include "host/platform/stop_request.h"
#include "host/serve/serve_site.h"

namespace kaldeo::host {

int serveWhile(CommandQueue& commands, std::uint16_t port, const std::filesystem::path& receivedFolder, HeldFiles& heldFiles,
               const std::function<int(const std::string& address)>& whileServing) {
    // Without this secret the commands could not be protected, so the run ends with code 1.
    const auto secret = randomHex(32);
    if (!secret) {
        std::fprintf(stderr, "Erreur au démarrage de l'application KALDEO : source aléatoire indisponible.\n");
        return 1;
    }
    http::Server server;
    auto bound = server.listen("127.0.0.1", port);
    if (!bound.ok()) {
        std::fprintf(stderr, "Erreur au démarrage de l'application KALDEO : %s\n", bound.error().message.c_str());
        return 1;
    }
    std::error_code leftOver;
    // The error_code overload keeps a missing or locked folder from throwing; the run goes on.
    std::filesystem::remove_all(receivedFolder, leftOver);
    // server.port() gives the bound port, which differs from port when 0 was asked.
    const ServeSite site{server.port(), *secret, &commands, receivedFolder, &heldFiles};
    server.serve(serveSiteHeadCheck(site), serveSiteHandler(site));
    // whileServing runs after serve, so serve returns while the server keeps answering.
    const int code = whileServing("http://127.0.0.1:" + std::to_string(server.port()) + "/");
    server.stop();
    return code;
}

int runServeMode(CommandQueue& commands, std::uint16_t port, const std::filesystem::path& receivedFolder, HeldFiles& heldFiles) {
    platform::holdStopRequests();
    return serveWhile(commands, port, receivedFolder, heldFiles, [](const std::string& address) {
        std::printf("KALDEO Librairie Papeterie Pro est prête. Ouvrez cette adresse dans votre navigateur :\n%s\n", address.c_str());
        std::fflush(stdout);
        platform::waitForStopRequest();
        return 0;
    });
}

}  // namespace kaldeo::host
