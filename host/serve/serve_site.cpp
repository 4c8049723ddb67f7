/*
 * Serves the page and the commands in serve mode. The head check decides from headers alone: the
 * Host and Origin must name this loopback address, commands must also carry the secret, and the
 * body is planned either as a file in receivedFolder or in memory up to a limit. The handler sends
 * POSTs under the command prefix to runCommand, which parses arguments, posts them to the command
 * queue, blocks until the answer comes, then drops any held file left over. Every other GET gets a
 * site file, with a description holding the secret.
 */
#include "host/serve/serve_site.h"

#include <future>
#include <memory>
#include <optional>

#include "core/text_cut.h"
#include "host/assets/site_files.h"
#include "host/commands/command_arguments.h"
#include "host/crypto/credentials.h"
#include "host/http/router.h"

namespace kaldeo::host {

namespace {

bool isCommand(const http::Request& request) {
    // rfind from position 0 is a prefix test.
    return request.method == http::Method::Post && request.path.rfind(commandPathPrefix, 0) == 0;
}

bool sendsFile(const http::Request& request) {
    const auto type = request.header("content-type");
    // Parameters after ";" are ignored, e.g. a type followed by "; charset=utf-8" still matches.
    return type && type->substr(0, type->find(';')) == commandWithFileType;
}

// The name of the file the arguments hold for the command, if any.
std::optional<std::string> heldFileName(const Json& args) {
    // The first argument holding a "fichierRetenu" text names the file; the other arguments are
    // ignored.
    for (const auto& [name, value] : args.items())
        if (const auto held = textAt(value, "fichierRetenu")) return held;
    return std::nullopt;
}

http::Response runCommand(http::Request& request, const ServeSite& site) {
    // The command name is the path after the prefix.
    const std::string name = request.path.substr(std::string_view(commandPathPrefix).size());
    // The body is handed over: a large text becomes the argument itself, never held twice.
    auto args = !request.bodyFileError.empty() ? Result<Json>(makeError(request.bodyFileError, "body file not written"))
                : request.bodyFile     ? readCommandWithFile(request.bodyFile, name == heldFileCommand ? site.heldFiles : nullptr)
                : request.body.empty() ? Result<Json>(Json::object())
                                       : readCommandArguments(std::move(request.body));
    request.bodyFile.reset();
    if (!args.ok())
        return http::jsonResponse(
            200, dumpJson(Json{{"ok", false}, {"erreur", "Arguments illisibles pour " + echoed(name) + " : " + args.error().message}}));
    const auto held = heldFileName(args.value());
    // The connection's thread waits while the command takes its turn among the others.
    auto answer = std::make_shared<std::promise<std::string>>();
    auto answered = answer->get_future();
    site.commands->post(name, std::move(args).value(), [answer](std::string text) { answer->set_value(std::move(text)); });
    const std::string text = answered.get();
    // A file the command did not take (its arguments were refused) goes now.
    if (held && site.heldFiles) (void)site.heldFiles->take(*held);
    return http::jsonResponse(200, text);
}

http::Response serveFile(const http::Request& request, const Json& hostDescription) {
    SiteFile file = siteFile(request.path, hostDescription);
    return http::Response{file.status, std::move(file.mediaType), std::move(file.headers), std::move(file.body)};
}

}  // namespace

http::Handler serveSiteHandler(const ServeSite& site) {
    auto router = std::make_shared<http::Router>();
    router->addPrefix(http::Method::Post, commandPathPrefix, [site](http::Request& request) { return runCommand(request, site); });
    // The description is built once per handler and passed to siteFile for each request.
    router->setFallback(http::Method::Get, [description = Json{{"canal", "http"}, {"secret", site.secret}}](const http::Request& request) {
        return serveFile(request, description);
    });
    return [router](http::Request& request) { return router->route(request); };
}

http::HeadCheck serveSiteHeadCheck(const ServeSite& site) {
    const std::string ownHost = "127.0.0.1:" + std::to_string(site.port);
    return [site, ownHost](const http::Request& request) -> http::HeadDecision {
        const auto host = request.header("host");
        const auto origin = request.header("origin");
        // A missing Origin is allowed here, as on a page navigation, but a present one must name
        // this address.
        if (!host || *host != ownHost || (origin && *origin != "http://" + ownHost))
            return http::textResponse(403, "Accès refusé : adresse non autorisée.");
        if (isCommand(request)) {
            const auto secret = request.header(secretHeader);
            // Commands need both an Origin and the secret, compared through digestsEqual.
            if (!origin || !secret || !digestsEqual(*secret, site.secret))
                return http::jsonResponse(403, dumpJson(Json{{"ok", false}, {"erreur", "Accès refusé."}}));
        }
        const auto length = http::contentLength(request);
        if (!length.ok()) return http::textResponse(400, length.error().message);
        // A file sent with a command goes to receivedFolder with no size limit.
        if (isCommand(request) && sendsFile(request)) return http::BodyPlan{length.value(), site.receivedFolder};
        // Other bodies are held in memory, so they are capped at 64 MiB.
        if (length.value() > maxCommandBodyBytes) return http::textResponse(413, "Contenu trop volumineux.");
        return http::BodyPlan{length.value()};
    };
}

}  // namespace kaldeo::host
