#include "host/serve/serve_site.h"

#include <openssl/crypto.h>

#include "host/assets/embedded_assets.h"
#include "host/content_policy.h"
#include "host/serve/page_injection.h"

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
    const auto args = request.body.empty() ? std::optional<Json>(Json::object()) : parseJson(request.body);
    if (!args)
        return http::jsonResponse(200, dumpJson(Json{{"ok", false}, {"erreur", "Arguments illisibles pour " + name + " : JSON invalide."}}));
    return http::jsonResponse(200, site.commands->answer(name, *args));
}

bool hasExtension(std::string_view path) {
    const auto slash = path.rfind('/');
    return path.find('.', slash == std::string_view::npos ? 0 : slash) != std::string_view::npos;
}

http::Response serveAsset(const http::Request& request, const ServeSite& site) {
    const bool isIndex = request.path == "/" || !hasExtension(request.path);
    const std::string path = isIndex ? "index.html" : request.path.substr(1);
    auto content = readEmbeddedAsset(path);
    if (!content) return http::textResponse(404, "Fichier introuvable.");
    http::Response response{200, std::string(mediaTypeFor(path)), {{"Content-Security-Policy", contentSecurityPolicy}}, {}};
    if (isIndex) {
        response.body = indexWithHostDescription(std::move(*content), Json{{"canal", "http"}, {"secret", site.secret}});
        response.headers.emplace_back("Cache-Control", "no-store");
    } else {
        response.body = std::move(*content);
        response.headers.emplace_back("Cache-Control", "no-cache");
    }
    return response;
}

}  // namespace

http::Response handleServeRequest(const http::Request& request, const ServeSite& site) {
    const std::string ownHost = "127.0.0.1:" + std::to_string(site.port);
    const auto host = request.header("host");
    const auto origin = request.header("origin");
    if (!host || *host != ownHost || (origin && *origin != "http://" + ownHost))
        return http::textResponse(403, "Accès refusé : adresse non autorisée.");
    if (request.path.rfind(commandPathPrefix, 0) == 0) {
        if (request.method != "POST") return http::textResponse(405, "Méthode non autorisée.");
        return runCommand(request, site);
    }
    if (request.method != "GET" && request.method != "HEAD") return http::textResponse(405, "Méthode non autorisée.");
    return serveAsset(request, site);
}

}  // namespace kaldeo::host
