#include "host/serve/serve_site.h"

#include <openssl/crypto.h>

#include <future>
#include <memory>

#include "host/assets/site_files.h"
#include "host/http/router.h"

namespace kaldeo::host {

namespace {

bool tokensEqual(std::string_view a, std::string_view b) {
    return !a.empty() && a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

http::Response runCommand(const http::Request& request, const ServeSite& site) {
    const auto secret = request.header(secretHeader);
    if (!request.header("origin") || !secret || !tokensEqual(*secret, site.secret))
        return http::jsonResponse(403, dumpJson(Json{{"ok", false}, {"erreur", "Accès refusé."}}));
    const std::string name = request.path.substr(std::string_view(commandPathPrefix).size());
    auto args = request.body.empty() ? std::optional<Json>(Json::object()) : parseJson(request.body);
    if (!args)
        return http::jsonResponse(200, dumpJson(Json{{"ok", false}, {"erreur", "Arguments illisibles pour " + name + " : JSON invalide."}}));
    // The connection's thread waits while the command takes its turn among the others.
    auto answer = std::make_shared<std::promise<std::string>>();
    auto answered = answer->get_future();
    site.commands->post(name, std::move(*args), [answer](std::string text) { answer->set_value(std::move(text)); });
    return http::jsonResponse(200, answered.get());
}

http::Response serveFile(const http::Request& request, const Json& hostDescription) {
    SiteFile file = siteFile(request.path, hostDescription);
    return http::Response{file.status, std::move(file.mediaType), std::move(file.headers), std::move(file.body)};
}

}  // namespace

http::Handler serveSiteHandler(const ServeSite& site) {
    auto router = std::make_shared<http::Router>();
    router->addPrefix(http::Method::Post, commandPathPrefix, [site](const http::Request& request) { return runCommand(request, site); });
    router->setFallback(http::Method::Get, [description = Json{{"canal", "http"}, {"secret", site.secret}}](const http::Request& request) {
        return serveFile(request, description);
    });
    const std::string ownHost = "127.0.0.1:" + std::to_string(site.port);
    return [router, ownHost](const http::Request& request) {
        const auto host = request.header("host");
        const auto origin = request.header("origin");
        if (!host || *host != ownHost || (origin && *origin != "http://" + ownHost))
            return http::textResponse(403, "Accès refusé : adresse non autorisée.");
        return router->route(request);
    };
}

}  // namespace kaldeo::host
