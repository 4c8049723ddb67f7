#include "host/serve/serve_site.h"

#include <openssl/crypto.h>

#include <future>
#include <memory>

#include "core/text_cut.h"
#include "host/assets/site_files.h"
#include "host/commands/command_arguments.h"
#include "host/http/router.h"

namespace kaldeo::host {

namespace {

bool tokensEqual(std::string_view a, std::string_view b) {
    return !a.empty() && a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

bool isCommand(const http::Request& request) {
    return request.method == http::Method::Post && request.path.rfind(commandPathPrefix, 0) == 0;
}

http::Response runCommand(http::Request& request, const ServeSite& site) {
    const std::string name = request.path.substr(std::string_view(commandPathPrefix).size());
    // The body is handed over: a backup file's text becomes the argument itself, never held twice.
    const auto type = request.header("content-type");
    const bool withFile = type && type->substr(0, type->find(';')) == commandWithFileType;
    auto args = withFile                ? readCommandWithFile(std::move(request.body))
                : request.body.empty() ? Result<Json>(Json::object())
                                       : readCommandArguments(std::move(request.body));
    if (!args.ok())
        return http::jsonResponse(
            200, dumpJson(Json{{"ok", false}, {"erreur", "Arguments illisibles pour " + echoed(name) + " : " + args.error().message}}));
    // The connection's thread waits while the command takes its turn among the others.
    auto answer = std::make_shared<std::promise<std::string>>();
    auto answered = answer->get_future();
    site.commands->post(name, std::move(args).value(), [answer](std::string text) { answer->set_value(std::move(text)); });
    return http::jsonResponse(200, answered.get());
}

http::Response serveFile(const http::Request& request, const Json& hostDescription) {
    SiteFile file = siteFile(request.path, hostDescription);
    return http::Response{file.status, std::move(file.mediaType), std::move(file.headers), std::move(file.body)};
}

}  // namespace

http::Handler serveSiteHandler(const ServeSite& site) {
    auto router = std::make_shared<http::Router>();
    router->addPrefix(http::Method::Post, commandPathPrefix, [site](http::Request& request) { return runCommand(request, site); });
    router->setFallback(http::Method::Get, [description = Json{{"canal", "http"}, {"secret", site.secret}}](const http::Request& request) {
        return serveFile(request, description);
    });
    return [router](http::Request& request) { return router->route(request); };
}

http::HeadCheck serveSiteHeadCheck(const ServeSite& site) {
    const std::string ownHost = "127.0.0.1:" + std::to_string(site.port);
    return [site, ownHost](const http::Request& request) -> std::variant<http::Response, std::size_t> {
        const auto host = request.header("host");
        const auto origin = request.header("origin");
        if (!host || *host != ownHost || (origin && *origin != "http://" + ownHost))
            return http::textResponse(403, "Accès refusé : adresse non autorisée.");
        if (isCommand(request)) {
            const auto secret = request.header(secretHeader);
            if (!origin || !secret || !tokensEqual(*secret, site.secret))
                return http::jsonResponse(403, dumpJson(Json{{"ok", false}, {"erreur", "Accès refusé."}}));
        }
        const auto length = http::contentLength(request);
        if (!length.ok()) return http::textResponse(400, length.error().message);
        const bool large = request.path == std::string(commandPathPrefix) + largeBodyCommand;
        if (length.value() > (large ? maxLargeCommandBodyBytes : maxCommandBodyBytes))
            return http::textResponse(413, "Contenu trop volumineux.");
        return length.value();
    };
}

}  // namespace kaldeo::host
